/*
 * Plays through the main menu on a running match fixture: panels by game state, level stepping,
 * the speed slider, the back key, level skipping, options and the game service screens. Open
 * builds the scene and keeps a pointer to its menu controller; tests press real buttons where the
 * input path matters and call the controller where only the state behind it does. Waits are given
 * in game seconds, and presses that need the engine to react are followed by steps. The controller
 * belongs to the loaded scene, so a test that loads the scene again has to fetch it anew.
 */
#include "ai/AIDifficultyManager.h"
#include "engine/AudioSource.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "match/Constants.h"
#include "menus/GameMenuController.h"
#include "menus/MenuTestSupport.h"
#include "menus/OptionsController.h"
#include "services/AdServiceScript.h"
#include "services/local/LocalGameService.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

class GameMenuTest : public ::testing::Test {
protected:
    // Levels given here are duels of the test's own; any other comes from the packaged ones.
    void Open(std::int32_t level, std::int32_t unlocked, std::vector<std::int32_t> duels = {},
              std::vector<std::pair<std::string, int>> settings = {}) {
        // A new fixture for each call keeps one case of a loop from seeing the settings or level
        // of the case before.
        match = std::make_unique<MatchFixture>();
        for (const std::int32_t id : duels) {
            match->AddLevel(DuelLevel(id));
        }
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = unlocked;
        options.intSettings = std::move(settings);
        match->Start(options);
        menu = match->engine->FindObjectOfType<GameMenuController>();
        // Leaves only Open when it fails; the test that called it goes on with a null menu.
        ASSERT_NE(menu, nullptr);
    }

    [[nodiscard]] engine::SceneObject& W(std::string_view name) const { return Widget(*match->engine, name); }
    [[nodiscard]] bool Shown(std::string_view name) const { return W(name).ActiveInHierarchy(); }
    // Meant for widgets that carry a Button component, as the result of the lookup is used
    // directly.
    [[nodiscard]] bool Interactable(std::string_view name) const {
        return W(name).GetComponent<engine::Button>()->IsInteractable();
    }
    [[nodiscard]] GameState State() const { return match->Controller().GetGameState(); }
    [[nodiscard]] std::int32_t Level() const { return match->Controller().GetActualLevelId(); }
    void Press(std::string_view name) { Click(*match, name); }

    // Holds the pointer down on a widget for the given seconds of game time, then lets go over it.
    void Hold(std::string_view name, double gameSeconds) {
        // Taken once, before the press, so the release lands on the same point even if the layout
        // changes while the pointer is held.
        const engine::Vector2 at = MiddleOf(W(name));
        match->engine->GetInput().PressPointer(at);
        // This step lets the menu see the button go down before the hold time begins; the one
        // after the release delivers the letting go.
        match->Step();
        match->RunGameSeconds(gameSeconds);
        match->engine->GetInput().ReleasePointer(at);
        match->Step();
    }

    // One node of the duel sends huge units at the other until the match ends.
    void PlayUntilNodeFalls(std::int32_t attacker, std::int32_t defender) {
        match->Node(attacker).SetUnitsCount(40);
        // Units and target are set before the level starts, so the attack is under way from its
        // first moment.
        match->Node(attacker).SetTarget(&match->Node(defender));
        match->Controller().PlayLevel();
        // The limit of sixty game seconds keeps a match that never ends from hanging the test run;
        // the assertion below then reports it.
        const double until = match->engine->GetTime().GameTime() + 60.0;
        while (State() != GameState::Ended && match->engine->GetTime().GameTime() < until) {
            match->Step();
        }
        ASSERT_EQ(State(), GameState::Ended);
    }

