/*
 * Clicks through the skip panel on a running match and checks what it shows, what it stores and
 * whether the level ends. A level can be skipped with one of three daily charges or by way of a
 * video. Charges live in two stored integers, a day of the year and the number used on that day.
 * The tests set the wall clock by hand and run game time separately, which shows which of the two
 * a change depends on. The video tests steer the ad service and check that the level has not
 * ended.
 */
#include "menus/SkipLevelPanel.h"

#include "engine/Log.h"
#include "engine/Text.h"
#include "menus/MenuTestSupport.h"
#include "services/AdServiceScript.h"
#include "services/ads/LocalAdService.h"
#include "support/RecordingAnalyticsSink.h"

#include <gtest/gtest.h>
#include <optional>

namespace tarvelle::testing {
namespace {

using State = SkipLevelPanel::SkipPanelState;

// 10 June is day 161 of 2025 and of 2026.
constexpr int June10 = 161;

// Open has to run before a test uses panel or Settings, because panel stays null until then. The
// table tests do without it: one starts a match per row, the other calls a static function.
class SkipLevelPanelTest : public ::testing::Test {
protected:
    // The settings go in with the start options, so a test can begin with charges already used.
    // ASSERT_NE leaves only Open when it fails, not the calling test.
    void Open(std::vector<std::pair<std::string, int>> settings = {}) {
        match.AddLevel(DuelLevel(12));
        MatchFixture::Options options;
        options.openLevel = 12;
        options.unlocked = 12;
        options.intSettings = std::move(settings);
        match.Start(options);
        // From here on the panel's idea of today and of midnight comes from the fixture's clock,
        // 15:00 on 10 June 2026 unless the test moves it.
        clock.InstallOn(*match.engine);
        panel = match.engine->FindObjectOfType<SkipLevelPanel>(true);
        ASSERT_NE(panel, nullptr);
    }

    [[nodiscard]] engine::Settings& Settings() const { return match.engine->GetSettings(); }
    [[nodiscard]] bool Shows(const engine::SceneObject* object) const { return object->ActiveInHierarchy(); }
    [[nodiscard]] std::string CounterText() const { return panel->_counterTxt->text; }
    [[nodiscard]] std::string CountdownText() const { return panel->_noMoreChargesTxt->text; }
    void UseCharge() { Click(match, ButtonOn(panel->Object(), "UseChargeButton")); }

