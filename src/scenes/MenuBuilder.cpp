/*
 * Builds a scene's menus in one pass, the game menu before the selector panels and replay buttons
 * because both take its controller.
 */
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/UiSystem.h"
#include "scenes/GameMenuPanels.h"
#include "scenes/GameServicePanels.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SelectorPanels.h"
#include "scenes/WatchButtons.h"

namespace tarvelle {

void BuildMenus(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& options) {
    engine.CreateObject("UI System").AddComponent<engine::UiSystem>();
    // The level controller, AI manager and match summary are read from refs here, so they must be
    // set beforehand.
    GameMenuController& menu =
        BuildGameMenu(engine, refs.levelController.Get(), refs.aiManager.Get(), refs.mixer,
                      &refs.matchSummary.Get());
    BuildSelectorPanels(engine, menu, refs);
    if (options.watchReplay) {
        BuildWatchButtons(engine, menu, options.watchReplay);
    }
    if (options.showFps) {
        BuildFpsCounter(engine);
    }
    BuildGameServicePanels(engine);
}

} // namespace tarvelle
