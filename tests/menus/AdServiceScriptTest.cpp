/*
 * Checks the rewarded video that lets the player skip a level, from the ad service becoming ready
 * to the result reaching analytics, the log and the match. A video can be asked for only once the
 * ready delay has passed, and its outcome arrives in a later frame, so the tests step the match
 * between asking and checking. SetUp opens level 14 as the highest unlocked one, which makes a
 * granted skip visible as level 15. The recording sink goes in after the match has started.
 */
#include "services/AdServiceScript.h"

#include "engine/Log.h"
#include "engine/Text.h"
#include "menus/MenuTestSupport.h"
#include "services/ads/AdVideoPanel.h"
#include "services/ads/LocalAdService.h"
#include "support/RecordingAnalyticsSink.h"

#include <functional>
#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// The members are public because the case table's lambdas reach them through an
// AdServiceScriptTest reference, which C++ refuses for protected members even inside a derived
// test class.
class AdServiceScriptTest : public ::testing::Test {
public:
    void SetUp() override {
        match.AddLevel(DuelLevel(14));
        MatchFixture::Options options;
        options.openLevel = 14;
        options.unlocked = 14;
        match.Start(options);
        script = AdServiceScript::Instance();
        ads = match.engine->FindObjectOfType<LocalAdService>(true);
        // Stops here on a missing component, before a test dereferences either pointer.
        ASSERT_NE(script, nullptr);
        ASSERT_NE(ads, nullptr);
        events = &RecordingAnalyticsSink::InstallOnLiveService();
    }

    // Real seconds, as the ad service counts them.
    void RunRealSeconds(double seconds) { match.Step(static_cast<int>(seconds * 60.0 + 0.5)); }
    // The extra tenth of a second is six frames, so the delay is surely over and not just reached.
    void WaitUntilReady() { RunRealSeconds(ads->ReadyDelaySeconds + 0.1); }
    [[nodiscard]] std::vector<RecordedEvent> SkipEvents() const { return events->Named("SKIP_LEVEL"); }
    [[nodiscard]] static RecordedEvent SkipEvent(const char* result) {
        return {"SKIP_LEVEL", {{"level", std::int32_t{14}}, {"result", std::string(result)}}};
    }

    MatchFixture match;
    AdServiceScript* script = nullptr;
    LocalAdService* ads = nullptr;
    RecordingAnalyticsSink* events = nullptr;
};

TEST_F(AdServiceScriptTest, TheVideoIsReadyAMomentAfterInitialisingUnderTheProductsGameId) {
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_EQ(ads->GameId(), "placeholder-ad-game-id-android");
    EXPECT_FALSE(ads->TestMode());
    EXPECT_EQ(script->RewardedVideo, "rewardedVideo");
    // Before the delay has passed, asking is refused with false and not queued for later.
    EXPECT_FALSE(script->IsSkipLevelAdReady());
    EXPECT_FALSE(script->ShowSkipLevelAd());

    WaitUntilReady();
    EXPECT_TRUE(script->IsSkipLevelAdReady());
    EXPECT_TRUE(ads->IsReady("rewardedVideo"));
    // Waiting does not help a placement the service does not offer: it stays unready and has no
    // content.
    EXPECT_FALSE(ads->IsReady("interstitial"));
    EXPECT_EQ(ads->GetPlacementContent("interstitial"), nullptr);
}

