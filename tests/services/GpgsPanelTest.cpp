// The cloud-progress question, its buttons and the sign-in offer, in the game scene; and the
// whole way from a signed-out win of level 10 to playing the level found on the leaderboard.
#include "match/Constants.h"
#include "profile/GameSaveCodec.h"
#include "services/GPGSIds.h"
#include "services/GPG_CloudSaveSystem.h"
#include "services/GpgsAuthenticator.h"
#include "services/ServiceFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvelle {
namespace {

using testing::ServiceFixture;

// These tests follow the panel that compares the level on the leaderboard with the one unlocked on
// this device. GpgsAuthenticator::LoadGame reads the board back, a higher score is kept in the
// panel's Save().ProgressHexagon and brings up the question, and a button handler then settles it.
// The effects are spread out, so they are checked in the profile in memory, the save file, the
// running level, the service's account and the settings. Frames are stepped after each request,
// because the answers do not come inside the call.
const std::string Board(GPGSIds::leaderboard_top_level_unlocked);

// Goes through the fixture's panel on each call instead of keeping a reference, since a panel from
// before a scene load must not be used afterwards.
engine::SceneObject& QuestionPanel(ServiceFixture& f) {
    return *f.Panel()._progressLoadQuestionPanel;
}
engine::SceneObject& OfferPopup(ServiceFixture& f) {
    return *f.Panel()._offerPopup;
}

// Signed in, with the leaderboard holding `cloud` while this device has unlocked `local`.
void StartWithCloudLevel(ServiceFixture& f, std::int32_t local, std::int64_t cloud,
                         std::vector<std::pair<std::string, int>> settings = {}) {
    f.PresetAccount([&](LocalGameAccount& account) {
        account.SignedIn = true;
        account.Scores[Board] = cloud;
    });
    // The cloud level is named here as well as in the account, because adopting it makes the match
    // switch to that level. Scores are 64-bit and level ids 32-bit; the small values used here fit
    // both.
    f.Start(local, local, {static_cast<std::int32_t>(cloud)}, std::move(settings));
    f.match.Step(2);
}

// Needs a signed-in account. The steps give the answer time to arrive and the panel time to react,
// so callers can check the question straight away.
void ReadBack(ServiceFixture& f) {
    GpgsAuthenticator::Instance()->LoadGame();
    f.match.Step(3);
}

TEST(GpgsPanelTest, TheQuestionShowsForAHigherCloudLevelUnlessSwitchedOff) {
    struct Case {
        const char* name;
        std::int32_t local;
        std::int64_t cloud;
        std::vector<std::pair<std::string, int>> settings;
        bool asks;
    };
    const std::string off(Constants::ProgressQuestionDisabled);
    // The cloud level must be strictly higher: 37 over 20 asks, 20 over 20 does not. The switch
    // goes by its value and not by its presence, so a stored 0 still asks.
    const Case cases[] = {
        {"37 over 20", 20, 37, {}, true},
        {"switched off", 20, 37, {{off, 1}}, false},
        {"stored as 0 still asks", 20, 37, {{off, 0}}, true},
        {"equal", 20, 20, {}, false},
        {"lower", 30, 20, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFixture f;
        StartWithCloudLevel(f, c.local, c.cloud, c.settings);
        // Starting signed in does not bring up the question by itself here; it takes the read-back
        // below.
        EXPECT_FALSE(QuestionPanel(f).ActiveSelf());
        ReadBack(f);
        EXPECT_EQ(QuestionPanel(f).ActiveSelf(), c.asks);
        if (c.asks) {
            EXPECT_EQ(f.Panel().Save().ProgressHexagon, c.cloud);
        }
    }
}

TEST(GpgsPanelTest, TheQuestionsButtons) {
    // What a handler does with the cloud level 37 and the local 20: take over 37, write 20 to the
    // cloud save, never ask again, or just close.
    enum class Outcome { Adopts, OverwritesCloud, SwitchesOff, OnlyCloses };
    struct Case {
        const char* name;
        void (GpgsPanel::*handler)();
        Outcome outcome;
        bool offerStays;
    };
    // The two handlers that adopt the level differ only in the sign-in offer, which
    // LoadProgressFromLeaderboard closes and LoadCloudProfile leaves open.
    const Case cases[] = {
        {"LoadCloudProfile", &GpgsPanel::LoadCloudProfile, Outcome::Adopts, true},
        {"LoadProgressFromLeaderboard", &GpgsPanel::LoadProgressFromLeaderboard, Outcome::Adopts, false},
        {"DiscardCloudProfile", &GpgsPanel::DiscardCloudProfile, Outcome::OverwritesCloud, true},
        {"DisableQuestionPanelToShow", &GpgsPanel::DisableQuestionPanelToShow, Outcome::SwitchesOff, true},
        {"CloseQuestionPanel", &GpgsPanel::CloseQuestionPanel, Outcome::OnlyCloses, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFixture f;
        StartWithCloudLevel(f, 20, 37);
        ReadBack(f);
        ASSERT_TRUE(QuestionPanel(f).ActiveSelf());
        // Opened by hand, since nothing here has won level 10; otherwise offerStays would have
        // nothing to observe.
        OfferPopup(f).SetActive(true);

        (f.Panel().*c.handler)();
        f.match.Step(4);

        EXPECT_FALSE(QuestionPanel(f).ActiveSelf());
        EXPECT_EQ(OfferPopup(f).ActiveSelf(), c.offerStays);
        const bool adopted = c.outcome == Outcome::Adopts;
        // The level is checked in three places, because each could be missed on its own: the
        // profile in memory, the save file and the level the match is showing.
        EXPECT_EQ(f.match.Manager().Profile.UnlockedMaxLevel, adopted ? 37 : 20);
        EXPECT_EQ(GameSaveFile(f.match.DataFolder()).Load().Profile.UnlockedMaxLevel, adopted ? 37 : 20);
        EXPECT_EQ(f.match.Controller().GetActualLevelId(), adopted ? 37 : 20);
        const auto& saves = f.Service().Account().SavedGames;
        const auto saved = saves.find(std::string(GPG_CloudSaveSystem::m_saveName));
        if (adopted || c.outcome == Outcome::OverwritesCloud) {
            ASSERT_NE(saved, saves.end());
            // Only the progress is set and the rest keeps its defaults, so comparing the encoded
            // bytes also shows that nothing else was put into the cloud save.
            GameSaveCloud expected;
            expected.ProgressHexagon = adopted ? 37 : 20;
            EXPECT_EQ(saved->second.Bytes, EncodeGameSaveCloud(expected));
        } else {
            EXPECT_EQ(saved, saves.end());
        }
        const engine::Settings& settings = f.match.engine->GetSettings();
        EXPECT_EQ(settings.HasKey(Constants::ProgressQuestionDisabled), c.outcome == Outcome::SwitchesOff);

        // Asking again: only the switch or adopting the level keeps the question away.
        ReadBack(f);
        // After adopting, 37 is no longer higher than the local level. Overwriting changes the
        // saved game but not the leaderboard, which still holds 37 against 20, so the question
        // returns, as it does after a plain close.
        EXPECT_EQ(QuestionPanel(f).ActiveSelf(),
                  c.outcome == Outcome::OverwritesCloud || c.outcome == Outcome::OnlyCloses);
    }
}

TEST(GpgsPanelTest, TheSignInOfferFollowsASignedOutWinOfLevelTen) {
    struct Case {
        const char* name;
        std::int32_t level;
        bool signedIn;
        bool offered;
    };
    // Each of the last two rows changes one condition of the first, so both the level and being
    // signed out are shown to matter.
    const Case cases[] = {
        {"level 10 signed out", 10, false, true},
        {"level 10 signed in", 10, true, false},
        {"level 11 signed out", 11, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceFixture f;
        f.PresetAccount([&](LocalGameAccount& account) { account.SignedIn = c.signedIn; });
        f.Start(c.level, c.level);
        f.match.Step(2);
        EXPECT_FALSE(OfferPopup(f).ActiveSelf());
        f.WinDuel();
        EXPECT_EQ(OfferPopup(f).ActiveSelf(), c.offered);
    }
}

TEST(GpgsPanelTest, ALostLevelTenBringsNoOffer) {
    ServiceFixture f;
    f.Start(10, 10);
    // Node 1 gets 40 units and is sent against node 0, which makes the match end in a loss.
    f.match.Node(1).SetUnitsCount(40);
    f.match.Node(1).SetTarget(&f.match.Node(0));
    f.match.Controller().PlayLevel();
    ASSERT_TRUE(f.StepUntil([&] { return f.match.Controller().GetGameState() == GameState::Ended; }, 3600));
    // Confirms the loss, so that the missing offer is not explained by a match that ended some
    // other way.
    EXPECT_EQ(f.match.Controller().GetEndReason(), EndReason::Fail);
    EXPECT_FALSE(OfferPopup(f).ActiveSelf());
}

TEST(GpgsPanelTest, WinningLevelTenSignedOutThenSigningInPlaysTheLevelFromTheLeaderboard) {
    ServiceFixture f;
    // Another device got further: the leaderboard holds 37 while this device is at level 10.
    f.PresetAccount([](LocalGameAccount& account) { account.Scores[Board] = 37; });
    // Signed out, so the 37 in the account goes unnoticed at first. Level 11 is what the win
    // unlocks and 37 is the level adopted later.
    f.Start(10, 10, {11, 37});
    f.match.Step(2);

    f.WinDuel();
    ASSERT_TRUE(OfferPopup(f).ActiveSelf());
    EXPECT_EQ(f.match.Manager().Profile.UnlockedMaxLevel, 11);
    // The win was signed out, so no saved game may have been written yet.
    EXPECT_TRUE(f.Service().Account().SavedGames.empty());

    f.Panel().SignIn(); // the offer's sign-in button
    ASSERT_TRUE(f.StepUntil([&] { return f.Service().IsSignInPromptShowing(); }));
    f.Service().AcceptSignIn();
    // No LoadGame call is made here: the sign-in itself has to read the board and find 37 over the
    // local 11.
    ASSERT_TRUE(f.StepUntil([&] { return QuestionPanel(f).ActiveSelf(); }));
    EXPECT_EQ(f.Panel().Save().ProgressHexagon, 37);

    f.Panel().LoadCloudProfile();
    f.match.Step(3);
    EXPECT_EQ(f.match.Controller().GetActualLevelId(), 37);
    // The adopted level is loaded but not yet started, so the player begins it as usual.
    EXPECT_EQ(f.match.Controller().GetGameState(), GameState::Init);
    EXPECT_EQ(f.match.Manager().SelectedLevel(), 37);
    EXPECT_EQ(GameSaveFile(f.match.DataFolder()).Load().Profile.UnlockedMaxLevel, 37);
    GameSaveCloud expected;
    expected.ProgressHexagon = 37;
    EXPECT_EQ(f.Service().Account().SavedGames.at(std::string(GPG_CloudSaveSystem::m_saveName)).Bytes,
              EncodeGameSaveCloud(expected));
    // The level is really played: it can be won and unlocks the next one.
    f.WinDuel();
    EXPECT_EQ(f.match.Manager().Profile.UnlockedMaxLevel, 38);
}

TEST(GpgsPanelSceneLoadTest, AfterTheSceneIsLoadedAgainTheNewPanelAsksAndOneServiceAnswers) {
    ServiceFixture f;
    StartWithCloudLevel(f, 20, 37);
    // Only the address is kept, to show below that the same service object outlives the scene.
    const LocalGameService* service = &f.Service();
    f.match.engine->LoadScene(GameSceneName);
    f.match.Step(3);
    // The scene is loaded a second time, yet there must be one service: two would each answer with
    // an account of their own.
    EXPECT_EQ(f.match.engine->FindObjectsOfType<LocalGameService>(true).size(), 1u);
    EXPECT_EQ(&f.Service(), service);
    ASSERT_EQ(f.match.engine->FindObjectsOfType<GpgsPanel>(true).size(), 1u);

    ReadBack(f);
    EXPECT_TRUE(QuestionPanel(f).ActiveSelf());
    f.Panel().LoadProgressFromLeaderboard();
    f.match.Step(3);
    EXPECT_EQ(f.match.Controller().GetActualLevelId(), 37);
}

} // namespace
} // namespace tarvelle
