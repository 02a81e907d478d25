// Runs the screens around a match: shows and hides the panels by the match controller's game state,
// turns the panels' buttons into calls of the match controller and passes the speed slider on.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Routines.h"
#include "match/Enums.h"

#include <vector>

namespace tarvelle::engine {
class AudioSource;
class Button;
class SceneObject;
class Slider;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class AIDifficultyManager;
class GameManagerBase;
class LevelControllerBase;
class ModalQueue;
class SkipLevelPanel;

class GameMenuController final : public engine::Component {
public:
    // Seconds of game time between the end of a match and its end panel.
    static constexpr float EndPanelDelaySeconds = 1.5f;
    // Seconds of game time a level button is held before it jumps to the first or last level.
    static constexpr float HoldToJumpSeconds = 2.5f;
    // Levels from which the speed slider shows on the init panel.
    static constexpr int SpeedSliderFromLevel = 10;
    // The scene BackToMenu loads: the game scene itself, so the level starts over at its init panel.
    static constexpr const char* MenuSceneName = "MenuScene";

    // ----- set when the scene is built
    LevelControllerBase* _levelController = nullptr;
    // Replaced by the live game manager once before the first frame.
    GameManagerBase* _gameManager = nullptr;
    engine::SceneObject* _initPanel = nullptr;
    engine::SceneObject* _ingameGui = nullptr;
    engine::SceneObject* _backToMenuPanel = nullptr;
    engine::SceneObject* _pauseInitFragmentPanel = nullptr;
    engine::SceneObject* _finishWinPanel = nullptr;
    engine::SceneObject* _finishFailPanel = nullptr;
    engine::SceneObject* _creditsPanel = nullptr;
    engine::SceneObject* _quitGamePanel = nullptr;
    engine::SceneObject* _networkNotReachablePanel = nullptr;
    std::vector<engine::Button*> _nextLevelBtns;
    std::vector<engine::Button*> _previousLevelBtns;
    std::vector<engine::Text*> _levelTexts;
    engine::Slider* _gameSpeedSlider = nullptr;
    SkipLevelPanel* _skipLevelPanel = nullptr;
    engine::SceneObject* _skipLevelButtonInitPanel = nullptr;
    AIDifficultyManager* _aiManager = nullptr;
    engine::AudioSource* _buttonClickSound = nullptr;
    // The game's own popups and the sign-in prompt; none in scenes without them.
    ModalQueue* _modals = nullptr;

    // ----- handlers bound to the panels
    void StartLevel();
    void ShowBackToMenuPanel();
    void HideBackToMenuPanel();
    void BackToMenu();
    void RestartLevel();
    void PlayNextLevel();
    void PlayNexLevelAfterWin();
    void PlayPreviousLevel();
    void PlayFirstLevel();
    void PlayLastLevel();
    void PreviousLevelPointerDown();
    void PreviousLevelPointerUp();
    void NextLevelPointerDown();
    void NextLevelPointerUp();
    void ChangeGameSpeed(int sliderIndex);
    void ShowOptions();
    void CloseOptions();
    void OpenQuitGamePanel();
    void CloseQuitGamePanel();
    void QuitGame();
    void ShowNetworkNotReachablePanel();
    void HideNetworkNotReachablePanel();
    void ShowSkipLevelPanel();
    void SignIntoPlayGames();
    void ShowLeaderboard();
    void ShowMoreGames();
    void ShowWebLink();
    void ShowMusicWebLink();
    void CloseGo(engine::SceneObject* go);
    void ShowLeaderboardCommingSoon();
    void PlayButtonClick();

    // ----- event handlers
    void ReactOnGameStateChange();
    void OnLevelChange();

    void InitGameSpeedSliders();
    void SetInitPanelGameSpeedSlider();
    void InitLevelSelectionPanel();
    [[nodiscard]] bool ShouldShowSkipButtonOnInitPanel() const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowEndPanelWithDelay();
    void ShowInitPanels(GameState state);
    void StartHold(void (GameMenuController::*jump)());
    void StopHold();

    engine::RoutineHandle _holdRoutine;
    engine::EventConnection _gameStateConnection;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
