/*
 * Sets up two nodes on top of the base tutorial, then tracks a single step in _hintProgress: 0
 * until the ordering node has a target, 1 from then on.
 */
#include "menus/Tutorial1Controller.h"

#include "ai/RandomTargetAi.h"
#include "match/NodeController.h"

namespace tarvelle {

void Tutorial1Controller::Init(LevelController* levelController, InputController* inputController,
                               RandomTargetAi* aiPlayer, const std::vector<NodeController*>& nodes) {
    TutorialControllerBase::Init(levelController, inputController, aiPlayer, nodes);
    _orderingNode = NodeAt(1);
    if (_orderingNode != nullptr) {
        _orderingNode->SetUnitsCount(PlayerUnits);
    }
    if (NodeController* target = NodeAt(0)) {
        target->SetUnitsCount(TargetUnits);
        target->BlockSpawn();
        target->SetShields(TargetShields);
    }
}

void Tutorial1Controller::SetHoldFlag(RandomTargetAi& ai) {
    ai.Disabled = true;
}

void Tutorial1Controller::ReactOnGameStateChange() {
    const bool started = State() == GameState::Started;
    // The progress test keeps the hint from coming back if Started is reported again after the
    // order was given.
    if (started && _hintProgress == 0) {
        ActivateHint(0);
    }
    ShowPanel(started);
}

void Tutorial1Controller::Update() {
    // The target is polled each frame instead of followed through an event; once _hintProgress is
    // 1 this returns at once.
    if (Leaving() || State() != GameState::Started || _hintProgress != 0 || _orderingNode == nullptr) {
        return;
    }
    if (_orderingNode->Target() != nullptr) {
        DeactivateHint(0);
        _hintProgress = 1;
    }
}

} // namespace tarvelle
