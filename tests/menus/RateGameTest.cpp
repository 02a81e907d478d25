/*
 * Tests when the rating prompt appears after a win, what its three buttons do and what is
 * remembered between runs. Open starts a duel on a given level with a platform that records opened
 * addresses; a test then wins by skipping or plays the match out, lets game time pass and presses
 * a button. The win count and the answer live in the settings of the data folder, so RestartApp
 * can check that they outlast the engine. Waits are in game time, which the chosen game speed
 * stretches against frames.
 */
#include "match/Constants.h"
#include "menus/MenuTestSupport.h"
#include "menus/RateGameController.h"
#include "menus/RateGamePopup.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

class RateGameTest : public ::testing::Test {
protected:
    void Open(std::int32_t level, float gameSpeed = 1.5f) {
        match = std::make_unique<MatchFixture>();
        match->AddLevel(DuelLevel(level));
        // Gives PlayNextLevel a level to go to when a test moves on from 49.
        match->AddLevel(DuelLevel(50));
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = level;
        options.gameSpeed = gameSpeed;
        match->Start(options);
        match->engine->SetPlatform(std::make_unique<RecordingPlatform>(opened));
        // The popup is hidden until a win, so the search has to include inactive objects.
        popup = match->engine->FindObjectOfType<RateGamePopup>(true);
        ASSERT_NE(popup, nullptr);
        // Level 20 first explains its bonus, and a player closes that before playing.
        if (Widget(*match->engine, "Bonus Node Tutorial Panel").ActiveInHierarchy()) {
            Click(*match, "BonusTutorialCloseButton");
        }
    }
    // Ends the app's run and starts it again on the same data folder.
    void RestartApp(std::int32_t level) {
        // Destroys the scene along with the engine, which leaves the popup pointer dangling until
        // it is looked up again below. The recording platform went with the old engine and is not
        // installed again.
        match->engine.reset();
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = level;
        match->Start(options);
        popup = match->engine->FindObjectOfType<RateGamePopup>(true);
    }

    // One node of the duel sends huge units at the other until the match ends.
    void PlayUntilNodeFalls(std::int32_t attacker, std::int32_t defender) {
        match->Node(attacker).SetUnitsCount(40);
        match->Node(attacker).SetTarget(&match->Node(defender));
        match->Controller().PlayLevel();
        // Gives up after 60 seconds of game time, so a match that never ends fails the assertion
        // below instead of hanging the test.
        const double until = match->engine->GetTime().GameTime() + 60.0;
        while (match->Controller().GetGameState() != GameState::Ended &&
               match->engine->GetTime().GameTime() < until) {
            match->Step();
        }
        ASSERT_EQ(match->Controller().GetGameState(), GameState::Ended);
    }
    // Skipping counts as a win, as the stored win count shows, and spares the tests from playing
    // the match out.
    void SkipToWin() { match->Manager().SkipLevel(); }
    void WinAndWaitForThePrompt() {
        SkipToWin();
        // Just past the delay of 1.5 seconds between the win and the prompt.
        match->RunGameSeconds(1.6);
    }
    void Press(const char* button) { Click(*match, ButtonOn(popup->Object(), button)); }
    [[nodiscard]] bool PopupShown() const { return popup->Object().ActiveInHierarchy(); }
    [[nodiscard]] engine::Settings& Settings() const { return match->engine->GetSettings(); }
    // Asks only whether the key exists. Rating and declining both write it, while closing for
    // later does not.
    [[nodiscard]] bool Answered() const { return Settings().HasKey("RATE_PERFORMED_PREF"); }

    std::unique_ptr<MatchFixture> match;
    RateGamePopup* popup = nullptr;
    std::vector<std::string> opened;
};

TEST_F(RateGameTest, ThePromptFollowsWinsOfLevelTwentyAndEveryThirtiethAfter) {
    // The schedule is 20 + 30 * k, so 20, 50, 80 and 110 prompt. Their neighbours, such as 49 and
    // 51, catch a schedule that is off by one.
    const std::pair<std::int32_t, bool> cases[] = {{1, false},  {19, false}, {20, true},  {21, false},
                                                   {49, false}, {50, true},  {51, false}, {80, true},
                                                   {110, true}, {111, false}};
    for (const auto& [level, shown] : cases) {
        SCOPED_TRACE(level);
        Open(level);
        EXPECT_FALSE(PopupShown());
        WinAndWaitForThePrompt();
        EXPECT_EQ(PopupShown(), shown);
        // The win is counted on levels without a prompt too.
        EXPECT_EQ(Settings().GetInt("WIN_COUNT_PREF"), 1);
    }
}

