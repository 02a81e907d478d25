#include "menus/BonusNodeSelector.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "menus/ObjectVisibility.h"

namespace tarvelle {

void BonusNodeSelector::Start() {
    const engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(Constants::BonusNodeActivationPreffered)) {
        _enabledBonusNodes = settings.GetInt(Constants::BonusNodeActivationPreffered);
    }
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
    DisplayButton();
}

void BonusNodeSelector::OnDestroy() {
    _levelChangeConnection.Disconnect();
}

bool BonusNodeSelector::IsFeatureAvailable() const {
    return _levelController->GetActualLevelId() >= _minLevel;
}

void BonusNodeSelector::DisplayButton() {
    const bool available = IsFeatureAvailable();
    for (engine::Button* toggle : _bonusNodesToggle) {
        toggle->Object().SetActive(available);
    }
    SetAllShown(_off, _enabledBonusNodes == 0);
    SetAllShown(_on, _enabledBonusNodes == 1);
}

void BonusNodeSelector::OnLevelChange() {
    if (_levelController->GetActualLevelId() == _minLevel) {
        SetShown(_popup, true);
    }
    if (!IsFeatureAvailable()) {
        _enabledBonusNodes = 0;
        GetEngine().GetSettings().SetInt(Constants::BonusNodeActivationPreffered, 0);
        _levelController->UpdateBonusNodeFeatureActivation();
    }
    DisplayButton();
}

void BonusNodeSelector::ToggleBonusNodeActivation() {
    if (_levelController->GetGameState() == GameState::Paused) {
        SetShown(_confirmPanel, true);
        return;
    }
    ToggleBonusNodeActivationConfirmed(false);
}

void BonusNodeSelector::ToggleBonusNodeActivationConfirmed(bool restartRequired) {
    _enabledBonusNodes = _enabledBonusNodes == 0 ? 1 : 0;
    GetEngine().GetSettings().SetInt(Constants::BonusNodeActivationPreffered, _enabledBonusNodes);
    DisplayButton();
    if (restartRequired) {
        _levelController->RestartLevel();
    }
    _levelController->UpdateBonusNodeFeatureActivation();
}

void BonusNodeSelector::HideConfirmPanel() {
    SetShown(_popup, false);
    SetShown(_confirmPanel, false);
}

void BonusNodeSelector::ClosePopup() {
    HideConfirmPanel();
}

} // namespace tarvelle
