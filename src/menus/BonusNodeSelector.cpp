/*
 * Keeps a 0-or-1 choice in step with the settings, the two looks of the switch and the match
 * controller. The base class loads the stored choice and calls back on level changes; a toggle or
 * a level below the minimum then changes it here.
 */
#include "menus/BonusNodeSelector.h"

#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "menus/ObjectVisibility.h"

namespace tarvelle {

void BonusNodeSelector::Start() {
    StartWith(Constants::BonusNodeActivationPreffered, _enabledBonusNodes);
    DisplayButton();
}

bool BonusNodeSelector::IsFeatureAvailable() const {
    return _levelController->GetActualLevelId() >= _minLevel;
}

void BonusNodeSelector::DisplayButton() {
    ShowSwitches(_bonusNodesToggle, _off, _on, _enabledBonusNodes);
}

void BonusNodeSelector::OnLevelChange() {
    // Every level change onto level 15 announces the feature; nothing is stored.
    if (_levelController->GetActualLevelId() == _minLevel) {
        ShowPopup(ModalQueue::Kind::BonusNodesUnlocked);
    }
    // On level 14 a stored 1 is overwritten with 0, so coming back to level 15 finds the bonuses
    // off.
    if (!IsFeatureAvailable()) {
        _enabledBonusNodes = 0;
        GetEngine().GetSettings().SetInt(Constants::BonusNodeActivationPreffered, 0);
        _levelController->UpdateBonusNodeFeatureActivation();
    }
    DisplayButton();
}

void BonusNodeSelector::ToggleBonusNodeActivation() {
    if (!AskedWhilePaused()) {
        ToggleBonusNodeActivationConfirmed(false);
    }
}

void BonusNodeSelector::ToggleBonusNodeActivationConfirmed(bool restartRequired) {
    // Flipped first, so the restart and the update below run with the new choice already stored.
    Flip(Constants::BonusNodeActivationPreffered, _enabledBonusNodes);
    DisplayButton();
    if (restartRequired) {
        _levelController->RestartLevel();
    }
    _levelController->UpdateBonusNodeFeatureActivation();
}

} // namespace tarvelle
