/*
 * Builds a second engine for one recorded match, drawing through the renderer it is given, and
 * steps it until the viewer asks to leave. Setup order matters: staging comes before the engine,
 * settings before the scenes, and the controls before the player.
 */
#include "WebWatch.h"

#include "engine/Engine.h"
#include "platform/web/WebPlatform.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayStage.h"
#include "scenes/GameScene.h"
#include "scenes/ReplayControls.h"
#include "tarvelle/GameStart.h"

namespace tarvelle::app {

WebWatch::WebWatch(const replay::Replay& replay, const std::filesystem::path& assetsRoot,
                   engine::FrameRenderer& renderer)
    : _renderer(renderer) {
    engine::EngineConfig config;
    config.assetsRoot = assetsRoot;
    replay::StageReplay(replay, _folder.Path() / "data", config);
    _engine = std::make_unique<engine::Engine>(config);
    _engine->SetPlatform(std::make_unique<platform::WebPlatform>());
    _engine->SetRenderer(&renderer);
    replay::PresetReplaySettings(replay, _engine->GetSettings());
    GameSceneOptions sceneOptions;
    sceneOptions.openLevel = replay::ReplayLevel(replay).Id;
    OpenGameScenes(*_engine, sceneOptions);
    // The bar reads the viewer's presses before the player shuts them out of the match.
    _controls = std::make_unique<ReplayControls>(*_engine, replay.frames,
                                                 [this] { return _player ? _player->FramesPlayed() : 0U; });
    // The controls already exist at this point, which is why their callback checks _player and
    // answers 0 without one.
    _player = std::make_unique<replay::ReplayPlayer>(*_engine, replay);
}

WebWatch::~WebWatch() {
    // The player and the controls were both built on the engine, so they go first, in reverse
    // order, while it is still running.
    _player.reset();
    _controls.reset();
    _engine->Shutdown();
}

bool WebWatch::Frame(float seconds) {
    _controls->StepWatched(_renderer, _player->Begun() && !_player->Finished(), seconds);
    return !_controls->LeaveRequested();
}

} // namespace tarvelle::app
