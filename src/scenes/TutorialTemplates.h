// The tutorials of levels 1 to 3 as authored content: each template makes its controller, the
// panel, and hint objects (a card of text and a finger showing the gesture) placed by the nodes
// the hint names, read from the level built at the time the tutorial is made.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/ObjectTemplate.h"

#include <vector>

namespace tarvelle {

class TutorialTexts;

// The wording the hint cards are written from; the scene builds it before the match controller.
TutorialTexts& MakeTutorialTexts(engine::Engine& engine);
// The tutorials of levels 1 to 3, in that order. They read the scene's TutorialTexts when made.
std::vector<engine::ObjectTemplate> TutorialTemplates();

} // namespace tarvelle