    // Declared before match, so it is destroyed after it and outlives the engine it is installed
    // on.
    ManualWallClock clock{LocalTime(2026, 6, 10, 15, 0, 0)};
    MatchFixture match;
    SkipLevelPanel* panel = nullptr;
};

// Remaining charges are 3 minus the stored count, but only if the stored day equals today's;
// otherwise the count is ignored and all 3 are there. A count of 7 today would give -4 and is held
// at 0. The year is not stored, so day 161 of an earlier year counts as today and 2 used leave 1.
TEST_F(SkipLevelPanelTest, ChargesLeftFollowTheStoredDayOfTheYear) {
    struct Case {
        const char* name;
        std::optional<int> storedDay;
        std::optional<int> storedUsed;
        int remaining;
    };
    const Case cases[] = {
        {"fresh install", std::nullopt, std::nullopt, 3},
        {"one used today", June10, 1, 2},
        {"all used today", June10, 3, 0},
        {"all used yesterday", June10 - 1, 3, 3},
        {"used on this day of an earlier year", June10, 2, 1},
        {"a count without a day", std::nullopt, 3, 3},
        {"more used than a day has", June10, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own match, so no stored value carries over from the row before.
        MatchFixture fresh;
        std::vector<std::pair<std::string, int>> settings;
        // An empty optional leaves the key out altogether, which is a different case from storing
        // 0.
        if (c.storedDay) {
            settings.emplace_back("P_DAYOFYEAR", *c.storedDay);
        }
        if (c.storedUsed) {
            settings.emplace_back("P_SKIPCOUNT", *c.storedUsed);
        }
        fresh.AddLevel(DuelLevel(12));
        MatchFixture::Options options;
        options.openLevel = 12;
        options.intSettings = settings;
        fresh.Start(options);
        clock.InstallOn(*fresh.engine);
        auto* p = fresh.engine->FindObjectOfType<SkipLevelPanel>(true);

        p->Activate(true);

        EXPECT_TRUE(p->Object().ActiveInHierarchy());
        EXPECT_EQ(p->RemainingSkipCharges(), c.remaining);
        // The counter is shown in both states, while the normal text and the no-charges notice
        // take turns: exactly one of them is visible.
        EXPECT_EQ(p->State(), c.remaining > 0 ? State::AllOk : State::NoCharges);
        EXPECT_EQ(p->_counterTxt->text, std::to_string(c.remaining));
        EXPECT_TRUE(p->_counterObj->ActiveInHierarchy());
        EXPECT_EQ(p->_text->ActiveInHierarchy(), c.remaining > 0);
        EXPECT_EQ(p->_noMoreChargesObj->ActiveInHierarchy(), c.remaining == 0);
    }
}

TEST_F(SkipLevelPanelTest, UsingAChargeStoresTodaysCountSkipsTheLevelAndCloses) {
    Open();
    panel->Activate(true);

    UseCharge();

    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT", -1), 1);
    EXPECT_EQ(Settings().GetInt("P_DAYOFYEAR", -1), June10);
    EXPECT_FALSE(panel->Object().ActiveInHierarchy());
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Ended);
    EXPECT_EQ(match.Controller().GetEndReason(), EndReason::Win);
    EXPECT_EQ(match.Manager().UnlockedMaxLevel(), 13);

    // Opening again recomputes the counter from the stored pair: 3 minus 1 gives 2.
    panel->Activate(true);
    EXPECT_EQ(CounterText(), "2");
}

TEST_F(SkipLevelPanelTest, AfterTheThirdChargeTheButtonIsInertAndACountdownToMidnightRuns) {
    // Two charges are already used, so the next click takes the last one.
    Open({{"P_DAYOFYEAR", June10}, {"P_SKIPCOUNT", 2}});
    panel->Activate(true);
    UseCharge();
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 3);
    // The skip ended the match. Without a restart the final check, that an inert button does not
    // end it, would fail on the old result.
    match.Controller().RestartLevel();

    // Midnight is 24:00:00, and 21:15:30 before it leaves 02:44:30.
    clock.now = LocalTime(2026, 6, 10, 21, 15, 30);
    panel->Activate(true);
    ASSERT_EQ(panel->State(), State::NoCharges);
    EXPECT_TRUE(Shows(panel->_noMoreChargesObj));
    EXPECT_FALSE(Shows(panel->_text));
    EXPECT_EQ(CounterText(), "0");
    EXPECT_EQ(CountdownText(), "More charges in: 02:44:30");

    // The text follows the wall clock once a second of game time.
    clock.now += std::chrono::seconds(5);
    // Half a second of game time is short of the next refresh, so the text stays although the wall
    // clock is 5 s on. The following 0.6 s brings the total to 1.1 s, past the refresh, and the
    // text drops by those 5 s.
    match.RunGameSeconds(0.5);
    EXPECT_EQ(CountdownText(), "More charges in: 02:44:30");
    match.RunGameSeconds(0.6);
    EXPECT_EQ(CountdownText(), "More charges in: 02:44:25");

    UseCharge();
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 3);
    EXPECT_TRUE(panel->Object().ActiveInHierarchy());
    EXPECT_NE(match.Controller().GetGameState(), GameState::Ended);
}

TEST_F(SkipLevelPanelTest, MidnightGivesAnOpenPanelItsChargesBack) {
    Open({{"P_DAYOFYEAR", June10}, {"P_SKIPCOUNT", 3}});
    clock.now = LocalTime(2026, 6, 10, 23, 59, 58);
    panel->Activate(true);
    ASSERT_EQ(panel->State(), State::NoCharges);
    EXPECT_EQ(CountdownText(), "More charges in: 00:00:02");

    // The wall clock jumps over midnight, and 1.1 s of game time lets one refresh run. That
    // refresh finds day 162 against the stored 161 and switches the open panel back without a new
    // Activate.
    clock.now = LocalTime(2026, 6, 11, 0, 0, 1);
    match.RunGameSeconds(1.1);

    EXPECT_EQ(panel->State(), State::AllOk);
    EXPECT_EQ(CounterText(), "3");
    EXPECT_TRUE(Shows(panel->_text));
    EXPECT_FALSE(Shows(panel->_noMoreChargesObj));
    // Nothing was cleared: the charges came back by the calendar alone.
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 3);

    // The old count of 3 belongs to yesterday, so this use starts over and stores 1 under day 162,
    // not 4.
    UseCharge();
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 1);
    EXPECT_EQ(Settings().GetInt("P_DAYOFYEAR"), June10 + 1);
}