    // The tests fill this by position, so the order of the fields is part of each expectation. The
    // fragment is the part shared by the init and pause panels, which is why it is expected with
    // both.
    struct Screen {
        bool init;
        bool ingame;
        bool pause;
        bool fragment;
        bool win;
        bool fail;
    };
    // Compares the whole set and not just the panel of interest, so a panel that failed to close
    // is noticed as well.
    void ExpectScreen(const Screen& expected) const {
        EXPECT_EQ(Shown("Init Panel"), expected.init);
        EXPECT_EQ(Shown("Ingame Gui"), expected.ingame);
        EXPECT_EQ(Shown("Pause Panel"), expected.pause);
        EXPECT_EQ(Shown("Pause Init Fragment"), expected.fragment);
        EXPECT_EQ(Shown("Win Panel"), expected.win);
        EXPECT_EQ(Shown("Fail Panel"), expected.fail);
    }

    std::unique_ptr<MatchFixture> match;
    // Points into the scene that match holds. It goes stale when Open runs again or when the scene
    // is loaded anew.
    GameMenuController* menu = nullptr;
};

TEST_F(GameMenuTest, ThePanelsFollowTheGameStateThroughAMatch) {
    Open(12, 12, {12});
    EXPECT_EQ(State(), GameState::Init);
    ExpectScreen({true, false, false, true, false, false});
    EXPECT_FALSE(Shown("Options Panel"));
    EXPECT_EQ(W("Level Number").GetComponent<engine::Text>()->text, "#12");

    Press("StartButton");
    EXPECT_EQ(State(), GameState::Started);
    // The shared fragment goes away during play and comes back with the pause panel below.
    ExpectScreen({false, true, false, false, false, false});

    Press("PauseButton");
    EXPECT_EQ(State(), GameState::Paused);
    ExpectScreen({false, false, true, true, false, false});

    Press("ResumeButton");
    EXPECT_EQ(State(), GameState::Started);
    ExpectScreen({false, true, false, false, false, false});

    Press("PauseButton");
    // A restart from the pause leads to Init and not straight into play: the player has to press
    // start again.
    Press("RestartButton");
    EXPECT_EQ(State(), GameState::Init);
    ExpectScreen({true, false, false, true, false, false});
}

TEST_F(GameMenuTest, TheEndPanelFollowsOneAndAHalfSecondsOfGameTimeAfterTheEnd) {
    struct Case {
        bool win;
        const char* panel;
        const char* other;
    };
    // The win comes from skipping the running level, the loss from the computer's node 1
    // overrunning node 0, so both ways into the end state are covered.
    for (const Case& c : {Case{true, "Win Panel", "Fail Panel"}, Case{false, "Fail Panel", "Win Panel"}}) {
        SCOPED_TRACE(c.panel);
        Open(12, 12, {12});
        if (c.win) {
            match->Controller().PlayLevel();
            match->Manager().SkipLevel();
        } else {
            PlayUntilNodeFalls(1, 0);
        }
        ASSERT_EQ(State(), GameState::Ended);
        ASSERT_EQ(match->Controller().GetEndReason(), c.win ? EndReason::Win : EndReason::Fail);
        // Right after the end no panel is up at all: the in-game display has gone and the result
        // is still waiting.
        ExpectScreen({false, false, false, false, false, false});
        // 1.4 seconds lie just under the delay of 1.5, and the further 0.15 makes 1.55, just over
        // it.
        match->RunGameSeconds(1.4);
        EXPECT_FALSE(Shown(c.panel));
        match->RunGameSeconds(0.15);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_FALSE(Shown(c.other));
    }
}

TEST_F(GameMenuTest, TheWinPanelLeadsToTheNextLevelAndTheFailPanelRestarts) {
    // Only 12 is unlocked, so the step to 13 also depends on the win having unlocked it. Level 13
    // is given as a duel so that it can be lost the same way below.
    Open(12, 12, {12, 13});
    match->Controller().PlayLevel();
    match->Manager().SkipLevel();
    // Just past the 1.5 second delay; before that the button of the win panel could not be
    // pressed.
    match->RunGameSeconds(1.6);
    Press("WinNextLevelButton");
    EXPECT_EQ(Level(), 13);
    EXPECT_EQ(State(), GameState::Init);
    ExpectScreen({true, false, false, true, false, false});

    PlayUntilNodeFalls(1, 0);
    match->RunGameSeconds(1.6);
    ASSERT_TRUE(Shown("Fail Panel"));
    // A restart after a loss stays on 13, whereas the win panel moved the level on.
    Press("FailRestartButton");
    EXPECT_EQ(Level(), 13);
    EXPECT_EQ(State(), GameState::Init);
    ExpectScreen({true, false, false, true, false, false});
}

