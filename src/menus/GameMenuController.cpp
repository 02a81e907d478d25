/*
 * Links the match controller's events and the panels' buttons. Start takes the live game manager,
 * sets the panels to the current state and connects to state and level changes; from then on
 * ReactOnGameStateChange and OnLevelChange refresh what depends on them. Most button handlers only
 * forward a call or switch a panel, and the panels that depend on the state follow from the event.
 * Update adds what no event reports: the sign-in prompt coming or going, and the back key. Holding
 * a level button runs a timed routine that a release or a click cancels.
 */
#include "menus/GameMenuController.h"

#include "ai/AIDifficultyManager.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "match/Constants.h"
#include "match/LevelControllerBase.h"
#include "menus/ModalQueue.h"
#include "menus/SkipLevelPanel.h"
#include "profile/GameManager.h"
#include "services/AdServiceScript.h"
#include "services/GpgsAuthenticator.h"

#include <string>

namespace tarvelle {

namespace {

// Panels are optional: a scene that leaves a pointer null just goes without that panel.
void SetShown(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

} // namespace

void GameMenuController::Start() {
    // Comes before the slider and level panel setup below, since both can use the manager: a moved
    // slider calls SetGameSpeed and the level buttons read the selected level.
    _gameManager = GameManager::Instance();
    // A match may already run (a replay starts it in its first frame): the panels follow the state.
    const GameState state = _levelController->GetGameState();
    SetShown(_initPanel, state == GameState::Init);
    SetShown(_pauseInitFragmentPanel, state == GameState::Init || state == GameState::Paused);
    // The callbacks capture this, so OnDestroy has to disconnect them before the component is
    // gone.
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
    InitGameSpeedSliders();
    SetInitPanelGameSpeedSlider();
    SetShown(_creditsPanel, false);
    SetShown(_ingameGui, state == GameState::Started);
    InitLevelSelectionPanel();
    for (engine::Button* button : Object().GetComponentsInChildren<engine::Button>(true)) {
        const std::string& name = button->Object().name;
        // Buttons on objects with these two names get no click sound here.
        if (name != "PausePanel" && name != "InitPanel") {
            button->onClick.Add([this] { PlayButtonClick(); });
        }
    }
}

void GameMenuController::OnDestroy() {
    _gameStateConnection.Disconnect();
    _levelChangeConnection.Disconnect();
}

void GameMenuController::Update() {
    // The prompt can open or close without a change of game state, so during Init the panels are
    // checked again in every frame.
    if (_modals != nullptr && _levelController->GetGameState() == GameState::Init) {
        ShowInitPanels(GameState::Init);
    }
    if (!GetEngine().GetInput().BackKeyDown()) {
        return;
    }
    // Only a running match is paused; the quit question below opens in any state.
    if (_levelController->GetGameState() == GameState::Started) {
        _levelController->PauseGame();
    }
    SetShown(_quitGamePanel, true);
}

// ----- handlers

void GameMenuController::StartLevel() {
    _levelController->PlayLevel();
}

void GameMenuController::ShowBackToMenuPanel() {
    SetShown(_backToMenuPanel, true);
    _levelController->PauseGame();
}

void GameMenuController::HideBackToMenuPanel() {
    SetShown(_backToMenuPanel, false);
    _levelController->ContinueGame();
}

void GameMenuController::BackToMenu() {
    GetEngine().LoadScene(MenuSceneName);
}

void GameMenuController::RestartLevel() {
    _levelController->RestartLevel();
    SetShown(_backToMenuPanel, false);
    SetShown(_finishWinPanel, false);
    SetShown(_finishFailPanel, false);
}

void GameMenuController::PlayNextLevel() {
    // A click also ends a pending hold, so the jump to the last level does not follow the single
    // step.
    StopHold();
    _levelController->PlayNextLevel();
}

void GameMenuController::PlayNexLevelAfterWin() {
    _levelController->PlayNextLevel();
}

void GameMenuController::PlayPreviousLevel() {
    StopHold();
    _levelController->PlayPreviousLevel();
}

void GameMenuController::PlayFirstLevel() {
    _levelController->PlayFirstLevel();
}

void GameMenuController::PlayLastLevel() {
    _levelController->PlayLastLevel();
}

void GameMenuController::PreviousLevelPointerDown() {
    StartHold(&GameMenuController::PlayFirstLevel);
}

void GameMenuController::PreviousLevelPointerUp() {
    StopHold();
}

void GameMenuController::NextLevelPointerDown() {
    StartHold(&GameMenuController::PlayLastLevel);
}

void GameMenuController::NextLevelPointerUp() {
    StopHold();
}

void GameMenuController::ChangeGameSpeed(int /*sliderIndex*/) {
    // There is one slider, so its value is read directly and the index passed in plays no part.
    _gameManager->SetGameSpeed(_gameSpeedSlider->Value());
}

void GameMenuController::ShowOptions() {
    SetShown(_creditsPanel, true);
}

void GameMenuController::CloseOptions() {
    SetShown(_creditsPanel, false);
}

void GameMenuController::OpenQuitGamePanel() {
    SetShown(_quitGamePanel, true);
}

void GameMenuController::CloseQuitGamePanel() {
    SetShown(_quitGamePanel, false);
}

void GameMenuController::QuitGame() {
    GetEngine().GetPlatform().Quit();
}

void GameMenuController::ShowNetworkNotReachablePanel() {
    SetShown(_networkNotReachablePanel, true);
}

void GameMenuController::HideNetworkNotReachablePanel() {
    SetShown(_networkNotReachablePanel, false);
}

void GameMenuController::ShowSkipLevelPanel() {
    _skipLevelPanel->Activate(true);
}

void GameMenuController::SignIntoPlayGames() {
    GpgsAuthenticator::Instance()->ShowAchievements();
}

void GameMenuController::ShowLeaderboard() {
    GpgsAuthenticator::Instance()->ShowLeaderboardsUI();
}

void GameMenuController::ShowMoreGames() {
    GetEngine().GetPlatform().OpenUrl(Constants::MoreGamesLink);
}

void GameMenuController::ShowWebLink() {
    GetEngine().GetPlatform().OpenUrl(Constants::WebLink);
}

void GameMenuController::ShowMusicWebLink() {
    GetEngine().GetPlatform().OpenUrl(Constants::MusicWebLink);
}

void GameMenuController::CloseGo(engine::SceneObject* go) {
    SetShown(go, false);
}

void GameMenuController::ShowLeaderboardCommingSoon() {}

void GameMenuController::PlayButtonClick() {
    if (_buttonClickSound != nullptr) {
        _buttonClickSound->Play();
    }
}

// ----- panels by state and level

void GameMenuController::ReactOnGameStateChange() {
    const GameState state = _levelController->GetGameState();
    // Entering Ended only starts the delay; any other state takes both end panels down at once.
    if (state == GameState::Ended) {
        ShowEndPanelWithDelay();
    } else {
        SetShown(_finishWinPanel, false);
        SetShown(_finishFailPanel, false);
    }
    SetInitPanelGameSpeedSlider();
    SetShown(_ingameGui, state == GameState::Started);
    SetShown(_backToMenuPanel, state == GameState::Paused);
    SetShown(_skipLevelButtonInitPanel, ShouldShowSkipButtonOnInitPanel());
    ShowInitPanels(state);
}

void GameMenuController::ShowInitPanels(GameState state) {
    // The game service's sign-in prompt comes before the level's screen, not over its Play button.
    const bool promptFirst = _modals != nullptr && _modals->IsShowing(ModalQueue::Kind::SignInPrompt);
    // With the prompt up during Init both panels stay hidden; once it closes, both appear. In
    // Paused only the shared fragment shows, whether or not the prompt is up.
    const bool init = state == GameState::Init && !promptFirst;
    // Compared first because Update calls this in every frame of Init, and SetActive should run
    // only on a real change.
    if (_initPanel != nullptr && _initPanel->ActiveSelf() != init) {
        _initPanel->SetActive(init);
    }
    const bool fragment = init || state == GameState::Paused;
    if (_pauseInitFragmentPanel != nullptr && _pauseInitFragmentPanel->ActiveSelf() != fragment) {
        _pauseInitFragmentPanel->SetActive(fragment);
    }
}

void GameMenuController::OnLevelChange() {
    SetInitPanelGameSpeedSlider();
    InitLevelSelectionPanel();
    SetShown(_skipLevelButtonInitPanel, ShouldShowSkipButtonOnInitPanel());
}

void GameMenuController::ShowEndPanelWithDelay() {
    WaitThen(EndPanelDelaySeconds, [this] {
        // Read when the wait is over: a skipped level may have changed it meanwhile.
        const EndReason reason = _levelController->GetEndReason();
        // Each panel is set by its own test, so a reason that is neither Fail nor Win leaves both
        // hidden.
        SetShown(_finishFailPanel, reason == EndReason::Fail);
        SetShown(_finishWinPanel, reason == EndReason::Win);
    });
}

void GameMenuController::InitGameSpeedSliders() {
    // Read first: narrowing the range may move the value, which reaches ChangeGameSpeed.
    const float speed = GetEngine().GetTime().timeScale;
    _gameSpeedSlider->SetMinValue(Constants::MinGameSpeed);
    _gameSpeedSlider->SetMaxValue(Constants::MaxGameSpeed);
    // Puts back the speed read above once both limits stand, in case setting them moved the value.
    _gameSpeedSlider->SetValue(speed);
}

void GameMenuController::SetInitPanelGameSpeedSlider() {
    // Hidden only on the init panel of early levels: on level 9 it is missing in Init but appears
    // once the match starts, while on level 10 it is there from the beginning.
    const bool shown = _levelController->GetGameState() != GameState::Init ||
                       _levelController->GetActualLevelId() >= SpeedSliderFromLevel;
    _gameSpeedSlider->Object().SetActive(shown);
}

void GameMenuController::InitLevelSelectionPanel() {
    // Level numbers start at 0. With level 7 selected and 7 the highest unlocked, next is disabled
    // and previous enabled; with 0 selected, previous is disabled.
    const std::int32_t selected = _gameManager->SelectedLevel();
    for (engine::Button* button : _nextLevelBtns) {
        button->interactable = selected < _gameManager->UnlockedMaxLevel();
    }
    for (engine::Button* button : _previousLevelBtns) {
        button->interactable = selected > 0;
    }
    const std::string label = "#" + std::to_string(selected);
    for (engine::Text* text : _levelTexts) {
        text->text = label;
    }
}

bool GameMenuController::ShouldShowSkipButtonOnInitPanel() const {
    const GameManager* manager = GameManager::Instance();
    const AdServiceScript* ads = AdServiceScript::Instance();
    // Every condition must hold: level 11 with four restarts and an ad ready shows the button,
    // while level 10 or a third restart does not. The null tests stand before the calls they
    // guard, so a missing service simply hides the button.
    return manager != nullptr && manager->ActualLevel.Id > 10 && _aiManager != nullptr &&
           _aiManager->GetRestartCount() >= 4 && ads != nullptr && ads->IsSkipLevelAdReady();
}

// ----- hold to jump

void GameMenuController::StartHold(void (GameMenuController::*jump)()) {
    // Ends an earlier hold before its handle is overwritten; otherwise that routine could no
    // longer be stopped and would still jump.
    StopHold();
    _holdRoutine = WaitThen(HoldToJumpSeconds, [this, jump] {
        // Cleared before the jump, so the pointer release that follows finds no routine to stop.
        _holdRoutine = {};
        (this->*jump)();
    });
}

void GameMenuController::StopHold() {
    // A release after one second stops the wait before its 2.5 seconds are over; with no hold
    // pending this does nothing.
    if (_holdRoutine.IsSet()) {
        StopRoutine(_holdRoutine);
    }
}

} // namespace tarvelle
