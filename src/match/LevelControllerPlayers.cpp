// The match controller's dressing of a level: colours, start modes, bonus switch, tutorials.

#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "levels/generation/LevelDataValidator.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "menus/BonusNodeTutorialPanel.h"
#include "menus/ColorSelector.h"
#include "menus/TutorialControllerBase.h"
#include "presentation/NodeVisualizer.h"
#include "profile/GameManager.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelle {

// Level data counts players from 1 and IDs count from 0, so number 1 finds the player with ID 0. A
// number that matches nobody gives null, which SetDualMode passes on as no owner.
PlayerController* LevelController::PlayerByNumber(std::int32_t levelPlayerNumber) const {
    for (PlayerController* player : _players) {
        if (player->ID + 1 == levelPlayerNumber) {
            return player;
        }
    }
    return nullptr;
}

void LevelController::SetAllNodesColor() {
    for (NodeController* node : _graph.Nodes) {
        node->SetColor();
    }
}

// Puts every player back to the table entry at its own ID, which also undoes an earlier swap by
// OnSelectPlayer. An ID outside the table throws before the nodes are recoloured.
void LevelController::SetPlayersColor() {
    const std::vector<PlayerColor>& table = _colorSelector->PlayerColors;
    for (PlayerController* player : _players) {
        if (player->ID < 0 || static_cast<std::size_t>(player->ID) >= table.size()) {
            throw std::logic_error("The colour table has no entry for player " + std::to_string(player->ID) +
                                   "; give the colour selector one colour set per player.");
        }
        player->Color = table[static_cast<std::size_t>(player->ID)];
    }
    SetAllNodesColor();
}

// Gives the first player, the human, the selected colour by a swap: whoever holds that colour
// takes the human's. Everyone returns to the table colours first, so an earlier choice has no
// effect on the search. With players and colour entries both in ID order, selecting 2 leaves
// player 2 with colour 0 and the human with colour 2.
void LevelController::OnSelectPlayer(bool initial) {
    SetPlayersColor();
    const std::int32_t selected = _colorSelector->SelectedColorIndex;
    const auto found = std::find_if(_players.begin(), _players.end(), [selected](const PlayerController* p) {
        return p->Color.ID == selected;
    });
    PlayerController* human = _players.at(0);
    if (found != _players.end()) {
        PlayerController* partner = *found;
        // After the initial call, a swap needs a partner that owns a node. Otherwise the method
        // returns with the table colours in place, no computer player reset and no event raised.
        if (!initial) {
            const bool partnerOwnsNode =
                std::any_of(_graph.Nodes.begin(), _graph.Nodes.end(), [partner](const NodeController* n) {
                    return n->Player() != nullptr && n->Player()->ID == partner->ID;
                });
            if (!partnerOwnsNode) {
                return;
            }
        }
        // Must come before the human's own colour changes below, or both players would end up with
        // the selected one.
        partner->Color = human->Color;
    } else if (!initial) {
        return;
    }
    const std::vector<PlayerColor>& table = _colorSelector->PlayerColors;
    // The number matched against colour IDs above is a position here, so the table has to keep
    // each entry at the index equal to its ID.
    if (selected < 0 || static_cast<std::size_t>(selected) >= table.size()) {
        throw std::logic_error("The selected colour " + std::to_string(selected) +
                               " is not in the colour table.");
    }
    human->Color = table[static_cast<std::size_t>(selected)];
    SetAllNodesColor();
    for (PlayerController* player : _players) {
        if (auto* ai = player->Object().GetComponent<RandomTargetAi>()) {
            ai->Reset();
        }
    }
    // Re-initialising the computer players lifts a tutorial's hold on one of them.
    HoldBackTutorialOpponent();
    OnPlayerColorChange.Invoke(human->Color);
}

