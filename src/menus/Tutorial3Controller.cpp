/*
 * Drives two independent hints and the hold on the computer player from events and a per-frame
 * poll. Init lets the base class store the match's objects, then subscribes to owner changes and
 * to the target changes of node [0]. Hint 0 is tracked by _hintProgress and hint 1 by
 * _doubleTapStep, which moves forward through its steps and does not return to Waiting.
 */
#include "menus/Tutorial3Controller.h"

#include "ai/RandomTargetAi.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"

namespace tarvelle {

void Tutorial3Controller::Init(LevelController* levelController, InputController* inputController,
                               RandomTargetAi* aiPlayer, const std::vector<NodeController*>& nodes) {
    // Must run first: it fills _levelController and _nodes, which the steps below read.
    TutorialControllerBase::Init(levelController, inputController, aiPlayer, nodes);
    if (_levelController != nullptr) {
        _subscriptions.push_back(_levelController->OnNodeOwneChange.Connect([this](NodeController& n) {
            if (!Leaving()) {
                OnNodeOwnerChange(n);
            }
        }));
    }
    if (NodeController* slowed = NodeWithId(SlowedNodeId)) {
        slowed->SlowSpawn();
    }
    _orderingNode = NodeAt(0);
    if (_orderingNode != nullptr) {
        _subscriptions.push_back(_orderingNode->OnTargetChange.Connect([this](NodeController& n) {
            if (!Leaving()) {
                OnOrderingNodeTargetChange(n);
            }
        }));
    }
}

void Tutorial3Controller::SetHoldFlag(RandomTargetAi& ai) {
    ai.Blocked = true;
}

void Tutorial3Controller::Update() {
    if (Leaving() || _hintProgress != 0 || _orderingNode == nullptr) {
        return;
    }
    // Polled rather than taken from the event, so a target counts here whoever set it;
    // _hintProgress then ends the polling.
    if (_orderingNode->Target() != nullptr) {
        DeactivateHint(0);
        _hintProgress = 1;
    }
}

void Tutorial3Controller::OnOrderingNodeTargetChange(NodeController& node) {
    // A cleared target arrives here as well; it fails this test and can reach only the second
    // branch.
    const bool playersOrder = node.Target() != nullptr && node.Player() != nullptr && node.Player()->ID == 0;
    if (_doubleTapStep == DoubleTapStep::Waiting && playersOrder && State() != GameState::Ended) {
        _doubleTapStep = DoubleTapStep::Shown;
        ActivateHint(DoubleTapHint);
    } else if (_doubleTapStep == DoubleTapStep::Shown && node.Target() == nullptr) {
        EndDoubleTapHint();
    }
}

void Tutorial3Controller::EndDoubleTapHint() {
    // Also reached from Waiting when the match ends. Done matches neither branch above, so a later
    // order cannot bring the hint back.
    _doubleTapStep = DoubleTapStep::Done;
    DeactivateHint(DoubleTapHint);
}

void Tutorial3Controller::OnNodeOwnerChange(NodeController& node) {
    DeactivateHint(0);
    if (!_playerConqueredFirstNode) {
        if (node.Id() == ReleasingNodeId && _aiPlayer != nullptr) {
            // Set together with Blocked, because HoldBackOpponent asks HoldsOpponentBack on later
            // calls and would otherwise block the player again.
            _opponentReleased = true;
            _aiPlayer->Blocked = false;
        }
        _playerConqueredFirstNode = true;
    }
    if (node.Player() != nullptr && node.Player()->ID != 0) {
        node.SlowSpawn();
    } else {
        node.RecoverSpawnSpeed();
    }
}

void Tutorial3Controller::ReactOnGameStateChange() {
    if (State() == GameState::Ended) {
        EndDoubleTapHint();
    }
    ShowPanelInStartedAndEnded();
}

} // namespace tarvelle
