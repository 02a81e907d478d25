/*
 * Plays a recorded match in a second engine that borrows the caller's window, renderer and sound.
 * The replay is staged into a temporary folder and the config, the engine is built from that
 * config, and the scenes open at the replay's level. The frame loop then drives the bar and the
 * player until something ends it, and the outcome is worked out before the engine shuts down.
 */
#include "WatchSession.h"

#include "GameReport.h"
#include "GameStart.h"
#include "engine/Engine.h"
#include "platform/audio/OpenAlAudio.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlWindow.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayStage.h"
#include "scenes/ReplayControls.h"
#include "measure/TemporaryFolder.h"

#include <memory>

namespace tarvelle::app {

WatchOutcome WatchReplay(platform::SdlWindow& window, platform::GlRenderer& renderer, platform::OpenAlAudio& audio,
                         const replay::Replay& replay, const platform::FrameLoopOptions& options,
                         platform::FrameLoopHooks hooks, const std::function<void(engine::Engine&)>& onEngine) {
    // Declared before the engine, so it is destroyed after it.
    const sim::TemporaryFolder folder("tarvelle-watch");
    engine::EngineConfig config;
    replay::StageReplay(replay, folder.Path() / "data", config);
    engine::Engine engine(config);
    engine.SetPlatform(std::make_unique<platform::SdlPlatform>());
    // The window's own size: the match is recorded in world coordinates, so any screen shows it.
    window.UpdateScreen(engine);
    engine.SetRenderer(&renderer);
    replay::PresetReplaySettings(replay, engine.GetSettings());
    GameSceneOptions sceneOptions;
    sceneOptions.openLevel = replay::ReplayLevel(replay).Id;
    OpenGameScenes(engine, sceneOptions);
    if (onEngine) {
        onEngine(engine);
    }

    // The bar reads the viewer's presses before the player shuts them out of the match.
    replay::ReplayPlayer* playerRef = nullptr;
    // The callback captures the pointer variable by reference, so it sees the player assigned
    // below; calling it before that would dereference null.
    ReplayControls controls(engine, replay.frames, [&playerRef] { return playerRef->FramesPlayed(); });
    replay::ReplayPlayer player(engine, replay);
    playerRef = &player;

    // hooks is a copy, so replacing these two leaves the caller's own hooks alone.
    hooks.afterStep = [&] {
        audio.Sync(engine);
        if (controls.LeaveRequested()) {
            engine.GetPlatform().Quit();
        }
    };
    hooks.step = [&](float seconds) { controls.StepWatched(renderer, player.Begun() && !player.Finished(), seconds); };
    WatchOutcome outcome;
    outcome.loop = platform::SdlFrameLoop::Run(window, engine, renderer, options, hooks);
    // With lastFrame 0 and no leave request, the end counts as a closed window; with lastFrame 120
    // this stays false and a report is made instead.
    outcome.windowClosed = !controls.LeaveRequested() && options.lastFrame == 0;
    if (!controls.LeaveRequested() && options.lastFrame > 0) {
        nlohmann::ordered_json report = GameReport(engine, outcome.loop.framesRun);
        report["framesDrawn"] = renderer.FramesDrawn();
        report["watching"] = {{"framesPlayed", player.FramesPlayed()},
                              {"frameTotal", player.FrameTotal()},
                              {"finished", player.Finished()}};
        outcome.report = std::move(report);
    }
    // Comes after the report, which still reads the engine.
    engine.Shutdown();
    return outcome;
}

} // namespace tarvelle::app
