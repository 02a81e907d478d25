#include "menus/GameModeSelector.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "menus/ObjectVisibility.h"

namespace tarvelle {

void GameModeSelector::Start() {
    const engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(Constants::GameModePreffered)) {
        _selectedGameMode = settings.GetInt(Constants::GameModePreffered);
    }
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
    DisplayButton();
}

void GameModeSelector::OnDestroy() {
    _levelChangeConnection.Disconnect();
}

bool GameModeSelector::IsFeatureAvailable() const {
    if (!_levelController->IsLevelWithAdditionalNodes()) {
        return false;
    }
    const engine::Settings& settings = GetEngine().GetSettings();
    const std::int32_t level = _levelController->GetActualLevelId();
    if (settings.HasKey(Constants::LevelUnlockedPref) &&
        level < settings.GetInt(Constants::LevelUnlockedPref)) {
        return false;
    }
    return level >= _minLevel;
}

void GameModeSelector::DisplayButton() {
    const bool available = IsFeatureAvailable();
    for (engine::Button* toggle : _gameModeToggle) {
        toggle->Object().SetActive(available);
    }
    SetAllShown(_single, _selectedGameMode == 0);
    SetAllShown(_dual, _selectedGameMode == 1);
}

void GameModeSelector::OnLevelChange() {
    engine::Settings& settings = GetEngine().GetSettings();
    // The first level change onto a level that offers the mode unlocks it, once: the level stored
    // is the lowest that offers it from then on.
    if (!settings.HasKey(Constants::LevelUnlockedPref) && IsFeatureAvailable() &&
        _levelController->IsLevelWithAdditionalNodes()) {
        settings.SetInt(Constants::LevelUnlockedPref, _levelController->GetActualLevelId());
        SetShown(_popup, true);
    }
    if (!IsFeatureAvailable()) {
        _selectedGameMode = 0;
        settings.SetInt(Constants::GameModePreffered, 0);
        _levelController->SetSingleMode();
    }
    DisplayButton();
}

void GameModeSelector::ToggleGameMode() {
    if (_levelController->GetGameState() == GameState::Paused) {
        SetShown(_confirmPanel, true);
        return;
    }
    ToggleGameModeConfirmed(false);
}

void GameModeSelector::ToggleGameModeConfirmed(bool restartRequired) {
    _selectedGameMode = _selectedGameMode == 0 ? 1 : 0;
    GetEngine().GetSettings().SetInt(Constants::GameModePreffered, _selectedGameMode);
    DisplayButton();
    if (restartRequired) {
        _levelController->RestartLevel();
    }
    if (_selectedGameMode == 1) {
        _levelController->SetDualMode();
    } else {
        _levelController->SetSingleMode();
    }
}

void GameModeSelector::HideConfirmPanel() {
    SetShown(_popup, false);
    SetShown(_confirmPanel, false);
}

void GameModeSelector::ClosePopup() {
    HideConfirmPanel();
}

} // namespace tarvelle
