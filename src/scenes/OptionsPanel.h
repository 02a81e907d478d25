// The options screen as scene content: an opaque card of switches (sound, numbers on the nodes,
// colour-blind palette) and links, bound to the options and menu controllers.
#pragma once

#include <vector>

namespace tarvelle::engine {
class Engine;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class GameMenuController;

// Adds the options screen to the menu canvas, hidden; the menu shows it through _creditsPanel. The
// card leaves the boxes of keepClear uncovered while they show.
void BuildOptionsPanel(engine::Engine& engine, engine::SceneObject& canvas, GameMenuController& menu,
                       const std::vector<engine::SceneObject*>& keepClear);

} // namespace tarvelle
