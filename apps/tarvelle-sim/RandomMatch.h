// A match played by random drags of the pointer, recorded as the game records a player's match:
// the drags go through the real drag input, with frames of uneven length, pauses and speed changes.
#pragma once

#include "replay/Replay.h"

#include <cstdint>
#include <filesystem>

namespace tarvelle::sim {

struct RandomMatchOptions {
    std::int32_t level = 1;
    std::uint32_t seed = 1;
    // A match still going after this much game time is cut short (recorded as unfinished).
    double maxGameSeconds = 20.0;
    // The player's stored choices the match reads: dual start (on levels that offer it), bonus
    // nodes and the colour-blind palette.
    bool dualStart = false;
    bool bonusNodes = false;
    bool colourBlind = false;
    // The scene opens at the level before and goes on to this one, as the start screen's next
    // level button does (level 1 is reached from level 2 the other way).
    bool afterLevelChange = false;
    // Played on a phone, whose pauses are the game losing focus or going to the background
    // (each resumed as the resume button does).
    bool phonePauses = false;
};

// folder: an empty data folder for the match.
[[nodiscard]] replay::Replay RecordRandomMatch(const RandomMatchOptions& options, const std::filesystem::path& folder);

} // namespace tarvelle::sim