// Hands the additional start nodes to their players and shows the start animation just on the
// human's. When a node is listed twice, the later entry decides its owner.
void LevelController::SetDualMode() {
    if (_levelData.AdditionalStartNodes.empty()) {
        return;
    }
    for (NodeController* node : _graph.Nodes) {
        for (const AdditionalStartNode& entry : _levelData.AdditionalStartNodes) {
            if (entry.NodeId != node->Id()) {
                continue;
            }
            PlayerController* owner = PlayerByNumber(entry.Player);
            node->SetPlayer(owner);
            if (owner != nullptr && owner->ID == 0) {
                node->ShowInitAnimation();
            } else {
                node->Visual().HideInitAnimation();
            }
        }
    }
    OnSelectPlayer(true);
}

// Takes the additional start nodes away from their owners again. Shields are set after the owner
// is cleared, from the StartUnitsCount of the node's level record; without a record that step is
// skipped.
void LevelController::SetSingleMode() {
    if (_levelData.AdditionalStartNodes.empty()) {
        return;
    }
    for (NodeController* node : _graph.Nodes) {
        for (const AdditionalStartNode& entry : _levelData.AdditionalStartNodes) {
            if (entry.NodeId != node->Id()) {
                continue;
            }
            node->SetPlayer(nullptr);
            node->Visual().HideInitAnimation();
            const auto record = std::find_if(_levelData.Nodes.begin(), _levelData.Nodes.end(),
                                             [node](const NodeData& d) { return d.Id == node->Id(); });
            if (record != _levelData.Nodes.end()) {
                node->SetShields(record->StartUnitsCount);
            }
        }
    }
}

bool LevelController::IsLevelWithAdditionalNodes() const {
    return LevelDataValidator::EnoughAdditionalNodes(_levelData.Nodes, _levelData.AdditionalStartNodes);
}

void LevelController::UpdateBonusNodeFeatureActivation() {
    const engine::Settings& settings = GetEngine().GetSettings();
    // A setting that was never stored counts as off; a stored number other than 0 counts as on.
    const bool active = settings.HasKey(Constants::BonusNodeActivationPreffered) &&
                        settings.GetInt(Constants::BonusNodeActivationPreffered) != 0;
    for (NodeController* node : _graph.Nodes) {
        node->SetBonusActivation(active);
    }
}

void LevelController::InitTutorial() {
    const std::int32_t n = GameManager::Require().SelectedLevel();
    // Levels count from 1 and templates from 0, so level 1 uses template 0. Levels past the last
    // template get no tutorial, but the bonus panel below is still told the number.
    if (n >= 1 && static_cast<std::size_t>(n) <= _tutorialTemplates.size()) {
        engine::SceneObject& tutorial =
            GetEngine().Instantiate(_tutorialTemplates[static_cast<std::size_t>(n - 1)]);
        _tutorialGo = &tutorial;
        if (auto* t = tutorial.GetComponentInChildren<TutorialControllerBase>(true)) {
            // A negative id becomes a huge unsigned number, so the single comparison with the
            // player count rejects it too and the tutorial gets a null opponent.
            const std::size_t opponent = static_cast<std::size_t>(t->_opponentId);
            RandomTargetAi* ai = opponent < _players.size()
                                     ? _players[opponent]->Object().GetComponent<RandomTargetAi>()
                                     : nullptr;
            t->Init(this, _inputController, ai, _graph.Nodes);
        }
    }
    if (_bonusNodeTutorialPanel != nullptr) {
        _bonusNodeTutorialPanel->Display(n);
    }
}

void LevelController::HoldBackTutorialOpponent() {
    engine::SceneObject* tutorial = _tutorialGo.Get();
    if (tutorial == nullptr || tutorial->IsDestroyed()) {
        return;
    }
    auto* t = tutorial->GetComponentInChildren<TutorialControllerBase>(true);
    // OnSelectPlayer calls this whether or not a tutorial is ready, so one that has not been
    // initialised is left alone.
    if (t != nullptr && t->Initialized()) {
        t->HoldBackOpponent();
    }
}

} // namespace tarvelle
