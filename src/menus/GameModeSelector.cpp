#include "menus/GameModeSelector.h"

#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "menus/ObjectVisibility.h"

namespace tarvelle {

void GameModeSelector::Start() {
    StartWith(Constants::GameModePreffered, _selectedGameMode);
    DisplayButton();
}

bool GameModeSelector::IsFeatureAvailable() const {
    if (!_levelController->IsLevelWithAdditionalNodes()) {
        return false;
    }
    const engine::Settings& settings = GetEngine().GetSettings();
    const std::int32_t level = _levelController->GetActualLevelId();
    // Until an unlock level is stored only _minLevel limits the offer; afterwards both do. With 30
    // stored, level 29 is refused even if it has additional nodes.
    if (settings.HasKey(Constants::LevelUnlockedPref) &&
        level < settings.GetInt(Constants::LevelUnlockedPref)) {
        return false;
    }
    return level >= _minLevel;
}

void GameModeSelector::DisplayButton() {
    ShowSwitches(_gameModeToggle, _single, _dual, _selectedGameMode);
}

void GameModeSelector::OnLevelChange() {
    engine::Settings& settings = GetEngine().GetSettings();
    // The first level change onto a level that offers the mode unlocks it, once: the level stored
    // is the lowest that offers it from then on.
    if (!settings.HasKey(Constants::LevelUnlockedPref) && IsFeatureAvailable() &&
        _levelController->IsLevelWithAdditionalNodes()) {
        settings.SetInt(Constants::LevelUnlockedPref, _levelController->GetActualLevelId());
        ShowPopup(ModalQueue::Kind::DualStartUnlocked);
    }
    if (!IsFeatureAvailable()) {
        _selectedGameMode = 0;
        settings.SetInt(Constants::GameModePreffered, 0);
        _levelController->SetSingleMode();
    }
    DisplayButton();
}

void GameModeSelector::ToggleGameMode() {
    if (!AskedWhilePaused()) {
        ToggleGameModeConfirmed(false);
    }
}

void GameModeSelector::ToggleGameModeConfirmed(bool restartRequired) {
    Flip(Constants::GameModePreffered, _selectedGameMode);
    DisplayButton();
    if (restartRequired) {
        // The restart applies the stored mode itself; applying it again would give the extra
        // start nodes a second conquer animation.
        _levelController->RestartLevel();
        return;
    }
    if (_selectedGameMode == 1) {
        _levelController->SetDualMode();
    } else {
        _levelController->SetSingleMode();
    }
}

} // namespace tarvelle
