// The replay file: a versioned little-endian binary record with a checksum at its end.
#pragma once

#include "replay/Replay.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvelle::replay {

// A file that is not a replay this game can play: damaged, cut short, of a newer format or with
// values no recorded match can hold. The message says which.
class ReplayFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReplayFile {
public:
    static constexpr std::string_view Magic = "TARVRPLY";
    static constexpr std::uint32_t Version = 2;
    // Bounds a reader holds every length to before it allocates anything.
    static constexpr std::uint32_t MaxTextBytes = 1U << 20U;
    static constexpr std::uint32_t MaxSettings = 4096;
    static constexpr std::uint32_t MaxComputers = 16;
    static constexpr std::uint32_t MaxFrames = 60U * 60U * 60U * 4U; // four hours at 60 frames a second
    static constexpr std::size_t MaxFileBytes = 256U << 20U;

    [[nodiscard]] static std::string Encode(const Replay& replay);
    // Throws ReplayFileError for anything but a whole, intact replay of a known format.
    [[nodiscard]] static Replay Decode(std::string_view bytes);
    // The checksum the last eight bytes hold: FNV-1a over every byte before them.
    [[nodiscard]] static std::uint64_t Checksum(std::string_view body);
};

} // namespace tarvelle::replay
