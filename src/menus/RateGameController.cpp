/*
 * Listens to the match's state changes from Start until OnDestroy. A win is counted and stored at
 * once, then the current level number is checked against the schedule, and a prompt that is due
 * appears through a delayed routine. The win count plays no part in that decision.
 */
#include "menus/RateGameController.h"

#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "menus/RateGamePopup.h"
#include "profile/GameManager.h"

#include <stdexcept>
#include <string>

namespace tarvelle {

void RateGameController::Start() {
    // The period later divides in ShouldDisplayRateGamePanel, where zero would be undefined
    // behaviour, so a bad value stops here before anything is connected.
    if (_rateLaterPeriorLevelCount <= 0) {
        throw std::logic_error("The rate prompt's period must be a positive number of levels, not " +
                               std::to_string(_rateLaterPeriorLevelCount) + "; fix the scene.");
    }
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { OnGameStateChange(); });
    _winCount = LoadWinCount();
}

void RateGameController::OnDestroy() {
    _gameStateConnection.Disconnect();
}

void RateGameController::OnGameStateChange() {
    if (_levelController->GetGameState() != GameState::Ended ||
        _levelController->GetEndReason() != EndReason::Win) {
        return;
    }
    _winCount += 1;
    SaveWinCount();
    if (ShouldDisplayRateGamePanel()) {
        DisplayRateGamePanel();
    }
}

bool RateGameController::ShouldDisplayRateGamePanel() const {
    const engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(Constants::RatePerformedPref) && settings.GetInt(Constants::RatePerformedPref) > 0) {
        return false;
    }
    const std::int32_t levelsAfterFirst = GameManager::Require().ActualLevel.Id - _firstDisplayLevelNumber;
    if (levelsAfterFirst == 0) {
        return true;
    }
    // A negative difference can also divide evenly: with a first level of 40 and a period of 30,
    // level 10 gives -30, whose remainder is 0.
    if (levelsAfterFirst <= 0) {
        return false;
    }
    // With 20 and 30, level 50 leaves 30 % 30 = 0 and prompts; level 60 leaves 10 and does not.
    return levelsAfterFirst % _rateLaterPeriorLevelCount == 0;
}

std::int32_t RateGameController::LoadWinCount() const {
    return GetEngine().GetSettings().GetInt(Constants::WinCountPref, 0);
}

void RateGameController::SaveWinCount() {
    GetEngine().GetSettings().SetInt(Constants::WinCountPref, _winCount);
}

void RateGameController::DisplayRateGamePanel() {
    WaitThen(_popupDisplayDelaySeconds, [this] {
        if (_rateGamePopup != nullptr) {
            _rateGamePopup->Show(false);
        }
    });
}

} // namespace tarvelle
