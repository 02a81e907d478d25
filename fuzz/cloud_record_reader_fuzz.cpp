// Feeds arbitrary bytes to what the cloud save reads from the game service: the saved game's
// bytes and the formatted leaderboard value. Anything may be refused, nothing may crash, and
// whatever is accepted must write and read back to the same value.
#include "engine/Log.h"
#include "profile/GameSaveCodec.h"
#include "services/GPG_CloudSaveSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tarvelle::GPG_CloudSaveSystem;
    // The reader reports refusals at information level; a fuzzing run has no use for them.
    tarvelle::engine::Log::SetMinimumLevel(tarvelle::engine::LogLevel::Error);
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto record = GPG_CloudSaveSystem::ByteArrayToObject(bytes)) {
        const auto again = GPG_CloudSaveSystem::ByteArrayToObject(tarvelle::EncodeGameSaveCloud(*record));
        if (!again || *again != *record) {
            std::abort();
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto score = GPG_CloudSaveSystem::ParseScore(text)) {
        if (GPG_CloudSaveSystem::ParseScore(std::to_string(*score)) != score) {
            std::abort();
        }
    }
    return 0;
}