TEST_F(SkipLevelPanelTest, AChargeUsedAfterMidnightIsTheNewDaysFirst) {
    Open({{"P_DAYOFYEAR", June10}, {"P_SKIPCOUNT", 2}});
    clock.now = LocalTime(2026, 6, 10, 23, 59, 50);
    panel->Activate(true);
    ASSERT_EQ(CounterText(), "1");

    // The panel was filled in before midnight and still counts 2 used. The day has to be compared
    // again when the charge is used, or the click would store 3 instead of 1.
    clock.now = LocalTime(2026, 6, 11, 0, 0, 5);
    UseCharge();

    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 1);
    EXPECT_EQ(Settings().GetInt("P_DAYOFYEAR"), June10 + 1);
    EXPECT_EQ(match.Controller().GetEndReason(), EndReason::Win);
}

TEST_F(SkipLevelPanelTest, DeactivatingHidesThePanelAndKeepsTheStoredCounts) {
    Open({{"P_DAYOFYEAR", June10}, {"P_SKIPCOUNT", 3}});
    panel->Activate(true);
    panel->Activate(false);

    EXPECT_FALSE(panel->Object().ActiveInHierarchy());
    EXPECT_EQ(Settings().GetInt("P_SKIPCOUNT"), 3);
    EXPECT_EQ(Settings().GetInt("P_DAYOFYEAR"), June10);
    // The countdown stopped with the panel.
    const std::string before = CountdownText();
    // Both clocks have to move for this check to mean something: a countdown still running would
    // refresh within the 2 s of game time and read 3 minutes less.
    clock.now += std::chrono::minutes(3);
    match.RunGameSeconds(2.0);
    EXPECT_EQ(CountdownText(), before);
}

