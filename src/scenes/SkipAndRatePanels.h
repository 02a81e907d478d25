// The skip-level panel, the rate prompt and the ad service's video screen as scene content:
// their objects, texts and buttons, and the references the components need.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

class AdServiceScript;
class LevelController;
class SkipLevelPanel;

// The long-lived ad component with the local ad service it talks to; it survives scene loads.
AdServiceScript& BuildAdService(engine::Engine& engine);

// The skip-level panel and the rate prompt under the given canvas, both hidden until asked for,
// and the rate prompt's controller listening to the match controller.
SkipLevelPanel& BuildSkipAndRatePanels(engine::Engine& engine, engine::SceneObject& canvas,
                                       LevelController& controller);

} // namespace tarvelle
