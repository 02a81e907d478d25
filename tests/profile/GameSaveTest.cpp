/*
 * Pins the default profile, its reduced cloud copy and the conversion of clock times to
 * DotNetDateTime. A tick is 100 ns, counted on the local clock, so FromLocalTime adds the UTC
 * offset to the system time. The tests of LocalNow cannot know the exact instant and instead
 * bracket it between two clock readings converted with FromLocalTime, which makes them depend on
 * the table test of that conversion.
 */
#include "profile/GameSave.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarvelle {
namespace {

using namespace std::chrono_literals;

TEST(GameSaveTest, NewProfileStartsAtLevelOneWithTheZeroDateTime) {
    const GameSave save;
    EXPECT_EQ(save.UnlockedMaxLevel, 1);
    EXPECT_EQ(save.TarvelleMasterPintsToSync, 0);
    EXPECT_EQ(save.LastGPGSLogin.Ticks, 0);
    EXPECT_EQ(save.LastGPGSLogin.Kind, DateTimeKind::Unspecified);
}

// The other two fields are set to non-zero values so that either one leaking into the copy would
// show.
TEST(GameSaveTest, CloudCopyCarriesOnlyTheUnlockedLevel) {
    GameSave save;
    save.UnlockedMaxLevel = 37;
    save.TarvelleMasterPintsToSync = 5;
    save.LastGPGSLogin = {638712345678901234, DateTimeKind::Local};
    const GameSaveCloud cloud = save.ToCloud();
    EXPECT_EQ(cloud.ProgressHexagon, 37);
    EXPECT_EQ(cloud.ProgressClassic, 0);
}

TEST(GameSaveTest, LocalTimeCountsLocalClockTicksFromYearOne) {
    using std::chrono::system_clock;
    const system_clock::time_point epoch{};
    struct Case {
        const char* what;
        // The sub-tick cases need a system_clock that counts nanoseconds; with a coarser one,
        // epoch - 50ns would not convert to this type and the table would not compile.
        system_clock::time_point wallClock;
        std::chrono::seconds offset;
        std::int64_t ticks;
    };
    // For example, 1500 ms is 15,000,000 ticks and two hours are 72,000,000,000. At 50 ns before
    // the epoch the exact value is half a tick below it; rounding down gives -1, where truncation
    // would give 0.
    const Case cases[] = {
        {"the epoch in UTC", epoch, 0s, DotNetDateTime::UnixEpochTicks},
        {"an offset moves the local clock", epoch + 1500ms, 2h,
         DotNetDateTime::UnixEpochTicks + 15'000'000 + 2 * 3600 * DotNetDateTime::TicksPerSecond},
        {"west of UTC", epoch, -5h,
         DotNetDateTime::UnixEpochTicks - 5 * 3600 * DotNetDateTime::TicksPerSecond},
        // Below a tick the time rounds down, also before the epoch.
        {"sub-tick before the epoch", epoch - 50ns, 0s, DotNetDateTime::UnixEpochTicks - 1},
        {"sub-tick after the epoch", epoch + 150ns, 0s, DotNetDateTime::UnixEpochTicks + 1},
        // The sign-in stored in tests/data/nrbf/gamesave_137_3_local.mrvs: 09:36:07.8901234 local
        // time on 2024-12-31, one hour ahead of UTC.
        {"a stored sign-in",
         system_clock::time_point(std::chrono::sys_days(std::chrono::year{2024} / 12 / 31)) + 8h + 36min +
             7s + 890'123'400ns,
         1h, 638712345678901234},
    };
    for (const Case& c : cases) {
        const DotNetDateTime local = DotNetDateTime::FromLocalTime(c.wallClock, c.offset);
        EXPECT_EQ(local.Ticks, c.ticks) << c.what;
        EXPECT_EQ(local.Kind, DateTimeKind::Local) << c.what;
        EXPECT_TRUE(local.IsValid()) << c.what;
    }
}

TEST(GameSaveTest, NowIsALocalTimeWithinAnyUtcOffsetOfTheClock) {
    // The three readings must stay in this order, since the bounds hold only if now lies between
    // before and after.
    const auto before = std::chrono::system_clock::now();
    const DotNetDateTime now = DotNetDateTime::LocalNow();
    const auto after = std::chrono::system_clock::now();
    // UTC offsets in use lie within -12 h and +14 h.
    EXPECT_EQ(now.Kind, DateTimeKind::Local);
    EXPECT_GE(now.Ticks, DotNetDateTime::FromLocalTime(before, -12h).Ticks);
    EXPECT_LE(now.Ticks, DotNetDateTime::FromLocalTime(after, 14h).Ticks);
}

// Sets the process's time zone for one test and restores the previous one.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            // Copies the text, because the pointer from getenv may become invalid once setenv
            // changes the variable.
            _previous = previous;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        // An unset variable is restored as unset, which differs from an empty one; the optional
        // keeps the two apart. The tzset call afterwards makes the C library read the restored
        // value.
        if (_previous) {
            ::setenv("TZ", _previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would restore the zone a second time when destroyed.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> _previous;
};

TEST(GameSaveTest, NowFollowsTheSystemTimeZone) {
    // POSIX zone strings count west of UTC as positive: these are UTC+05:30 and UTC-03:00.
    struct Case {
        const char* zone;
        std::chrono::seconds offset;
    };
    // Neither string has a daylight-saving rule, so the offset holds on any date the test runs.
    const Case cases[] = {{"XST-5:30", 5h + 30min}, {"YST3", -3h}};
    for (const Case& c : cases) {
        // Must exist before LocalNow is called. It ends with each round, so the original zone is
        // back before the next case sets its own.
        const ScopedTimeZone zone(c.zone);
        const auto before = std::chrono::system_clock::now();
        const DotNetDateTime now = DotNetDateTime::LocalNow();
        const auto after = std::chrono::system_clock::now();
        EXPECT_GE(now.Ticks, DotNetDateTime::FromLocalTime(before, c.offset).Ticks) << c.zone;
        EXPECT_LE(now.Ticks, DotNetDateTime::FromLocalTime(after, c.offset).Ticks) << c.zone;
    }
}

TEST(GameSaveTest, ValidDateTimesStayWithinTheTicksAndKindsThatCanBeStored) {
    struct Case {
        std::int64_t ticks;
        // A plain int, so that the table can hold 3, which is no kind.
        int kind;
        bool valid;
    };
    // Ticks from 0 to MaxTicks and kinds 0 to 2 are valid, both ends included. The last case has
    // good ticks and fails on its kind alone.
    const Case cases[] = {
        {0, 0, true},   {DotNetDateTime::MaxTicks, 2, true},
        {-1, 0, false}, {DotNetDateTime::MaxTicks + 1, 1, false},
        {5, 3, false},
    };
    for (const Case& c : cases) {
        DotNetDateTime dateTime;
        dateTime.Ticks = c.ticks;
        dateTime.Kind = static_cast<DateTimeKind>(c.kind);
        EXPECT_EQ(dateTime.IsValid(), c.valid) << c.ticks << " kind " << c.kind;
    }
}

} // namespace
} // namespace tarvelle
