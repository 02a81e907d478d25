/*
 * Gives the tutorials a common life cycle: Init stores the match's objects, connects to game state
 * changes and holds the computer player back, and OnDestroy drops the connections. Derived classes
 * plug in through virtual methods that decide how to react to a state and which flag holds the
 * opponent. Node lookups return null with a warning, so callers test the result before using it.
 */
#include "menus/TutorialControllerBase.h"

#include "ai/RandomTargetAi.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"

#include <string>

namespace tarvelle {

void TutorialControllerBase::ActivateHint(int index) {
    // A null entry is skipped like an index out of range: with one hint in the list, index 1 fails
    // 1 < 1 and nothing happens.
    if (index >= 0 && static_cast<std::size_t>(index) < _hintsGo.size() &&
        _hintsGo[static_cast<std::size_t>(index)]) {
        _hintsGo[static_cast<std::size_t>(index)]->SetActive(true);
    }
}

void TutorialControllerBase::DeactivateHint(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < _hintsGo.size() &&
        _hintsGo[static_cast<std::size_t>(index)]) {
        _hintsGo[static_cast<std::size_t>(index)]->SetActive(false);
    }
}

void TutorialControllerBase::Init(LevelController* levelController, InputController* inputController,
                                  RandomTargetAi* aiPlayer, const std::vector<NodeController*>& nodes) {
    _levelController = levelController;
    _inputController = inputController;
    _aiPlayer = aiPlayer;
    _nodes = nodes;
    _hintProgress = 0;
    if (_levelController != nullptr) {
        _gameStateConnection = _levelController->OnGameStateChange.Connect([this] {
            if (!Leaving()) {
                ReactOnGameStateChange();
            }
        });
    }
    _initialized = true;
    // Comes last because it reads _aiPlayer and _nodes. It runs before the rest of a derived Init,
    // so an override of HoldsOpponentBack must already answer correctly from its members' initial
    // values.
    HoldBackOpponent();
}

void TutorialControllerBase::HoldBackOpponent() {
    if (_aiPlayer == nullptr || Leaving() || !HoldsOpponentBack()) {
        return;
    }
    SetHoldFlag(*_aiPlayer);
    // Its last plan may already have given its nodes targets, which they would follow unheld.
    const PlayerController* held = _aiPlayer->Object().GetComponent<PlayerController>();
    if (held == nullptr) {
        return;
    }
    // Only nodes of the held player lose their targets; orders on the other players' nodes stay.
    for (NodeController* node : _nodes) {
        if (node != nullptr && node->Player() == held && node->Target() != nullptr) {
            node->ClearTarget();
        }
    }
}

NodeController* TutorialControllerBase::NodeAt(std::size_t index) const {
    // A null entry counts as missing, just like an index past the end.
    if (index < _nodes.size() && _nodes[index] != nullptr) {
        return _nodes[index];
    }
    WarnMissing(("node [" + std::to_string(index) + "]").c_str());
    return nullptr;
}

NodeController* TutorialControllerBase::NodeWithId(std::int32_t id) const {
    // The first match in list order wins if an id occurs twice.
    for (NodeController* node : _nodes) {
        if (node != nullptr && node->Id() == id) {
            return node;
        }
    }
    WarnMissing(("node id " + std::to_string(id)).c_str());
    return nullptr;
}

void TutorialControllerBase::WarnMissing(const char* what) const {
    // Without a level controller the message names level 0.
    const std::int32_t level = _levelController != nullptr ? _levelController->GetActualLevelId() : 0;
    engine::Log::Warning("The tutorial of level " + std::to_string(level) + " names " + what +
                         ", which the level does not have; that step is left out. Lay the level out "
                         "for its tutorial.");
}

GameState TutorialControllerBase::State() const {
    // A missing level controller reads as Init, which makes ShowPanelInStartedAndEnded hide the
    // panel.
    return _levelController != nullptr ? _levelController->GetGameState() : GameState::Init;
}

void TutorialControllerBase::ShowPanel(bool shown) {
    if (_tutorialPanel != nullptr) {
        _tutorialPanel->SetActive(shown);
    }
}

void TutorialControllerBase::ShowPanelInStartedAndEnded() {
    const GameState state = State();
    // In a state named by neither branch the panel keeps its current visibility.
    if (state == GameState::Started || state == GameState::Ended) {
        ShowPanel(true);
    } else if (state == GameState::Init || state == GameState::Paused) {
        ShowPanel(false);
    }
}

void TutorialControllerBase::OnDestroy() {
    // The connected handlers capture this, so the connections must not outlive the component.
    _gameStateConnection.Disconnect();
    _subscriptions.clear();
}

} // namespace tarvelle
