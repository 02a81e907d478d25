/*
 * Runs a window's frames until the player or the game quits, a hook fails or the last frame is
 * reached. In each turn the window feeds its queued events to the engine, the pacer says how much
 * time to step, the engine or a hook steps it, and a newly drawn picture is swapped in before the
 * wait. The pacer carries its state from frame to frame, so Wake comes before BeginFrame and
 * EndFrame before the wait is asked for.
 */
#include "platform/sdl/SdlFrameLoop.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <string>

namespace tarvelle::platform {

namespace {

// The counter's zero point means nothing; the pacer works with differences between readings only.
double ClockSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool WriteScreenshot(const GlRenderer& renderer, engine::Engine& engine, const std::filesystem::path& file) {
    if (!renderer.WritePng(file)) {
        return false;
    }
    engine::Log::Info("Wrote " + file.string() + " (" + std::to_string(engine.GetScreen().width) + " x " +
                      std::to_string(engine.GetScreen().height) + ", " +
                      std::to_string(renderer.LastFrame().drawCalls) + " draw calls).");
    return true;
}

} // namespace

FrameLoopOutcome SdlFrameLoop::Run(SdlWindow& window, engine::Engine& engine, GlRenderer& renderer,
                                   const FrameLoopOptions& options, const FrameLoopHooks& hooks) {
    FramePacer pacer(options.pacing, ClockSeconds());
    FrameLoopOutcome outcome;
    for (int frame = 1;; ++frame) {
        if (hooks.beforeEvents && !hooks.beforeEvents(frame)) {
            outcome.status = 1;
            break;
        }
        const WindowRequests requests = window.PumpEvents(engine);
        if (requests.quit || engine.GetPlatform().QuitRequested()) {
            break;
        }
        // Ends a rest before BeginFrame, which would otherwise step this frame by 0 seconds.
        if (requests.activity) {
            pacer.Wake(ClockSeconds());
        }
        // With lastFrame at 120 this is frame 120; with 0 it is already frame 1.
        const bool screenshotFrame = !options.screenshot.empty() && frame >= options.lastFrame;
        // Asked for before the step, because the renderer draws only a changed picture and would
        // otherwise leave this one undrawn.
        if (requests.exposed || screenshotFrame) {
            renderer.RequestDraw();
        }
        if (hooks.beforeStep) {
            hooks.beforeStep();
        }
        const float seconds = pacer.BeginFrame(ClockSeconds(), engine.GetPlatform().TargetFrameRate());
        if (hooks.step) {
            hooks.step(seconds);
        } else {
            engine.Step(seconds);
        }
        if (hooks.afterStep) {
            hooks.afterStep();
        }
        ++outcome.framesRun;
        // Written ahead of the swap, after which the back buffer's contents are undefined.
        if (screenshotFrame) {
            outcome.status = WriteScreenshot(renderer, engine, options.screenshot) ? 0 : 1;
            break;
        }
        if (options.lastFrame > 0 && frame >= options.lastFrame) {
            break;
        }
        const bool drawn = renderer.LastFrame().drawn;
        // Settings changed on a menu are written after a delay of the engine's clock, which a rest stops.
        pacer.EndFrame(ClockSeconds(), engine.GetPlatform().MenuShown() && !engine.GetSettings().IsDirty(),
                       renderer.LastFrame().changed);
        // A picture left undrawn is the one on screen already.
        if (drawn) {
            window.Swap();
        }
        // Vertical sync may already have held the frame long enough; SDL waits in whole milliseconds.
        const double wait = pacer.SecondsUntilNextFrame(ClockSeconds());
        // The cast cuts downwards: 0.0167 s waits 16 ms, and less than a millisecond is not waited
        // at all.
        if (wait >= 0.001) {
            const auto milliseconds = static_cast<int>(wait * 1000.0);
            // Given no event to fill, SDL leaves the one that ended the wait in the queue, where
            // the next PumpEvents reads it.
            if (pacer.Resting()) {
                // A press ends the rest at once.
                SDL_WaitEventTimeout(nullptr, milliseconds);
            } else {
                SDL_Delay(static_cast<Uint32>(milliseconds));
            }
        }
    }
    return outcome;
}

} // namespace tarvelle::platform
