#include "engine/SceneObject.h"
#include "engine/UiSystem.h"
#include "scenes/GameServicePanels.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SkipAndRatePanels.h"
#include "services/ServicePanels.h"

namespace tarvelle {

void BuildMenus(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& /*options*/) {
    engine.CreateObject("UI System").AddComponent<engine::UiSystem>();
    refs.menuCanvas.Set(panels::AddCanvas(engine, "Menu Canvas", nullptr, 0));
    BuildSkipAndRatePanels(engine, refs.menuCanvas.Get(), refs.levelController.Get());
    BuildGameServicePanels(engine);
}

} // namespace tarvelle