TEST_F(GameMenuTest, SkippingALostLevelFromTheFailPanelTurnsItIntoTheWinPanel) {
    Open(12, 12, {12, 13});
    PlayUntilNodeFalls(1, 0);
    match->RunGameSeconds(1.6);
    ASSERT_TRUE(Shown("Fail Panel"));
    Press("FailSkipLevelButton");
    ASSERT_TRUE(Shown("SkipLevelPanel"));
    // Spends a skip charge, which a fresh game evidently has. The end reason changes from Fail to
    // Win at once, while the match remains ended.
    Press("UseChargeButton");
    EXPECT_FALSE(Shown("SkipLevelPanel"));
    EXPECT_EQ(match->Controller().GetEndReason(), EndReason::Win);
    // The win panel waits out its own delay again, so a second pause is needed before it replaces
    // the fail panel.
    match->RunGameSeconds(1.6);
    EXPECT_TRUE(Shown("Win Panel"));
    EXPECT_FALSE(Shown("Fail Panel"));
    EXPECT_EQ(match->Manager().UnlockedMaxLevel(), 13);
}

TEST_F(GameMenuTest, TheSpeedSliderShowsInTheInitPanelFromLevelTenAndAlwaysOnceStarted) {
    struct Case {
        std::int32_t level;
        bool inInit;
    };
    // 9 and 10 stand on either side of the threshold.
    for (const Case& c : {Case{5, false}, Case{9, false}, Case{10, true}, Case{12, true}}) {
        SCOPED_TRACE(c.level);
        Open(c.level, c.level, {c.level});
        EXPECT_EQ(Shown("SpeedSlider"), c.inInit);
        menu->StartLevel();
        // Checks the slider's own flag, since the fragment around it is closed during play and
        // Shown would be false whatever the flag says. For level 5 this is the moment at which the
        // slider is switched on.
        EXPECT_TRUE(W("SpeedSlider").ActiveSelf());
        menu->ShowBackToMenuPanel();
        EXPECT_TRUE(Shown("SpeedSlider")) << "the pause panel shows the fragment with the slider";
    }
}

TEST_F(GameMenuTest, TheSpeedSliderSpansTheGameSpeedsAndSetsTheGameSpeed) {
    Open(12, 12, {12});
    auto& slider = *W("SpeedSlider").GetComponent<engine::Slider>();
    // The limits and the starting value are the range of game speeds, so the slider's value can be
    // used as the time scale without conversion.
    EXPECT_FLOAT_EQ(slider.MinValue(), 0.75f);
    EXPECT_FLOAT_EQ(slider.MaxValue(), 3.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 1.5f);
    EXPECT_FLOAT_EQ(match->engine->GetTime().timeScale, 1.5f) << "starting the menu leaves the speed alone";
    EXPECT_EQ(W("SpeedValueLabel").GetComponent<engine::Text>()->text, "Speed 1.5x");

    // A drag from the middle of the slider past its right end picks the fastest speed.
    const engine::Rect rect = W("SpeedSlider").GetComponent<engine::RectTransform>()->ScreenRect();
    match->engine->GetInput().PressPointer(rect.Center());
    match->Step();
    // Forty pixels past the right end at mid height. The value has to stop at 3.0 there, and the
    // slider has to keep following a pointer that has left it.
    const engine::Vector2 beyond{rect.x + rect.width + 40.0f, rect.y + rect.height * 0.5f};
    match->engine->GetInput().MovePointer(beyond);
    match->Step();
    match->engine->GetInput().ReleasePointer(beyond);
    match->Step();
    EXPECT_FLOAT_EQ(match->engine->GetTime().timeScale, 3.0f);
    // The speed is saved during the drag, not just applied to the running clock.
    EXPECT_FLOAT_EQ(match->engine->GetSettings().GetFloat("GAME_SPEED_PREF", 0.0f), 3.0f);
    // Whole speeds are written without decimals: 3x here, against 1.5x before.
    EXPECT_EQ(W("SpeedValueLabel").GetComponent<engine::Text>()->text, "Speed 3x");
    EXPECT_EQ(State(), GameState::Init) << "a drag on the slider does not start the match";
}

