/*
 * Checks that log lines go to the sink of the calling thread, keep their level and are dropped
 * below the minimum level. The tests mostly open a ScopedLogCapture, log a few lines and inspect
 * what it collected. Captures nest: the inner one takes the lines while it lives, and its end puts
 * the previous sink back. One test installs its own sink inside a capture to show that this is
 * undone as well.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace tarvelle::engine {
namespace {

// The minimum level is per thread; put it back so later tests on this thread see every line.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { Log::SetMinimumLevel(LogLevel::Info); }
};

TEST_F(LogTest, CaptureCollectsLinesWithTheirLevels) {
    ScopedLogCapture capture;
    Log::Info("Loaded level 7");
    Log::Warning("Settings damaged");
    Log::Error("Save failed");
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(capture.Lines()[0].text, "Loaded level 7");
    EXPECT_EQ(capture.Lines()[2].level, LogLevel::Error);
    EXPECT_TRUE(capture.Contains("damaged", LogLevel::Warning));
    // Text and level have to match on the same line: an Error line exists, but "damaged" was
    // logged as a Warning.
    EXPECT_FALSE(capture.Contains("damaged", LogLevel::Error));
    EXPECT_TRUE(capture.Contains("Save"));
    EXPECT_FALSE(capture.Contains("missing"));
}

TEST_F(LogTest, MinimumLevelDropsLowerLines) {
    struct Case {
        LogLevel minimum;
        std::size_t kept;
    };
    // The minimum itself is kept: with Warning, "w" and "e" pass and "i" is dropped.
    const Case cases[] = {{LogLevel::Info, 3}, {LogLevel::Warning, 2}, {LogLevel::Error, 1}};
    for (const auto& c : cases) {
        ScopedLogCapture capture;
        Log::SetMinimumLevel(c.minimum);
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        EXPECT_EQ(capture.Lines().size(), c.kept) << static_cast<int>(c.minimum);
        EXPECT_TRUE(capture.Contains("e", LogLevel::Error));
    }
}

TEST_F(LogTest, NestedCapturesRestoreTheOuterSink) {
    ScopedLogCapture outer;
    {
        ScopedLogCapture inner;
        Log::Warning("inner line");
        EXPECT_TRUE(inner.Contains("inner line"));
    }
    Log::Warning("outer line");
    EXPECT_FALSE(outer.Contains("inner line"));
    EXPECT_TRUE(outer.Contains("outer line"));
}

TEST_F(LogTest, SinksAreKeptApartPerThread) {
    ScopedLogCapture capture;
    std::thread other([] {
        ScopedLogCapture own;
        Log::Info("from the other thread");
        EXPECT_TRUE(own.Contains("from the other thread"));
    });
    // Joined before this thread logs, so the result does not depend on timing.
    other.join();
    Log::Info("from this thread");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "from this thread");
}

TEST_F(LogTest, ACustomSinkReceivesLinesUntilReplaced) {
    ScopedLogCapture outer;
    std::vector<std::string> received;
    {
        ScopedLogCapture guard; // the sink set below is replaced when this ends
        // The sink refers to received, which is declared outside the block and so outlives it. The
        // text is copied because a string_view does not own its characters.
        Log::SetSink([&received](LogLevel level, std::string_view text) {
            received.push_back(std::to_string(static_cast<int>(level)) + ":" + std::string(text));
        });
        Log::Error("boom");
    }
    Log::Info("after the capture");
    // Error has the numeric value 2, hence "2:boom".
    EXPECT_EQ(received, std::vector<std::string>{"2:boom"});
    EXPECT_TRUE(outer.Contains("after the capture", LogLevel::Info));
    EXPECT_FALSE(outer.Contains("boom"));
}

} // namespace
} // namespace tarvelle::engine
