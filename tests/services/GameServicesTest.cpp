// Sign-in, the mastery achievements and the leaderboard score through the game scene's components.
#include "services/GPGSIds.h"
#include "services/GpgsAuthenticator.h"
#include "services/PlayGamesScript.h"
#include "services/ServiceFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarvelle {
namespace {

using testing::CountLines;
using testing::FirstLine;
using testing::ServiceFixture;

// These tests step the game scene frame by frame and check what sign-in, achievements and scores
// leave in the local service's account. The authenticator and PlayGamesScript make the requests,
// and the answers arrive in later frames, so a test calls, steps the match and only then looks at
// the account, the prompt or the log. An account that should exist beforehand is preset before
// fixture.Start; otherwise the test signs in through the prompt. Where the order of requests
// matters it is read from the captured log, since the account shows only the end result.
const std::string Board(GPGSIds::leaderboard_top_level_unlocked);

class GameServicesTest : public ::testing::Test {
protected:
    // Like PlayGames() below, this dereferences what it finds without a check, so the tests call
    // fixture.Start first.
    GpgsAuthenticator& Authenticator() const { return *GpgsAuthenticator::Instance(); }
    PlayGamesScript& PlayGames() const {
        return *fixture.match.engine->FindObjectOfType<PlayGamesScript>(true);
    }
    LocalGameService& Service() const { return fixture.Service(); }

    // Has to come before fixture.Start, so that the scene finds the account already signed in when
    // it starts.
    void SignedInAccount() {
        fixture.PresetAccount([](LocalGameAccount& account) { account.SignedIn = true; });
    }

