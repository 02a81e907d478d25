// Feeds arbitrary bytes to the profile and cloud record readers: anything may be refused, nothing
// may crash or read outside the input, a refusal always says why, and whatever is accepted must
// write and read back to the same record.
#include "profile/GameSaveCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

template <typename Record, typename Decode, typename Encode>
void CheckReader(std::span<const std::uint8_t> bytes, Decode decode, Encode encode) {
    std::string problem;
    const std::optional<Record> record = decode(bytes, problem);
    if (!record) {
        if (problem.empty()) {
            std::abort();
        }
        return;
    }
    const auto written = encode(*record);
    std::string rewriteProblem;
    const std::optional<Record> back = decode(written, rewriteProblem);
    if (!back || *back != *record || encode(*back) != written) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckReader<tarvelle::GameSave>(
        bytes,
        [](std::span<const std::uint8_t> input, std::string& problem) {
            return tarvelle::DecodeGameSave(input, problem);
        },
        [](const tarvelle::GameSave& save) { return tarvelle::EncodeGameSave(save); });
    CheckReader<tarvelle::GameSaveCloud>(
        bytes,
        [](std::span<const std::uint8_t> input, std::string& problem) {
            return tarvelle::DecodeGameSaveCloud(input, problem);
        },
        [](const tarvelle::GameSaveCloud& save) { return tarvelle::EncodeGameSaveCloud(save); });
    return 0;
}