TEST_F(AdServiceScriptTest, EveryWayAVideoEndsIsReportedAndOnlyTheFinishedOneSkips) {
    // arrange runs before the video is asked for; watch then runs the frames that bring it to its
    // end. Both take the fixture as an argument, so the lambdas need no captures.
    struct Case {
        const char* name;
        std::function<void(AdServiceScriptTest&)> arrange;
        std::function<void(AdServiceScriptTest&)> watch;
        const char* result;
        engine::LogLevel logLevel;
        const char* logText;
        bool skipped;
    };
    // The failing case has to come last, as FailShows stays on once it is set.
    const Case cases[] = {
        {"watched to the end", [](AdServiceScriptTest&) {},
         [](AdServiceScriptTest& t) { t.RunRealSeconds(t.ads->VideoSeconds + 0.2); }, "Finished",
         engine::LogLevel::Info, "The ad was successfully shown.", true},
        {"closed early", [](AdServiceScriptTest&) {},
         [](AdServiceScriptTest& t) {
             t.RunRealSeconds(1.0);
             Click(t.match,
                   ButtonOn(*t.ads->VideoPanel()->Object().FindChild("Screen"), "AdVideoCloseButton"));
             t.match.Step(2);
         },
         "Skipped", engine::LogLevel::Info, "The ad was skipped before reaching the end.", false},
        {"failed to play", [](AdServiceScriptTest& t) { t.ads->FailShows = true; },
         [](AdServiceScriptTest& t) { t.match.Step(2); }, "Failed", engine::LogLevel::Error,
         "The ad failed to be shown.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdServiceScriptTest& t = *this;
        // The finished video ends the level, so each round starts from a restarted one; otherwise
        // the next case would find the game already ended.
        match.Controller().RestartLevel();
        // Also clears the event of the restart itself.
        events->Events.clear();
        WaitUntilReady();
        c.arrange(t);
        // Opened after the preparation, so only messages from showing the video are captured.
        engine::ScopedLogCapture log;

        ASSERT_TRUE(script->ShowSkipLevelAd());
        // The answer never comes inside the call that asked for the video.
        EXPECT_TRUE(SkipEvents().empty());
        c.watch(t);

        EXPECT_EQ(SkipEvents(), std::vector<RecordedEvent>{SkipEvent(c.result)});
        EXPECT_TRUE(log.Contains(c.logText, c.logLevel));
        // Compares two truth values: the level must have ended for the finished video and must not
        // have for the other two.
        EXPECT_EQ(match.Controller().GetGameState() == GameState::Ended, c.skipped);
        EXPECT_FALSE(ads->IsShowing());
        EXPECT_EQ(match.engine->Find("Ad Video"), nullptr);
    }
    // The finished video was the only skip: one level more than the profile started with.
    EXPECT_EQ(match.Manager().UnlockedMaxLevel(), 15);
}

TEST_F(AdServiceScriptTest, TheVideoScreenCountsDownAndCoversTheGame) {
    WaitUntilReady();
    ASSERT_TRUE(script->ShowSkipLevelAd());
    match.Step();
    AdVideoPanel* panel = ads->VideoPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(script->IsSkipLevelAdReady());
    EXPECT_EQ(panel->_countdownTxt->text, "5");
    RunRealSeconds(2.5);
    // About 2.5 of the 5 seconds are left and the text shows 3, so the countdown rounds up.
    EXPECT_EQ(panel->_countdownTxt->text, "3");

    // A second video cannot start while one plays; it fails later, the playing one goes on.
    auto content = ads->GetPlacementContent("rewardedVideo");
    // Declared outside the callback and captured by reference, because the answer arrives during
    // the Step below and not inside Show.
    std::vector<ShowResult> results;
    content->Show([&results](ShowResult r) { results.push_back(r); });
    EXPECT_TRUE(results.empty());
    match.Step();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_TRUE(ads->IsShowing());
}

TEST_F(AdServiceScriptTest, ANeverReadyServiceOffersNoVideo) {
    ads->NeverReady = true;
    RunRealSeconds(10.0);
    EXPECT_FALSE(script->IsSkipLevelAdReady());
    EXPECT_FALSE(script->ShowSkipLevelAd());
    // Gives a delayed answer time to arrive; a refused request must not report any result.
    match.Step(2);
    EXPECT_TRUE(SkipEvents().empty());
}

TEST_F(AdServiceScriptTest, ReloadingTheSceneKeepsTheFirstAdComponent) {
    WaitUntilReady();
    match.engine->LoadScene(GameSceneName);
    match.Step(2);

    EXPECT_EQ(AdServiceScript::Instance(), script);
    EXPECT_EQ(match.engine->FindObjectsOfType<AdServiceScript>(true).size(), 1u);
    // Ready just two frames after the reload, with no second wait, since the surviving component
    // keeps working with the service.
    EXPECT_TRUE(script->IsSkipLevelAdReady());
}

} // namespace
} // namespace tarvelle::testing
