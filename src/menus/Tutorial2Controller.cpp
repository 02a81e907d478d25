/*
 * Runs the lesson from node events, with _hintProgress as the shared step: 0 waits for the first
 * order, 1 for the conquest, 2 for the order from the conquered node, and 3 is done. Init connects
 * the handlers and sets the starting units and shields. The game state change brings up only the
 * first hint; the second comes from the owner change alone.
 */
#include "menus/Tutorial2Controller.h"

#include "ai/RandomTargetAi.h"
#include "match/NodeController.h"

namespace tarvelle {

void Tutorial2Controller::Init(LevelController* levelController, InputController* inputController,
                               RandomTargetAi* aiPlayer, const std::vector<NodeController*>& nodes) {
    TutorialControllerBase::Init(levelController, inputController, aiPlayer, nodes);
    if (NodeController* start = NodeWithId(0)) {
        // The handlers capture this, so the connections kept in _subscriptions must not outlive
        // the controller. Each handler checks Leaving() first, so that an event arriving while the
        // tutorial is being left changes no hint.
        _subscriptions.push_back(start->OnTargetChange.Connect([this](NodeController& n) {
            if (!Leaving()) {
                HideFirstHint(n);
            }
        }));
    }
    if (NodeController* free = NodeWithId(1)) {
        _subscriptions.push_back(free->OnOwnerChange.Connect([this](NodeController& n) {
            if (!Leaving()) {
                ShowSecondHint(n);
            }
        }));
        _subscriptions.push_back(free->OnTargetChange.Connect([this](NodeController& n) {
            if (!Leaving()) {
                HideSecondHint(n);
            }
        }));
    }
    NodeController* enemy = NodeAt(2);
    if (enemy != nullptr) {
        enemy->SetUnitsCount(EnemyUnits);
    }
    if (NodeController* start = NodeAt(0)) {
        start->SetUnitsCount(PlayerUnits);
    }
    if (enemy != nullptr) {
        enemy->BlockSpawn();
        enemy->SetShields(EnemyShields);
    }
}

void Tutorial2Controller::SetHoldFlag(RandomTargetAi& ai) {
    ai.Disabled = true;
}

void Tutorial2Controller::HideFirstHint(NodeController& node) {
    // A target change can also clear the target, which does not count as an order; hence the null
    // test.
    if (_hintProgress == 0 && node.Target() != nullptr) {
        _hintProgress = 1;
        DeactivateHint(0);
    }
}

void Tutorial2Controller::ShowSecondHint(NodeController& /*node*/) {
    // Set whatever the step was: a conquest after step 3 goes back to 2, and the hint stays until
    // the node gets a target again.
    _hintProgress = 2;
    ActivateHint(1);
}

void Tutorial2Controller::HideSecondHint(NodeController& node) {
    if (_hintProgress == 2 && node.Target() != nullptr) {
        _hintProgress = 3;
        DeactivateHint(1);
    }
}

void Tutorial2Controller::ReactOnGameStateChange() {
    // Only step 0 qualifies, so a later return to Started does not revive the first hint.
    if (State() == GameState::Started && _hintProgress == 0) {
        ActivateHint(0);
    }
    ShowPanelInStartedAndEnded();
}

} // namespace tarvelle
