// Feeds arbitrary bytes to the replay reader, once as they come and once sealed with a valid
// checksum so the fields behind it are reached: anything may be refused with a ReplayFileError,
// nothing may crash or allocate beyond the input's size, and whatever is accepted must write and
// read back the same.
#include "replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(std::string_view bytes) {
    tarvelle::replay::Replay replay;
    try {
        replay = tarvelle::replay::ReplayFile::Decode(bytes);
    } catch (const tarvelle::replay::ReplayFileError&) {
        return;
    }
    const std::string written = tarvelle::replay::ReplayFile::Encode(replay);
    if (tarvelle::replay::ReplayFile::Decode(written) != replay) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Check(input);
    std::string sealed(input);
    const std::uint64_t checksum = tarvelle::replay::ReplayFile::Checksum(sealed);
    for (int i = 0; i < 8; ++i) {
        sealed.push_back(static_cast<char>(checksum >> (8 * i)));
    }
    Check(sealed);
    return 0;
}