TEST_F(GameMenuTest, OnTheFirstLevelOnlyThePreviousButtonIsInteractableAndNeitherChangesTheLevel) {
    // Level 1 is both the first and the last unlocked level, so both directions end here. Next is
    // disabled for that reason, while previous accepts the press and stays on 1.
    Open(1, 1, {1});
    EXPECT_FALSE(Interactable("InitNextLevelButton"));
    EXPECT_TRUE(Interactable("InitPreviousLevelButton"));
    Press("InitPreviousLevelButton");
    EXPECT_EQ(Level(), 1);
    Press("InitNextLevelButton");
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(W("Level Number").GetComponent<engine::Text>()->text, "#1");
}

TEST_F(GameMenuTest, AShortPressStepsOneLevelAndAHoldOfTwoAndAHalfSecondsJumpsToTheEnd) {
    struct Case {
        const char* button;
        std::int32_t from;
        double holdSeconds;
        std::int32_t to;
    };
    // With twenty levels unlocked, holding next for 2.5 seconds jumps from 3 to 20, the last
    // unlocked level, while 2.0 counts as a plain press and gives 4. Previous mirrors this: from 7
    // to 1, or to 6.
    const Case cases[] = {
        {"InitNextLevelButton", 3, 2.5, 20},
        {"InitNextLevelButton", 3, 2.0, 4},
        {"InitPreviousLevelButton", 7, 2.5, 1},
        {"InitPreviousLevelButton", 7, 2.0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " held " + std::to_string(c.holdSeconds));
        // No duels are given, so the packaged levels are used; the jump to either end needs real
        // levels there.
        Open(c.from, 20);
        Hold(c.button, c.holdSeconds);
        EXPECT_EQ(Level(), c.to);
        EXPECT_EQ(State(), GameState::Init);
        // The number on the panel is checked along with the controller's level, as a jump could
        // change one without the other.
        EXPECT_EQ(W("Level Number").GetComponent<engine::Text>()->text, "#" + std::to_string(c.to));
        // Nothing is left running that could jump later.
        match->RunGameSeconds(3.0);
        EXPECT_EQ(Level(), c.to);
    }
    // At the last unlocked level the next-level button no longer acts.
    EXPECT_TRUE(Interactable("InitPreviousLevelButton"));
    Open(20, 20);
    EXPECT_FALSE(Interactable("InitNextLevelButton"));
}

TEST_F(GameMenuTest, TheBackKeyPausesARunningMatchAndAsksToQuit) {
    struct Case {
        bool started;
        GameState after;
    };
    // Only a running match is paused by the key; one that has not started stays in Init. The
    // question appears in both cases.
    for (const Case& c : {Case{true, GameState::Paused}, Case{false, GameState::Init}}) {
        SCOPED_TRACE(c.started);
        Open(12, 12, {12});
        if (c.started) {
            menu->StartLevel();
        }
        EXPECT_FALSE(Shown("Quit Game Panel"));
        match->engine->GetInput().PressBackKey();
        match->Step();
        EXPECT_EQ(State(), c.after);
        EXPECT_TRUE(Shown("Quit Game Panel"));

        Press("QuitNoButton");
        EXPECT_FALSE(Shown("Quit Game Panel"));
        EXPECT_FALSE(match->engine->GetPlatform().QuitRequested());
        // Asks a second time after a No, which shows that declining does not use up the back key.
        match->engine->GetInput().PressBackKey();
        match->Step();
        Press("QuitYesButton");
        // The platform just records the request, so the test goes on running after the quit.
        EXPECT_TRUE(match->engine->GetPlatform().QuitRequested());
    }
}

