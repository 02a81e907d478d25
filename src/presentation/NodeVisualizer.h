// The graphics of one node: owner colours, liquid fill, shield marks, bonus icon and effects.
// This build draws nothing yet; the node calls each step where its look would change.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class NodeVisualizer final : public engine::Component {
public:
    void Init() {}
    void SetColor() {}
    void SetWinParticlesColor() {}
    void DisplayShields() {}
    void DisplayByBonusType() {}
    void HideInitAnimation() {}
};

} // namespace tarvelle
