/*
 * Drives an engine with fixed steps of 0.1 seconds and checks when delayed, repeating and
 * hand-written routines act, and what ends them. Routines belong to a component, and their
 * callbacks write into local counters or lists that the test reads between steps. Waits are
 * measured in game time, which the time scale stretches, so the tests advance by the game clock
 * and not by a number of frames. The last test exercises the clock alone, without an engine.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

namespace tarvelle::engine {
namespace {

constexpr float Frame = 0.1f;

class Host : public Component {};

// Kept apart from the fixture so that a test can build a new engine for each of its cases. The
// members must stay in this order, because the object is made from the engine and the component
// from the object.
struct Rig {
    Engine engine;
    SceneObject& object = engine.CreateObject("host");
    Host& host = object.AddComponent<Host>();

    // Runs frames until the game clock reaches the time (with a margin against float steps).
    void RunUntil(double gameTime) {
        // Repeated float steps may land just below the target; without the margin such a sum would
        // cost one extra frame. The loop cannot end while the time scale is zero.
        while (engine.GetTime().GameTime() + 1e-6 < gameTime) {
            engine.Step(Frame);
        }
    }
};

class RoutinesTest : public ::testing::Test, public Rig {};

TEST_F(RoutinesTest, WaitThenActsOnceAfterScaledGameTime) {
    // At scale 2 a step of 0.1 adds 0.2 to game time, so the action comes on the fifth step, after
    // 0.5 seconds of real time.
    engine.GetTime().timeScale = 2.0f;
    std::vector<double> actedAt;
    host.WaitThen(1.0f, [&] { actedAt.push_back(engine.GetTime().GameTime()); });
    RunUntil(0.8);
    EXPECT_TRUE(actedAt.empty());
    RunUntil(1.0);
    ASSERT_EQ(actedAt.size(), 1u);
    EXPECT_NEAR(actedAt[0], 1.0, 1e-4);
    EXPECT_NEAR(engine.GetTime().RealtimeSinceStartup(), 0.5, 1e-4) << "game time runs at twice real time";
    RunUntil(5.0);
    EXPECT_EQ(actedAt.size(), 1u);
}

TEST_F(RoutinesTest, EveryActsAtOnceThenOnEachInterval) {
    int count = 0;
    RoutineHandle handle = host.Every(0.5f, [&] { ++count; });
    // The first call happens inside Every itself, before any step. Calls at 0.5, 1.0, 1.5 and 2.0
    // then bring the count to 5.
    EXPECT_EQ(count, 1);
    RunUntil(2.0);
    EXPECT_EQ(count, 5);
    host.StopRoutine(handle);
    // Stopping also clears the caller's handle.
    EXPECT_FALSE(handle.IsSet());
    RunUntil(4.0);
    EXPECT_EQ(count, 5);
}

TEST_F(RoutinesTest, RoutinesStopWhenTheirComponentIsDisabledOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> end;
    };
    const std::vector<Case> cases = {
        {"component disabled", [](Rig& t) { t.host.SetEnabled(false); }},
        {"object deactivated", [](Rig& t) { t.object.SetActive(false); }},
        {"object destroyed", [](Rig& t) { t.engine.Destroy(t.object); }},
        {"component destroyed", [](Rig& t) { t.engine.Destroy(t.host); }},
        {"all stopped", [](Rig& t) { t.host.StopAllRoutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        int count = 0;
        fresh.host.Every(0.2f, [&] { ++count; });
        fresh.RunUntil(0.5);
        const int before = count;
        c.end(fresh);
        // Only these two cases may touch the component again. In the cases that destroy something,
        // the references in the rig dangle once a frame has ended.
        if (std::string(c.name) == "component disabled" || std::string(c.name) == "object deactivated") {
            fresh.RunUntil(2.0);
            EXPECT_EQ(count, before);
            // Enabling again does not resume a stopped routine.
            fresh.host.SetEnabled(true);
            fresh.object.SetActive(true);
        }
        fresh.RunUntil(2.0);
        EXPECT_EQ(count, before);
    }
}

TEST_F(RoutinesTest, StepsCanWaitFramesAndStartOtherRoutines) {
    std::vector<int> frames;
    int steps = 0;
    // The first step runs at once, in frame 0, and the next two in frames 1 and 2. The third
    // starts a wait of zero seconds, which still acts one frame later; the minus sign marks its
    // entry, giving 0, 1, 2, -3.
    host.StartRoutine([&]() -> RoutineStep {
        frames.push_back(engine.GetTime().FrameCount());
        if (++steps == 3) {
            host.WaitThen(0.0f, [&] { frames.push_back(-engine.GetTime().FrameCount()); });
            return RoutineStep::Done();
        }
        return RoutineStep::NextFrame();
    });
    for (int i = 0; i < 5; ++i) {
        engine.Step(Frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, -3})) << "one resumption per frame, no runaway loop";
}

TEST_F(RoutinesTest, AnInactiveComponentCannotStartRoutines) {
    object.SetActive(false);
    int count = 0;
    RoutineHandle handle = host.WaitThen(0.1f, [&] { ++count; });
    EXPECT_FALSE(handle.IsSet());
    // Activating the object later must not revive the refused request.
    object.SetActive(true);
    RunUntil(1.0);
    EXPECT_EQ(count, 0);
}

TEST(TimeTest, ClocksAdvanceWithTheFrameAndTheTimeScale) {
    Time time;
    time.timeScale = 3.0f;
    time.Advance(0.02f);
    time.Advance(1.0f); // a hitch counts as the longest allowed frame
    EXPECT_EQ(time.FrameCount(), 2);
    EXPECT_NEAR(time.UnscaledDeltaTime(), time.maximumDeltaTime, 1e-6);
    EXPECT_NEAR(time.DeltaTime(), 3.0f * time.maximumDeltaTime, 1e-6);
    // The first advance is short enough to count in full and the second is capped, and the scale
    // of 3 applies to both.
    EXPECT_NEAR(time.GameTime(), 3.0 * (0.02 + time.maximumDeltaTime), 1e-5);
    EXPECT_NEAR(time.RealtimeSinceStartup(), 1.02, 1e-6) << "real time is never capped";
    time.timeScale = 0.0f;
    time.Advance(0.1f);
    EXPECT_EQ(time.DeltaTime(), 0.0f);

    const auto fixed = std::chrono::system_clock::from_time_t(1767225600); // 2026-01-01T00:00:00Z
    // Counted from 1, midnight UTC forty days into the year falls on day 41, but a time zone
    // behind UTC still shows day 40. Accepting the neighbouring days lets the test pass in
    // whatever zone it runs.
    time.SetWallClock([fixed] { return fixed + std::chrono::hours(24 * 40); });
    const LocalDateTime local = time.LocalNow();
    EXPECT_EQ(local.year, 2026);
    EXPECT_TRUE(local.dayOfYear == 41 || local.dayOfYear == 40 || local.dayOfYear == 42) << local.dayOfYear;
}

} // namespace
} // namespace tarvelle::engine