TEST_F(GameMenuTest, TheInitPanelsSkipButtonNeedsALevelPastTenFourRestartsAndAReadyVideo) {
    // 10 and 11 surround the threshold. 11 comes last on purpose: the presses after the loop work
    // on the scene that it leaves behind.
    for (const std::int32_t level : {1, 5, 10, 11}) {
        SCOPED_TRACE(level);
        Open(level, level, {level});
        // The video gets ready a moment after the ad service starts.
        match->RunGameSeconds(1.5);
        ASSERT_TRUE(AdServiceScript::Instance()->IsSkipLevelAdReady());
        // The video is ready but nothing has been restarted yet, so the button is missing even on
        // level 11.
        EXPECT_FALSE(Shown("InitSkipLevelButton"));
        // Six restarts are more than the four required. The assertion below confirms the counter,
        // so that a hidden button on levels 1 to 10 is down to the level alone.
        for (int restart = 0; restart < 6; ++restart) {
            menu->RestartLevel();
            match->Step();
        }
        ASSERT_GE(match->engine->FindObjectOfType<AIDifficultyManager>()->GetRestartCount(), 4);
        EXPECT_EQ(Shown("InitSkipLevelButton"), level > 10);
        EXPECT_EQ(menu->ShouldShowSkipButtonOnInitPanel(), level > 10);
    }
    Press("InitSkipLevelButton");
    EXPECT_TRUE(Shown("SkipLevelPanel"));
}

TEST_F(GameMenuTest, BackToMenuLoadsTheSceneAgainAtTheInitPanelWithTheSameGameManager) {
    Open(12, 12, {12});
    // Kept for comparison: the manager has to outlive the scene, as it carries the selected level
    // across.
    GameManager* const manager = GameManager::Instance();
    menu->StartLevel();
    Press("PauseButton");
    Press("BackToMenuButton");
    // Loading the scene again is not finished within the press, so the new controller can be
    // looked up only after these steps.
    match->Step(2);

    auto* fresh = match->engine->FindObjectOfType<GameMenuController>();
    ASSERT_NE(fresh, nullptr);
    // The search includes inactive objects, so a count of one means the old menu is gone and not
    // merely hidden.
    EXPECT_EQ(match->engine->FindObjectsOfType<GameMenuController>(true).size(), 1u);
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(match->engine->ActiveSceneName(), "MenuScene");
    // The old pointer referred to the scene that was replaced.
    menu = fresh;
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(Level(), 12);
    ExpectScreen({true, false, false, true, false, false});
    // The new scene's buttons work.
    Press("StartButton");
    EXPECT_EQ(State(), GameState::Started);
}

TEST_F(GameMenuTest, ButtonsClickAndTheOptionsScreenOpensItsLinks) {
    std::vector<std::string> opened;
    Open(12, 12, {12});
    // The replacement writes each link to the vector in the order pressed, so nothing is really
    // opened and the order can be compared below.
    match->engine->SetPlatform(std::make_unique<RecordingPlatform>(opened));
    auto* click = menu->_buttonClickSound;
    ASSERT_NE(click, nullptr);
    // Silent before the press, so the sound playing afterwards must come from the button.
    EXPECT_FALSE(click->IsPlaying());
    Press("OptionsButton");
    EXPECT_TRUE(Shown("Options Panel"));
    EXPECT_TRUE(click->IsPlaying());

    for (const char* link : {"WebsiteButton", "MusicCreditButton", "MoreGamesButton"}) {
        Press(link);
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{std::string(Constants::WebLink), std::string(Constants::MusicWebLink),
                                        std::string(Constants::MoreGamesLink)}));
    // The question opens above the options screen, which is still there after No and has to be
    // closed by itself.
    Press("QuitButton");
    EXPECT_TRUE(Shown("Quit Game Panel"));
    Press("QuitNoButton");
    Press("OptionsCloseButton");
    EXPECT_FALSE(Shown("Options Panel"));
}

