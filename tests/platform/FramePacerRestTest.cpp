// How a played window rests on menus, on a clock the test moves by hand: a lower rate while a menu
// shows, frames of no length once nothing came for a while, and input or a changed picture that
// ends the rest at once. A running match and scripted runs never rest.
#include "platform/loop/FramePacer.h"

#include <gtest/gtest.h>

namespace tarvelle::platform {
namespace {

constexpr double Work = 0.002;

// Runs frames as a window does (begin, work, end, wait) until the clock passes until; returns
// the frames run and the game seconds they stepped. With moving, a frame that steps time changes
// the picture (the scene's decorations move); a frame of no length never does.
struct Played {
    int frames = 0;
    double stepped = 0.0;
};
Played PlayUntil(FramePacer& pacer, double& now, double until, bool menuShown, bool moving) {
    Played played;
    while (now < until) {
        const float seconds = pacer.BeginFrame(now, 60);
        played.stepped += seconds;
        now += Work;
        pacer.EndFrame(now, menuShown, moving && seconds > 0.0f);
        now += pacer.SecondsUntilNextFrame(now);
        ++played.frames;
    }
    return played;
}

TEST(FramePacerRestTest, AMenuDrawsAtThirtyAMatchAtTheTargetRate) {
    for (const bool menu : {false, true}) {
        FramePacer pacer(FramePacing::RealTime, 0.0);
        double now = 0.0;
        const Played played = PlayUntil(pacer, now, 2.0, menu, true);
        EXPECT_NEAR(played.frames, menu ? 60 : 120, 2) << (menu ? "menu" : "match");
        EXPECT_NEAR(played.stepped, 2.0, 0.05) << "every frame steps the time that passed";
        EXPECT_FALSE(pacer.Resting());
    }
}

TEST(FramePacerRestTest, AnIdleMenuRestsAtTenFramesOfNoLengthUntilInputComes) {
    FramePacer pacer(FramePacing::RealTime, 0.0);
    double now = 0.0;
    const Played moving = PlayUntil(pacer, now, FramePacer::IdleSecondsBeforeRest + 0.05, true, true);
    EXPECT_TRUE(pacer.Resting());
    EXPECT_NEAR(moving.stepped, FramePacer::IdleSecondsBeforeRest, 0.1);

    // Resting: time stands still, so nothing moves and the renderer draws nothing.
    const Played resting = PlayUntil(pacer, now, now + 10.0, true, true);
    EXPECT_TRUE(pacer.Resting());
    EXPECT_NEAR(resting.frames, 100, 2);
    EXPECT_EQ(resting.stepped, 0.0);

    // A press: the next frame is due at once and steps only the moment since the press.
    const double press = now + 0.05;
    pacer.Wake(press);
    EXPECT_FALSE(pacer.Resting());
    EXPECT_EQ(pacer.SecondsUntilNextFrame(press), 0.0);
    EXPECT_NEAR(pacer.BeginFrame(press + 0.001, 60), 0.001, 1e-6);
    pacer.EndFrame(press + 0.002, true, true);
    EXPECT_FALSE(pacer.Resting()) << "the idle time starts again at the press";
}

TEST(FramePacerRestTest, APictureThatChangesWhileRestingEndsTheRest) {
    FramePacer pacer(FramePacing::RealTime, 0.0);
    double now = 0.0;
    PlayUntil(pacer, now, 7.0, true, true);
    ASSERT_TRUE(pacer.Resting());
    // An answer opened a panel during a frame of no length: its animation needs time to run.
    EXPECT_EQ(pacer.BeginFrame(now, 60), 0.0f);
    pacer.EndFrame(now + Work, true, true);
    EXPECT_FALSE(pacer.Resting());
    now += 0.05;
    EXPECT_NEAR(pacer.BeginFrame(now, 60), 0.05 - Work, 1e-6);
}

TEST(FramePacerRestTest, NeitherARunningMatchNorAScriptedRunEverRests) {
    FramePacer match(FramePacing::RealTime, 0.0);
    double now = 0.0;
    const Played played = PlayUntil(match, now, 30.0, false, false);
    EXPECT_FALSE(match.Resting());
    EXPECT_NEAR(played.stepped, 30.0, 0.05);

    // A match that ends shows a menu: its idle time starts then, not at the last input.
    PlayUntil(match, now, now + 1.0, true, true);
    EXPECT_FALSE(match.Resting());

    FramePacer scripted(FramePacing::Fixed, 0.0);
    for (int frame = 0; frame < 1000; ++frame) {
        EXPECT_EQ(scripted.BeginFrame(frame / 60.0, 60), FramePacer::FixedFrameSeconds);
        scripted.EndFrame(frame / 60.0, true, false);
        EXPECT_EQ(scripted.SecondsUntilNextFrame(frame / 60.0), 0.0);
    }
    EXPECT_FALSE(scripted.Resting());
}

} // namespace
} // namespace tarvelle::platform
