// The feature selectors as scene content: the start-mode and bonus switches and the colour button
// beside the speed slider, the colour panel, the unlock popups, the questions asked while paused,
// the speed percentage on the slider's handle and the bonus explanation, all on the menu canvas.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

class GameMenuController;
class SceneReferences;

// After the game menu, whose canvas, shared fragment and speed slider it builds on. Adds the mode
// and bonus selectors, the slider display and the bonus explanation to the references, and fills
// in the colour selector's panels.
void BuildSelectorPanels(engine::Engine& engine, GameMenuController& menu, SceneReferences& refs);

} // namespace tarvelle
