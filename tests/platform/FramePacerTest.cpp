// The frame pacing of the windows, on a clock the test moves by hand: fixed frames for scripted
// runs, the real time at the target frame rate otherwise, for loops that wait (the desktop) and
// loops the display drives (the browser).
#include "platform/loop/FramePacer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>

namespace tarvelle::platform {
namespace {

TEST(FramePacerTest, FixedFramesStepOneSixtiethWhateverTheClockAndNeverWait) {
    FramePacer pacer(FramePacing::Fixed, 2.0);
    // A slow frame, a quick one, the clock standing still: the same frame every time.
    for (const double now : {2.5, 2.501, 2.501, 9.0}) {
        EXPECT_EQ(pacer.BeginFrame(now, 30), 1.0f / 60.0f) << now;
        EXPECT_EQ(pacer.SecondsUntilNextFrame(now + 0.001), 0.0) << now;
        EXPECT_FALSE(pacer.SkipOffer(now + 0.001, 1.0 / 240.0)) << now;
    }
}

TEST(FramePacerTest, RealTimeFramesStepTheTimeSinceTheLastFrameBegan) {
    FramePacer pacer(FramePacing::RealTime, 1.0);
    EXPECT_FLOAT_EQ(pacer.BeginFrame(1.010, 60), 0.010f);
    EXPECT_FLOAT_EQ(pacer.BeginFrame(1.030, 60), 0.020f);
    EXPECT_FLOAT_EQ(pacer.BeginFrame(1.100, 60), 0.070f);
    // Hidden for five seconds: the next frame steps only what passed since it was shown again.
    pacer.Resume(6.0);
    EXPECT_FLOAT_EQ(pacer.BeginFrame(6.016, 60), 0.016f);
}

TEST(FramePacerTest, AWindowWaitsOutTheTargetFrameRateAfterEachFrame) {
    struct Case {
        int target;
        double frameSeconds;
    };
    // Zero or less is the platform's default, which is 60.
    for (const Case c : {Case{60, 1.0 / 60.0}, Case{30, 1.0 / 30.0}, Case{120, 1.0 / 120.0}, Case{0, 1.0 / 60.0},
                         Case{-1, 1.0 / 60.0}}) {
        FramePacer pacer(FramePacing::RealTime, 0.0);
        double now = 0.0;
        pacer.BeginFrame(now, c.target);
        for (int frame = 0; frame < 5; ++frame) {
            const double work = 0.004;
            EXPECT_NEAR(pacer.SecondsUntilNextFrame(now + work), c.frameSeconds - work, 1e-9) << c.target;
            now += c.frameSeconds;
            EXPECT_NEAR(pacer.BeginFrame(now, c.target), c.frameSeconds, 1e-6) << c.target;
        }
        // A frame that took longer than its share waits for nothing.
        EXPECT_EQ(pacer.SecondsUntilNextFrame(now + c.frameSeconds * 1.5), 0.0) << c.target;
    }
}

// A wait cut to whole milliseconds (as the desktop's is) must not add up to a faster rate, and a
// stalled frame must not be followed by a burst of frames that catch up.
TEST(FramePacerTest, FramesKeepTheirScheduleThroughShortWaitsAndStartAnewAfterAStall) {
    FramePacer pacer(FramePacing::RealTime, 0.0);
    double now = 0.0;
    int frames = 0;
    while (now < 10.0) {
        pacer.BeginFrame(now, 60);
        ++frames;
        now += 0.003; // the frame's work
        now += std::floor(pacer.SecondsUntilNextFrame(now) * 1000.0) / 1000.0;
    }
    EXPECT_NEAR(frames, 600, 1);

    pacer.BeginFrame(now, 60);
    now += 0.5; // stalled: a window dragged, a breakpoint
    EXPECT_FLOAT_EQ(pacer.BeginFrame(now, 60), 0.5f);
    EXPECT_NEAR(pacer.SecondsUntilNextFrame(now + 0.004), 1.0 / 60.0 - 0.004, 1e-9);
}

// The browser offers a frame at each of the display's refreshes; the game takes those nearest the
// times its frames are due, and the frames it takes step all the time that passed.
TEST(FramePacerTest, DisplayDrivenLoopsTakeTheOffersThatKeepTheTargetFrameRate) {
    struct Case {
        double displayHz;
        int target;
        double jitterSeconds;
        int expectedFrames; // in ten seconds
    };
    for (const Case c : {Case{60, 60, 0.0, 600}, Case{60, 60, 0.002, 600}, Case{90, 60, 0.0, 600},
                         Case{120, 60, 0.0, 600}, Case{144, 60, 0.001, 600}, Case{240, 60, 0.0, 600},
                         Case{60, 30, 0.0, 300}, Case{30, 60, 0.0, 300}, Case{120, -1, 0.0, 600}}) {
        FramePacer pacer(FramePacing::RealTime, 0.0);
        const double interval = 1.0 / c.displayHz;
        double lastOffer = 0.0;
        double stepped = 0.0;
        double lastTaken = 0.0;
        int frames = 0;
        for (int offer = 1; offer <= static_cast<int>(std::lround(10.0 * c.displayHz)); ++offer) {
            // Offers come a little early and late in turn, as a busy page's do.
            const double now = offer * interval + (offer % 2 == 0 ? c.jitterSeconds : -c.jitterSeconds);
            const double sinceLastOffer = now - lastOffer;
            lastOffer = now;
            if (pacer.SkipOffer(now, sinceLastOffer)) {
                continue;
            }
            stepped += pacer.BeginFrame(now, c.target);
            lastTaken = now;
            ++frames;
        }
        const std::string name = std::to_string(c.displayHz) + " Hz, target " + std::to_string(c.target);
        EXPECT_NEAR(frames, c.expectedFrames, c.expectedFrames / 100) << name;
        EXPECT_NEAR(stepped, lastTaken, 1e-3) << name;
    }
}

} // namespace
} // namespace tarvelle::platform