    // Declared before the fixture, so it is created first and destroyed last and covers all that
    // the fixture logs.
    engine::ScopedLogCapture log;
    ServiceFixture fixture;
};

TEST_F(GameServicesTest, SignsInAtStartOnlyPastThePackagedLevels) {
    struct Case {
        std::int32_t unlocked;
        bool prompts;
    };
    // 50 and 51 are the two sides of the limit: with 50 levels unlocked the scene starts without
    // asking, with 51 it brings up the prompt. Each case gets its own fixture, so no sign-in state
    // carries over.
    for (const Case c : {Case{50, false}, Case{51, true}}) {
        ServiceFixture one;
        one.Start(5, c.unlocked);
        // StepUntil returns whether the condition came true, so for 50 it has to run out of frames
        // and return false.
        EXPECT_EQ(one.StepUntil([&] { return one.Service().IsSignInPromptShowing(); }), c.prompts)
            << "unlocked " << c.unlocked;
        EXPECT_FALSE(one.Service().IsAuthenticated());
    }
}

TEST_F(GameServicesTest, AtMostOnceDoesNotPromptAgainAfterADeclineInTheSameRun) {
    // With 51 unlocked the scene prompts on its own at the start, and that uses up the one prompt
    // CanPromptOnce allows in a run.
    fixture.Start(5, 51);
    ASSERT_TRUE(fixture.StepUntil([&] { return Service().IsSignInPromptShowing(); }));
    Service().DeclineSignIn();
    fixture.match.Step(2);

    // Stays empty until the fail callback runs, which keeps "not answered" apart from "answered
    // with a failure".
    std::optional<SignInStatus> failed;
    bool succeeded = false;
    Authenticator().SignIn(
        SignInInteractivity::CanPromptOnce, [&] { succeeded = true; },
        [&](SignInStatus status) { failed = status; });
    fixture.match.Step(3);
    EXPECT_FALSE(Service().IsSignInPromptShowing());
    ASSERT_TRUE(failed.has_value());
    EXPECT_NE(*failed, SignInStatus::Success);
    EXPECT_FALSE(succeeded);

    // Asking from the menu may prompt every time.
    Authenticator().SignIn([&] { succeeded = true; });
    ASSERT_TRUE(fixture.StepUntil([&] { return Service().IsSignInPromptShowing(); }));
    Service().AcceptSignIn();
    EXPECT_FALSE(succeeded) << "the answer must come in a later frame";
    fixture.match.Step(2);
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(Service().IsAuthenticated());
}

TEST_F(GameServicesTest, ASignedInAccountSignsInAtStartWithoutAPromptAndPostsItsProgress) {
    SignedInAccount();
    // 151 is past the 101 that the first mastery needs but not far enough for the second, hence
    // one achievement at 100 percent. The score posted is the unlocked level itself, 151.
    fixture.Start(5, 151);
    fixture.match.Step(5);
    EXPECT_FALSE(Service().IsSignInPromptShowing());
    EXPECT_EQ(Service().Account().Scores.at(Board), 151);
    EXPECT_EQ(
        Service().Account().Achievements.at(std::string(GPGSIds::achievement_tarvelle_mastery_i)).Percent,
        100.0);
    EXPECT_EQ(Service().Account().Achievements.size(), 1u);
}

TEST_F(GameServicesTest, MasteryAchievementsFollowTheCompletedLevels) {
    SignedInAccount();
    fixture.Start(5, 5);
    fixture.match.Step(3);
    // In the order they are earned, because the loop below expects the first c.reported of them.
    const std::string ids[] = {std::string(GPGSIds::achievement_tarvelle_mastery_i),
                               std::string(GPGSIds::achievement_tarvelle_mastery_ii),
                               std::string(GPGSIds::achievement_tarvelle_mastery_iii),
                               std::string(GPGSIds::achievement_tarvelle_mastery_iv),
                               std::string(GPGSIds::achievement_tarvelle_mastery_v),
                               std::string(GPGSIds::achievement_tarvelle_ultimate_champion)};
    struct Case {
        std::int32_t unlocked;
        std::size_t reported;
    };
    // The unlocked level is one past the last completed one: 100 unlocked means 99 completed and
    // no mastery, 101 means level 100 is done and gives the first. 700 and 1000 both stay at five,
    // and only 1001 adds the ultimate champion.
    for (const Case c :
         {Case{100, 0}, Case{101, 1}, Case{301, 3}, Case{700, 5}, Case{1000, 5}, Case{1001, 6}}) {
        // Achievements stay in the account once reported, so without clearing them an earlier case
        // could hide one that this case failed to report.
        Service().EditAccount([](LocalGameAccount& account) { account.Achievements.clear(); });
        fixture.match.Manager().Profile.UnlockedMaxLevel = c.unlocked;
        PlayGames().UnlockLevelMasteredAchievement();
        fixture.match.Step(2);
        EXPECT_EQ(Service().Account().Achievements.size(), c.reported) << "unlocked " << c.unlocked;
        // Together with the size check above, this proves that exactly these ids were reported and
        // no others.
        for (std::size_t i = 0; i < c.reported; ++i) {
            EXPECT_TRUE(Service().Account().Achievements.contains(ids[i]))
                << "unlocked " << c.unlocked << ": " << ids[i];
        }
    }
}

TEST_F(GameServicesTest, WinningTheHundredthLevelUnlocksTheFirstMasteryAndPostsTheNewLevel) {
    SignedInAccount();
    fixture.Start(100, 100);
    fixture.match.Step(3);
    // Checked before the win, so that the achievement found afterwards can only come from winning
    // level 100.
    EXPECT_TRUE(Service().Account().Achievements.empty());
    fixture.WinDuel();
    fixture.match.Step(2);
    EXPECT_EQ(fixture.match.Manager().Profile.UnlockedMaxLevel, 101);
    EXPECT_EQ(Service().Account().Scores.at(Board), 101);
    EXPECT_TRUE(
        Service().Account().Achievements.contains(std::string(GPGSIds::achievement_tarvelle_mastery_i)));
}

TEST_F(GameServicesTest, AfterASignInTheLeaderboardIsReadBackBeforeTheLocalScoreIsPosted) {
    fixture.Start(5, 20);
    Authenticator().SignIn();
    fixture.SignInThroughPrompt();
    // FirstLine gives the index of the first matching log line, or -1 if there is none. The
    // account would end at 20 in either order, so only these indexes can show that the read came
    // before the post.
    const long readBack = FirstLine(log, "scores of " + Board + " asked");
    const long posted = FirstLine(log, "score 20 for " + Board + " reported");
    ASSERT_GE(readBack, 0);
    ASSERT_GE(posted, 0);
    EXPECT_LT(readBack, posted);
    EXPECT_EQ(Service().Account().Scores.at(Board), 20);
}

TEST_F(GameServicesTest, TheLeaderboardButtonSignedOutSignsInShowsTheBoardAndReadsItBackTwice) {
    fixture.Start(5, 20);
    // Signed out, the request for the board has to survive the sign-in: the screen is expected to
    // open afterwards without a second call.
    Authenticator().ShowLeaderboardsUI();
    fixture.SignInThroughPrompt();
    EXPECT_TRUE(Service().IsLeaderboardScreenShowing());
    const std::string asked = "scores of " + Board + " asked";
    const long first = FirstLine(log, asked);
    ASSERT_GE(first, 0);
    // The search starts one line after the first match, otherwise it would find the same line
    // again.
    const long second = FirstLine(log, asked, static_cast<std::size_t>(first) + 1);
    ASSERT_GE(second, 0);
    const long posted = FirstLine(log, "score 20 for " + Board + " reported");
    // This also proves that the score was posted at all: second is at least 0, so a posted of -1
    // would fail here.
    EXPECT_LT(second, posted);
    EXPECT_EQ(CountLines(log, asked), 2);

    // Signed in, the button only shows the board.
    Service().CloseLeaderboard();
    Authenticator().ShowLeaderboardsUI();
    EXPECT_TRUE(Service().IsLeaderboardScreenShowing());
    EXPECT_FALSE(Service().IsSignInPromptShowing());
}

TEST_F(GameServicesTest, TheAchievementsButtonSignedOutSignsInFirst) {
    fixture.Start(5, 20);
    Authenticator().ShowAchievements();
    EXPECT_FALSE(Service().IsAchievementsScreenShowing());
    fixture.SignInThroughPrompt();
    EXPECT_TRUE(Service().IsAchievementsScreenShowing());
    // Nothing has been reported with 20 levels unlocked, so the screen shows its line for an empty
    // list.
    EXPECT_EQ(Service().AchievementLines(), std::vector<std::string>{"No achievements yet"});
}

TEST_F(GameServicesTest, AFailedSignInOnlyCallsTheFailCallback) {
    fixture.Start(5, 20);
    // With a failure set, the service answers sign-ins with this status and shows no prompt.
    Service().SignInFailure = SignInStatus::NetworkError;
    int successes = 0;
    // The success event and the success callback add to the same counter, so the 0 expected at the
    // end rules out both.
    const auto raised = Authenticator().OnSignInSuccessfull.Connect([&] { ++successes; });
    std::optional<SignInStatus> failed;
    Authenticator().SignIn(
        SignInInteractivity::CanPromptAlways, [&] { ++successes; },
        [&](SignInStatus status) { failed = status; });
    EXPECT_FALSE(failed.has_value()) << "never inside the asking call";
    // A missing fail callback has to be tolerated when the failure is delivered in the frames
    // below.
    Authenticator().SignIn(); // without a fail callback
    fixture.match.Step(3);
    EXPECT_EQ(failed, SignInStatus::NetworkError);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(Service().IsSignInPromptShowing());
    // -1 means that no such line was logged: a failed sign-in must not go on to read the
    // leaderboard.
    EXPECT_EQ(FirstLine(log, "scores of"), -1);
    EXPECT_TRUE(Service().Account().Scores.empty());
}

TEST_F(GameServicesTest, ReportsWhileSignedOutSkipScoresAndCountStepsInTheProfile) {
    fixture.Start(5, 20);
    PlayGames().AddTopLevelUnlocked();
    // Signed out, the steps are added up in the profile: 1 + 1 gives the 2 checked below, while
    // the account stays empty.
    PlayGames().IncrementAchievement(GPGSIds::achievement_tarvelle_mastery_i, 1);
    PlayGames().IncrementAchievement(GPGSIds::achievement_tarvelle_mastery_i, 1);
    fixture.match.Step(3);
    EXPECT_TRUE(Service().Account().Scores.empty());
    EXPECT_TRUE(Service().Account().Achievements.empty());
    EXPECT_EQ(fixture.match.Manager().Profile.TarvelleMasterPintsToSync, 2);
    // Loads the save file afresh, so the count is shown to be on disk and not only in memory.
    EXPECT_EQ(GameSaveFile(fixture.match.DataFolder()).Load().Profile.TarvelleMasterPintsToSync, 2);

    Authenticator().SignIn();
    fixture.SignInThroughPrompt();
    // Signed in, these steps go to the account and not to the profile. Steps is 3 and not 5,
    // because the 2 counted earlier are not added and stay in the profile.
    PlayGames().IncrementAchievement(GPGSIds::achievement_tarvelle_mastery_i, 3);
    fixture.match.Step(2);
    EXPECT_EQ(Service().Account().Achievements.at(std::string(GPGSIds::achievement_tarvelle_mastery_i)).Steps,
              3);
    EXPECT_EQ(fixture.match.Manager().Profile.TarvelleMasterPintsToSync, 2);
}

TEST_F(GameServicesTest, SigningOutIsKeptInTheAccount) {
    SignedInAccount();
    fixture.Start(5, 20);
    Authenticator().SignOut();
    EXPECT_FALSE(Service().IsAuthenticated());
    // Reads the account from its folder instead of asking the service, which would only show the
    // state in memory.
    EXPECT_FALSE(LocalGameAccount::Load(fixture.match.DataFolder() / LocalGameService::FolderName).SignedIn);
}

} // namespace
} // namespace tarvelle
