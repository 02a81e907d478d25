// Watching a recorded match in the window: a game scene of its own (its own data folder, so the
// player's progress and settings stay untouched) plays the replay with the replay bar over it.
#pragma once

#include "platform/sdl/SdlFrameLoop.h"
#include "replay/Replay.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace tarvelle::platform {
class GlRenderer;
class OpenAlAudio;
class SdlWindow;
} // namespace tarvelle::platform

namespace tarvelle::app {

struct WatchOutcome {
    platform::FrameLoopOutcome loop;
    // The window was closed while watching (the game then ends too).
    bool windowClosed = false;
    // When the run's last frame came while watching: the report of the replay's scene, with
    // "watching" (frames played, their total, finished) and "replayStatusRect" (the clock's label).
    std::optional<nlohmann::ordered_json> report;
};

// Plays until the viewer leaves (the bar's exit or the back key), the window closes or the loop's
// options end the run. hooks.beforeEvents (a script) is kept; the frame and sound hooks are its own.
// onEngine learns the replay's engine before its first frame (a script finds its widgets there).
WatchOutcome WatchReplay(platform::SdlWindow& window, platform::GlRenderer& renderer, platform::OpenAlAudio& audio,
                         const replay::Replay& replay, const platform::FrameLoopOptions& options,
                         platform::FrameLoopHooks hooks, const std::function<void(engine::Engine&)>& onEngine);

} // namespace tarvelle::app
