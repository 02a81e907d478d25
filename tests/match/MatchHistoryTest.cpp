// The match's course in its fixed buffer: bounded however long the match, thinned evenly so that
// its first moment, its latest one and its shape stay.
#include "match/MatchHistory.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// A made-up course: the player's units rise and fall in a slow wave, a rival's grow steadily.
MatchSample At(double seconds) {
    MatchSample sample;
    sample.Seconds = static_cast<float>(seconds);
    sample.Units[0] = static_cast<std::int32_t>(std::lround(500.0 + 400.0 * std::sin(seconds / 900.0)));
    sample.Units[3] = static_cast<std::int32_t>(seconds / 10.0);
    sample.Nodes[0] = static_cast<std::int16_t>(static_cast<long long>(seconds / 600.0) % 30);
    return sample;
}

// Feeds the history as the match summary does: one sample whenever one is due, a frame at a time.
void Play(MatchHistory& history, double seconds, double frame = 0.25) {
    for (double t = 0.0; t <= seconds; t += frame) {
        if (history.Due(t)) {
            history.Add(At(t));
        }
    }
}

TEST(MatchHistoryTest, AShortMatchKeepsEverySecond) {
    MatchHistory history;
    Play(history, 100.0);
    ASSERT_EQ(history.Samples().size(), 101u);
    EXPECT_EQ(history.SpacingSeconds(), 1.0f);
    for (std::size_t i = 0; i < history.Samples().size(); ++i) {
        EXPECT_FLOAT_EQ(history.Samples()[i].Seconds, static_cast<float>(i));
    }
}

TEST(MatchHistoryTest, AVeryLongMatchStaysInItsBufferWithItsFirstLatestAndShape) {
    // Ten days of game time, sampled at frames of a quarter second.
    constexpr double Length = 10.0 * 24.0 * 3600.0;
    MatchHistory history;
    Play(history, Length);
    const auto samples = history.Samples();
    ASSERT_LE(samples.size(), MatchHistory::Capacity);
    // Thinning halves the buffer, so it is never less than half full once it was full.
    EXPECT_GE(samples.size(), MatchHistory::Capacity / 2);
    EXPECT_FLOAT_EQ(samples.front().Seconds, 0.0f);
    EXPECT_GE(samples.back().Seconds, Length - history.SpacingSeconds());
    // Evenly spaced, each sample still the course at its own moment.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_NEAR(samples[i].Seconds, static_cast<double>(i) * history.SpacingSeconds(), 0.5) << i;
        const MatchSample expected = At(static_cast<double>(samples[i].Seconds));
        EXPECT_EQ(samples[i].Units, expected.Units) << i;
        EXPECT_EQ(samples[i].Nodes, expected.Nodes) << i;
    }
    // The wave is still there: its peak and trough survive the thinning.
    EXPECT_GE(history.PeakUnits(), 895);
    std::int32_t lowest = history.PeakUnits();
    for (const MatchSample& sample : samples) {
        lowest = std::min(lowest, sample.Units[0]);
    }
    EXPECT_LE(lowest, 105);
}

TEST(MatchHistoryTest, TheEndOfTheMatchIsTheLastSampleAndNothingFollowsIt) {
    MatchHistory history;
    Play(history, 2.0 * MatchHistory::Capacity + 17.0);
    MatchSample end = At(0.0);
    end.Seconds = 2.0f * MatchHistory::Capacity + 17.4f;
    end.Units[0] = 4321;
    history.Close(end);
    EXPECT_TRUE(history.Closed());
    EXPECT_FALSE(history.Due(1e9));
    history.Add(At(1e6));
    EXPECT_EQ(history.Samples().back().Units[0], 4321);
    EXPECT_FLOAT_EQ(history.Samples().back().Seconds, end.Seconds);

    history.Clear();
    EXPECT_TRUE(history.Samples().empty());
    EXPECT_EQ(history.SpacingSeconds(), MatchHistory::FirstSpacingSeconds);
    EXPECT_TRUE(history.Due(0.0));
}

} // namespace
} // namespace tarvelle::testing