TEST_F(GameMenuTest, TheSoundButtonsShowTheStoredMuteAndSwitchIt) {
    // The mute is stored before the start, so the menu has to read it and not assume sound. The
    // visible button names the action it offers: while muted, that is Unmute.
    Open(12, 12, {12}, {{"SOUND_MUTED_PREF", 1}});
    menu->ShowOptions();
    match->Step();
    EXPECT_TRUE(Shown("UnmuteButton"));
    EXPECT_FALSE(Shown("MuteButton"));

    Press("UnmuteButton");
    EXPECT_FALSE(GameManager::Require().SoundMuted);
    EXPECT_TRUE(Shown("MuteButton"));
    EXPECT_FALSE(Shown("UnmuteButton"));

    Press("MuteButton");
    EXPECT_TRUE(GameManager::Require().SoundMuted);
    // The switch is written back to the settings too, so the choice holds for the next start.
    EXPECT_EQ(match->engine->GetSettings().GetInt("SOUND_MUTED_PREF", 0), 1);
    EXPECT_TRUE(Shown("UnmuteButton"));
    EXPECT_FALSE(Shown("MuteButton"));
}

TEST_F(GameMenuTest, TheAchievementsAndLeaderboardButtonsAskTheGameServiceToSignInFirst) {
    Open(12, 12, {12});
    menu->ShowOptions();
    Press("AchievementsButton");
    // Nobody is signed in yet, so the prompt comes up instead of the screen asked for.
    match->Step(2);
    EXPECT_TRUE(Shown("Sign-in Prompt"));
    Press("SignInAcceptButton");
    // The original request is carried on after signing in: the achievements appear without a
    // second press.
    match->Step(3);
    EXPECT_TRUE(Shown("Achievements Screen"));
    Press("AchievementsCloseButton");
    // Now signed in, so the leaderboard opens directly, with no prompt in between.
    Press("LeaderboardButton");
    match->Step(3);
    EXPECT_TRUE(Shown("Leaderboard Screen"));
}

TEST_F(GameMenuTest, TheSavesButtonSignsInAndListsTheSavedGamesInTheScreensRows) {
    Open(12, 12, {12});
    auto* service = match->engine->FindObjectOfType<LocalGameService>();
    ASSERT_NE(service, nullptr);
    // The account is filled before the screen asks for it. Indexing creates the second entry with
    // an empty description, to cover the label without one.
    service->EditAccount([](LocalGameAccount& account) {
        account.SavedGames["alpha"].Description = "level 9";
        account.SavedGames["beta"];
    });
    menu->ShowOptions();
    Press("SavedGamesButton");
    match->Step(2);
    ASSERT_TRUE(Shown("Sign-in Prompt"));
    Press("SignInAcceptButton");
    match->Step(3);
    ASSERT_TRUE(Shown("Saved Games Screen"));

    // Reads the text of the button's child named Label; rows are counted from 0.
    auto label = [this](int row) {
        return W("SavedGameButton" + std::to_string(row))
            .FindChild("Label")
            ->GetComponent<engine::Text>()
            ->text;
    };
    // Two saved games fill rows 0 and 1, and the next row stays hidden. A description is joined to
    // the name with a dash, which is left out when there is none.
    EXPECT_TRUE(Shown("Saved Game Row 0"));
    EXPECT_TRUE(Shown("Saved Game Row 1"));
    EXPECT_FALSE(Shown("Saved Game Row 2"));
    EXPECT_EQ(label(0), "alpha - level 9");
    EXPECT_EQ(label(1), "beta");
    EXPECT_TRUE(Shown("DeleteSavedGameButton0"));

    // The rows are filled anew after a deletion: beta moves up from row 1 to row 0 and the last
    // row closes. A row number therefore does not stay with one saved game.
    Press("DeleteSavedGameButton0");
    EXPECT_EQ(label(0), "beta");
    EXPECT_FALSE(Shown("Saved Game Row 1"));
    // Choosing a saved game closes the screen, a little later than the press, hence the steps.
    Press("SavedGameButton0");
    match->Step(2);
    EXPECT_FALSE(Shown("Saved Games Screen"));
}

} // namespace
} // namespace tarvelle::testing
