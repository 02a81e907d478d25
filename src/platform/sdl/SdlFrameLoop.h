// The frame loop of a desktop window, the same for the game and the level editor: scripted input,
// the window's events, one engine frame, the screenshot that ends a run, the buffer swap and the
// wait for the next frame (see FramePacer).
#pragma once

#include "engine/EngineFwd.h"
#include "platform/loop/FramePacer.h"

#include <filesystem>
#include <functional>

namespace tarvelle::platform {

class GlRenderer;
class SdlWindow;

struct FrameLoopOptions {
    FramePacing pacing = FramePacing::RealTime;
    // The run ends after this frame (counted from 1); 0 runs until the window closes or the game
    // quits.
    int lastFrame = 0;
    // Written from the last frame's pixels before the run ends; empty for none.
    std::filesystem::path screenshot;
};

struct FrameLoopHooks {
    // Before the frame's events are read (scripted input goes into the window's queue here);
    // false ends the run as failed.
    std::function<bool(int frame)> beforeEvents;
    // After the events, before the engine's frame.
    std::function<void()> beforeStep;
    // Set: runs the frame in place of one engine frame of the paced length (a replay being watched
    // steps several recorded frames, or none while paused, and draws once).
    std::function<void(float realSeconds)> step;
    // After the engine's frame (sound follows the sources here).
    std::function<void()> afterStep;
};

struct FrameLoopOutcome {
    // 0, or 1 when a hook failed or the screenshot could not be written.
    int status = 0;
    long long framesRun = 0;
};

class SdlFrameLoop {
public:
    static FrameLoopOutcome Run(SdlWindow& window, engine::Engine& engine, GlRenderer& renderer,
                                const FrameLoopOptions& options, const FrameLoopHooks& hooks = {});
};

} // namespace tarvelle::platform