TEST_F(RateGameTest, ThePromptComesOneAndAHalfSecondsOfGameTimeAfterTheWin) {
    Open(20, 3.0f);
    PlayUntilNodeFalls(0, 1);
    ASSERT_EQ(match->Controller().GetEndReason(), EndReason::Win);

    // 1.5 s of game time at speed 3.0 are half a real second: 30 frames of 1/60 s.
    match->Step(28);
    // At speed 3 the 28 frames make 1.4 seconds of game time, and the three that follow bring it
    // to 1.55.
    EXPECT_FALSE(PopupShown());
    match->Step(3);
    EXPECT_TRUE(PopupShown());
}

TEST_F(RateGameTest, LosingLevelTwentyCountsNoWinAndAsksNothing) {
    Open(20);
    PlayUntilNodeFalls(1, 0);
    ASSERT_EQ(match->Controller().GetEndReason(), EndReason::Fail);
    // Twice the prompt's delay, so a prompt that came late would be seen as well.
    match->RunGameSeconds(3.0);

    EXPECT_FALSE(PopupShown());
    // The fallback shows that the key was never written, not that a zero was stored.
    EXPECT_EQ(Settings().GetInt("WIN_COUNT_PREF", -1), -1);
    EXPECT_EQ(match->engine->FindObjectOfType<RateGameController>()->WinCount(), 0);
}

TEST_F(RateGameTest, EveryButtonIsInertForTwoSecondsOfGameTimeAfterThePromptAppears) {
    struct Case {
        const char* button;
        bool shownAfter;
        bool answered;
    };
    const Case cases[] = {
        {"RateButton", true, true}, {"NoRateButton", false, true}, {"RateLaterButton", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The list belongs to the fixture and outlives the matches, so an address from the
        // previous case would otherwise be counted here.
        opened.clear();
        Open(20);
        WinAndWaitForThePrompt();
        ASSERT_TRUE(PopupShown());

        // The prompt has been up for about 0.1 seconds by now, so this makes about 1.9. The press
        // takes two frames, 0.05 seconds at speed 1.5, and still falls within the two inert
        // seconds; the 0.2 seconds further down lead past them.
        match->RunGameSeconds(1.8);
        Press(c.button);
        EXPECT_TRUE(PopupShown());
        EXPECT_FALSE(Answered());
        EXPECT_TRUE(opened.empty());

        match->RunGameSeconds(0.2);
        ASSERT_TRUE(popup->IsUiEnabled());
        Press(c.button);
        EXPECT_EQ(PopupShown(), c.shownAfter);
        EXPECT_EQ(Answered(), c.answered);
        // Only rating gives both an answer and a popup that stays, so it alone expects one opened
        // address. Declining also answers, but opens nothing.
        EXPECT_EQ(opened.size(), c.answered && c.shownAfter ? 1u : 0u);
    }
}

TEST_F(RateGameTest, TheStorePageOpensAndThePopupGoesWhenTheGameHasFocusAgain) {
    Open(20);
    WinAndWaitForThePrompt();
    match->RunGameSeconds(2.1);

    Press("RateButton");
    EXPECT_EQ(opened, std::vector<std::string>{std::string(Constants::RateGameLinkGooglePlay)});
    // The answer is stored at the press, before the player comes back from the store page.
    EXPECT_EQ(Settings().GetInt("RATE_PERFORMED_PREF"), 1);
    match->engine->NotifyFocus(false);
    match->Step();
    EXPECT_TRUE(PopupShown());

    match->engine->NotifyFocus(true);
    // Checked without a frame in between: the popup closes within the focus notification itself.
    // Losing focus alone had left it open.
    EXPECT_FALSE(PopupShown());
    // Focus coming and going later touches nothing.
    match->engine->NotifyFocus(true);
    EXPECT_FALSE(PopupShown());
}

TEST_F(RateGameTest, ClosingAsksAgainAtTheNextScheduledLevelAndDecliningNeverAgain) {
    Open(20);
    WinAndWaitForThePrompt();
    match->RunGameSeconds(2.1);
    Press("RateLaterButton");
    ASSERT_FALSE(PopupShown());
    EXPECT_FALSE(Answered());

    // PlayNextLevel goes one up from the selected level, so selecting 49 leads to 50, the next
    // level on the schedule.
    match->Manager().SetSelectedLevel(49);
    match->Controller().PlayNextLevel();
    ASSERT_EQ(match->Manager().ActualLevel.Id, 50);
    WinAndWaitForThePrompt();
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Settings().GetInt("WIN_COUNT_PREF"), 2);
    match->RunGameSeconds(2.1);
    Press("NoRateButton");
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(Settings().GetInt("RATE_PERFORMED_PREF"), 1);

    // Level 80 is on the schedule, so only the answer stored by the earlier run can hold the
    // prompt back.
    RestartApp(80);
    WinAndWaitForThePrompt();
    EXPECT_FALSE(PopupShown());
    // The count went on from the stored one.
    EXPECT_EQ(Settings().GetInt("WIN_COUNT_PREF"), 3);
}

} // namespace
} // namespace tarvelle::testing
