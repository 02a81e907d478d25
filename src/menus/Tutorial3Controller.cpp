/*
 * The computer player starts blocked, and the first owner change reported by the level decides
 * whether it is released. Every such change also sets the node's spawn speed by its new owner.
 * Separately, Update polls the ordering node so that its first target takes the hint down.
 */
#include "menus/Tutorial3Controller.h"

#include "ai/RandomTargetAi.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"

namespace tarvelle {

void Tutorial3Controller::Init(LevelController* levelController, InputController* inputController,
                               RandomTargetAi* aiPlayer, const std::vector<NodeController*>& nodes) {
    _aiPlayer = aiPlayer;
    if (_aiPlayer != nullptr) {
        _aiPlayer->Blocked = true;
    }
    StoreArguments(levelController, inputController, nodes);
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
}

void Tutorial3Controller::Update() {
    if (Leaving() || _hintProgress != 0 || _orderingNode == nullptr) {
        return;
    }
    if (_orderingNode->Target() != nullptr) {
        DeactivateHint(0);
        _hintProgress = 1;
    }
}

void Tutorial3Controller::OnNodeOwnerChange(NodeController& node) {
    // _hintProgress stays 0, so Update may still deactivate the same hint when the first order
    // comes.
    DeactivateHint(0);
    if (!_playerConqueredFirstNode) {
        if (node.Id() == ReleasingNodeId && _aiPlayer != nullptr) {
            _aiPlayer->Blocked = false;
        }
        // Set for whichever node came first: if node id 3 changes owner before node id 1, the
        // later change no longer reaches the release above.
        _playerConqueredFirstNode = true;
    }
    // A node left without a player is treated like one owned by player ID 0.
    if (node.Player() != nullptr && node.Player()->ID != 0) {
        node.SlowSpawn();
    } else {
        node.RecoverSpawnSpeed();
    }
}

void Tutorial3Controller::ReactOnGameStateChange() {
    ShowPanelInStartedAndEnded();
}

} // namespace tarvelle
