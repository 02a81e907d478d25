// The start of the game program, the same in the window and in the browser: the log line naming
// the platform and screen, and the scenes registered in build order with the preload scene open.
#pragma once

#include "scenes/GameScene.h"

namespace tarvelle::app {

// Call once the engine has its platform and screen.
void LogPlatformAndScreen(engine::Engine& engine);

// Registers the preload scene (build index 0) and the game scene (1) and opens the preload scene,
// which hands over to the game scene.
void OpenGameScenes(engine::Engine& engine, const GameSceneOptions& options);

} // namespace tarvelle::app
