// Matches of random drags, recorded as the game records them, play back headless exactly; a replay
// changed after recording is caught at its first differing checkpoint.
#include "tarvelle-sim/RandomMatch.h"
#include "replay/HeadlessReplay.h"
#include "replay/ReplayFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tarvelle::replay {
namespace {

using tarvelle::testing::TempFolder;

Replay Record(const sim::RandomMatchOptions& options, const TempFolder& temp) {
    return sim::RecordRandomMatch(options, temp.Path() / ("record-" + std::to_string(options.seed)));
}

Replay Record(std::int32_t level, std::uint32_t seed, double seconds, const TempFolder& temp) {
    sim::RandomMatchOptions options;
    options.level = level;
    options.seed = seed;
    options.maxGameSeconds = seconds;
    return Record(options, temp);
}

// 200 matches in shards that can run side by side: every level from 1 to 60 (the packaged ones and
// generated ones beyond them) about three times, with dual start, bonus nodes and the colour-blind
// palette each on in some of them; the game speed, the screen's turn, frame lengths, pauses and
// speed changes come from the seed.
constexpr int Shards = 20;
constexpr int MatchesPerShard = 10;

class ReplayPlaybackShardTest : public ::testing::TestWithParam<int> {};

TEST_P(ReplayPlaybackShardTest, RandomMatchesPlayBackAsRecorded) {
    const TempFolder temp;
    int ended = 0;
    int neverStarted = 0;
    for (int k = 0; k < MatchesPerShard; ++k) {
        const int i = GetParam() * MatchesPerShard + k;
        sim::RandomMatchOptions options;
        options.seed = static_cast<std::uint32_t>(1000 + i);
        options.level = 1 + (i * 7) % 60;
        options.maxGameSeconds = 10.0;
        options.dualStart = i % 3 == 1;
        options.bonusNodes = i % 4 >= 2;
        options.colourBlind = i % 5 == 0;
        const std::string name = "level " + std::to_string(options.level) + ", seed " +
                                 std::to_string(options.seed) + (options.dualStart ? ", dual start" : "") +
                                 (options.bonusNodes ? ", bonus nodes" : "") +
                                 (options.colourBlind ? ", colour-blind" : "");
        Replay made;
        try {
            made = Record(options, temp);
        } catch (const std::runtime_error&) {
            ++neverStarted; // level 29's first visit waits behind a popup the drags never close
            continue;
        }
        const Replay recorded = ReplayFile::Decode(ReplayFile::Encode(made));
        const ReplayOutcome played = PlayHeadless(recorded, temp.Path() / ("play-" + std::to_string(options.seed)));
        EXPECT_FALSE(played.firstDifference.has_value()) << name << ": differs at " << played.firstDifference.value_or("");
        EXPECT_EQ(played.framesPlayed, recorded.FrameCount()) << name;
        EXPECT_EQ(played.endHash, recorded.endHash) << name;
        ended += recorded.endReason != Replay::Unfinished ? 1 : 0;
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    RecordProperty("ended", ended);
    EXPECT_LE(neverStarted * 4, MatchesPerShard) << "most random matches must start";
}

INSTANTIATE_TEST_SUITE_P(Matches, ReplayPlaybackShardTest, ::testing::Range(0, Shards));

TEST(ReplayPlaybackTest, AChangedReplayIsCaughtAtTheFirstCheckpointAfterTheChange) {
    const TempFolder temp;
    Replay recorded = Record(4, 77, 12.0, temp);
    ASSERT_GE(recorded.checkpoints.size(), 4u);
    ASSERT_FALSE(recorded.pointer.empty());

    struct Case {
        const char* name;
        std::function<std::uint32_t(Replay&)> change; // returns the first frame the change can show in
    };
    const std::vector<Case> cases = {
        {"a longer frame",
         [](Replay& r) {
             // One frame in the middle of the match is longer; the runs around it stay as they were.
             std::vector<FrameRun> frames;
             for (FrameRun run : r.frames) {
                 const std::uint32_t count = run.count;
                 run.count = 1;
                 frames.insert(frames.end(), count, run);
             }
             const auto at = static_cast<std::uint32_t>(frames.size() / 2);
             frames[at].realSeconds *= 1.5f;
             r.frames.clear();
             for (const FrameRun& frame : frames) {
                 if (!r.frames.empty() && r.frames.back().realSeconds == frame.realSeconds &&
                     r.frames.back().timeScale == frame.timeScale && r.frames.back().gameSpeed == frame.gameSpeed) {
                     ++r.frames.back().count;
                 } else {
                     r.frames.push_back(frame);
                 }
             }
             return at;
         }},
        {"a faster frame",
         [](Replay& r) {
             r.frames.back().timeScale += 0.25f;
             std::uint32_t before = 0;
             for (std::size_t i = 0; i + 1 < r.frames.size(); ++i) {
                 before += r.frames[i].count;
             }
             return before;
         }},
        {"a press moved to another node",
         [](Replay& r) {
             for (PointerEvent& e : r.pointer) {
                 if (e.down && e.hasPoint) {
                     e.x += 40.0f;
                     return e.frame;
                 }
             }
             return 0u;
         }},
        {"another random stream", [](Replay& r) {
             r.random.state ^= 1;
             return 0u;
         }},
    };
    for (const Case& c : cases) {
        Replay changed = recorded;
        const std::uint32_t from = c.change(changed);
        const ReplayOutcome played = PlayHeadless(changed, temp.Path() / ("changed-" + std::string(c.name)));
        ASSERT_TRUE(played.firstDifference.has_value()) << c.name << " went unnoticed";
        EXPECT_EQ(played.firstDifference->rfind("frame ", 0) == 0 || played.firstDifference->rfind("the start", 0) == 0,
                  true)
            << c.name << ": " << *played.firstDifference;
        if (played.firstDifference->rfind("frame ", 0) == 0) {
            const auto frame = static_cast<std::uint32_t>(std::stoul(played.firstDifference->substr(6)));
            EXPECT_GE(frame, from) << c.name << ": named a frame before the change";
        }
    }
}

} // namespace
} // namespace tarvelle::replay