TEST_F(SkipLevelPanelTest, TheCountdownReadsHoursMinutesAndSecondsToMidnight) {
    struct Case {
        int hour, minute, second, millisecond;
        const char* text;
    };
    // Fractions of the remaining time are cut off, not rounded. At 10:00:00.300 there are
    // 13:59:59.7 left, shown as 13:59:59, and in the last millisecond the text is already
    // 00:00:00.
    const Case cases[] = {
        {0, 0, 1, 0, "23:59:59"},    {10, 0, 0, 0, "14:00:00"},     {10, 0, 0, 300, "13:59:59"},
        {12, 34, 56, 0, "11:25:04"}, {23, 59, 59, 999, "00:00:00"}, {23, 0, 0, 0, "01:00:00"},
    };
    for (const Case& c : cases) {
        engine::LocalDateTime now;
        now.hour = c.hour;
        now.minute = c.minute;
        now.second = c.second;
        now.millisecond = c.millisecond;
        EXPECT_EQ(SkipLevelPanel::TimeToMidnight(now), c.text)
            << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST_F(SkipLevelPanelTest, WithoutAReadyVideoTheNoticeShowsAndNothingIsSkipped) {
    Open();
    auto* ads = match.engine->FindObjectOfType<LocalAdService>(true);
    ads->NeverReady = true;
    // Installed before the click, so a skip event sent by it would be recorded.
    auto& events = RecordingAnalyticsSink::InstallOnLiveService();
    match.RunGameSeconds(3.0);
    panel->Activate(true);

    Click(match, ButtonOn(panel->Object(), "WatchVideoButton"));

    EXPECT_TRUE(Shows(panel->_skipLevelNotAvailablePanel));
    EXPECT_TRUE(panel->Object().ActiveInHierarchy());
    EXPECT_FALSE(ads->IsShowing());
    // Two more seconds give a late event or a late end of the level the chance to show up.
    match.RunGameSeconds(2.0);
    EXPECT_TRUE(events.Named("SKIP_LEVEL").empty());
    EXPECT_NE(match.Controller().GetGameState(), GameState::Ended);

    // Confirming closes the notice alone; the panel beneath stays open for another choice.
    Click(match, ButtonOn(*panel->_skipLevelNotAvailablePanel, "SkipNotAvailableOkButton"));
    EXPECT_FALSE(Shows(panel->_skipLevelNotAvailablePanel));
    EXPECT_TRUE(panel->Object().ActiveInHierarchy());
}

TEST_F(SkipLevelPanelTest, AReadyVideoStartsAndThePanelCloses) {
    Open();
    auto* ads = match.engine->FindObjectOfType<LocalAdService>(true);
    // The wait is taken from the service's own delay with a margin, so it follows if that delay
    // changes.
    match.RunGameSeconds(ads->ReadyDelaySeconds * 1.5 + 0.1);
    panel->Activate(true);

    Click(match, ButtonOn(panel->Object(), "WatchVideoButton"));

    EXPECT_TRUE(ads->IsShowing());
    EXPECT_FALSE(panel->Object().ActiveInHierarchy());
    EXPECT_FALSE(Shows(panel->_skipLevelNotAvailablePanel));
    // The level waits for the end of the video.
    EXPECT_NE(match.Controller().GetGameState(), GameState::Ended);
}

// Says the video is ready, then has nothing it can show.
class ReadyButEmptyAdService final : public AdService {
public:
    // The finish callback is dropped, so a Show called by mistake would be counted but never
    // reported as a finished video.
    class Content final : public AdPlacementContent {
    public:
        [[nodiscard]] bool IsShowableAd() const override { return false; }
        void Show(FinishCallback /*onFinish*/) override { ++shows; }
        int shows = 0;
    };

    void Initialize(std::string_view /*gameId*/, bool /*testMode*/) override {}
    [[nodiscard]] bool IsInitialized() const override { return true; }
    [[nodiscard]] bool IsReady(std::string_view /*placementId*/) const override { return true; }
    [[nodiscard]] std::shared_ptr<AdPlacementContent>
    GetPlacementContent(std::string_view /*placementId*/) override {
        return content;
    }

    // Left null it covers a placement without content; the test fills it in for the pass with
    // content that is no ad.
    std::shared_ptr<Content> content;
};

TEST_F(SkipLevelPanelTest, AVideoReportedReadyThatCannotStartIsLoggedAndOnlyClosesThePanel) {
    Open();
    auto& events = RecordingAnalyticsSink::InstallOnLiveService();
    AdServiceScript& script = *AdServiceScript::Instance();
    AdService* const original = script._adService;
    for (const bool withContent : {false, true}) {
        SCOPED_TRACE(withContent ? "content that is no ad" : "no content");
        ReadyButEmptyAdService service;
        if (withContent) {
            service.content = std::make_shared<ReadyButEmptyAdService::Content>();
        }
        // The script holds a plain pointer to a service that lives only for this pass of the loop.
        script._adService = &service;
        panel->Activate(true);
        engine::ScopedLogCapture log;

        Click(match, ButtonOn(panel->Object(), "WatchVideoButton"));
        match.Step(3);

        EXPECT_TRUE(log.Contains("TODO ad not ready!", engine::LogLevel::Info));
        EXPECT_FALSE(panel->Object().ActiveInHierarchy());
        EXPECT_FALSE(Shows(panel->_skipLevelNotAvailablePanel));
        EXPECT_TRUE(events.Named("SKIP_LEVEL").empty());
        EXPECT_NE(match.Controller().GetGameState(), GameState::Ended);
        // In the first pass content is null and must not be dereferenced.
        if (withContent) {
            EXPECT_EQ(service.content->shows, 0);
        }
        // Has to happen before service goes out of scope, or the script would keep a dangling
        // pointer. The checks above are EXPECTs, which do not return, so a failed one still gets
        // here.
        script._adService = original;
    }
}

} // namespace
} // namespace tarvelle::testing
