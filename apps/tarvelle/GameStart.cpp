/*
 * Logs the platform and screen size, and registers the game's scenes before opening the first of
 * them.
 */
#include "GameStart.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "scenes/PreloadScene.h"

#include <string>

namespace tarvelle::app {

void LogPlatformAndScreen(engine::Engine& engine) {
    engine::Log::Info("Platform: " + engine.GetPlatform().Name() + ", screen " +
                      std::to_string(engine.GetScreen().width) + " x " +
                      std::to_string(engine.GetScreen().height) + " pixels.");
}

void OpenGameScenes(engine::Engine& engine, const GameSceneOptions& options) {
    // Has to stay ahead of the game scene: the load below goes by index, and 0 is the scene
    // registered first.
    engine.RegisterScene(PreloadSceneName, BuildPreloadScene);
    RegisterGameScene(engine, options);
    engine.LoadSceneNow(0);
}

} // namespace tarvelle::app
