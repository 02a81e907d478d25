// Plays a replay without a window in a game scene of its own and tells how the match ended and
// whether it played as recorded.
#pragma once

#include "replay/Replay.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tarvelle::replay {

struct ReplayOutcome {
    std::uint32_t framesPlayed = 0;
    std::uint64_t endHash = 0;
    // The first frame whose hash differs from the recording's; none when it played as recorded.
    std::optional<std::string> firstDifference;
    // level, state, endReason, gameSeconds, frames and the nodes, as a run report gives them.
    nlohmann::ordered_json endState;
};

// folder: an empty folder the playback may use as its data folder (its progress and settings);
// assetsRoot: the packaged assets, when they are not next to the program (the browser's page).
[[nodiscard]] ReplayOutcome PlayHeadless(const Replay& replay, const std::filesystem::path& folder,
                                         const std::filesystem::path& assetsRoot = {});

} // namespace tarvelle::replay
