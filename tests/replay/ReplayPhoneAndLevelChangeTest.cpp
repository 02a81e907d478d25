// Random matches reached in other ways than a fresh scene, or paused by the phone itself, play back
// headless exactly: a match after the next (or previous) level button in the same scene, and one
// on a phone that loses focus or goes to the background now and then. A match left for another
// level that starts before the next frame is not carried into the new level's replay.
#include "tarvelle-sim/RandomMatch.h"
#include "engine/Engine.h"
#include "match/MatchFixture.h"
#include "replay/HeadlessReplay.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayStage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarvelle::replay {
namespace {

using tarvelle::testing::TempFolder;

struct Case {
    const char* name;
    std::int32_t level;
    std::uint32_t seed;
    bool afterLevelChange;
    bool phonePauses;
};

class ReplayPhoneAndLevelChangeTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReplayPhoneAndLevelChangeTest, TheRecordedMatchPlaysBackExactly) {
    const Case& c = GetParam();
    const TempFolder temp;
    sim::RandomMatchOptions options;
    options.level = c.level;
    options.seed = c.seed;
    options.maxGameSeconds = 20.0;
    options.afterLevelChange = c.afterLevelChange;
    options.phonePauses = c.phonePauses;
    const Replay made = sim::RecordRandomMatch(options, temp.Path() / "record");
    const Replay recorded = ReplayFile::Decode(ReplayFile::Encode(made));
    EXPECT_EQ(ReplayLevel(recorded).Id, c.level);
    if (c.phonePauses) {
        const bool paused = std::any_of(recorded.states.begin(), recorded.states.end(),
                                        [](const StateEvent& e) { return e.request == StateRequest::Pause; });
        EXPECT_TRUE(paused) << "the phone's pauses are recorded";
    }
    const ReplayOutcome played = PlayHeadless(recorded, temp.Path() / "play");
    EXPECT_FALSE(played.firstDifference.has_value()) << "differs at " << played.firstDifference.value_or("");
    EXPECT_EQ(played.framesPlayed, recorded.FrameCount());
    EXPECT_EQ(played.endHash, recorded.endHash);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, ReplayPhoneAndLevelChangeTest,
    ::testing::Values(Case{"NextLevelTo12", 12, 1, true, false}, Case{"NextLevelTo30", 30, 2, true, false},
                      Case{"NextLevelTo50", 50, 3, true, false}, Case{"PreviousLevelTo1", 1, 4, true, false},
                      Case{"PhonePausesOn5", 5, 1, false, true}, Case{"PhonePausesOn30", 30, 2, false, true},
                      Case{"PhonePausesOn50", 50, 3, false, true},
                      Case{"PhonePausesAfterNextLevel", 44, 5, true, true}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(ReplayLevelChangeTest, AMatchLeftForTheNextLevelStartedAtOnceIsNotCarriedOver) {
    testing::MatchFixture match;
    const auto duel = [](std::int32_t id) {
        return testing::MakeLevel(id, {{0.0f, 0.0f, testing::Human, 0, {1}},
                                       {2.5f, 1.0f, testing::Computer, 0, {0, 2}},
                                       {5.0f, 0.0f, 0, 10, {1}}});
    };
    match.AddLevel(duel(60));
    match.AddLevel(duel(61));
    testing::MatchFixture::Options options;
    options.openLevel = 60;
    options.unlocked = 61;
    options.computerPlayers = true;
    match.Start(options);
    auto* recorder = match.engine->FindObjectOfType<ReplayRecorder>(true);
    ASSERT_NE(recorder, nullptr);
    recorder->keepInDataFolder = false;
    match.Step(30);
    match.Controller().PlayLevel();
    match.Step(120);
    ASSERT_TRUE(recorder->Recording());
    // The next level, and its start, between the same two frames (a simulation's actions).
    match.Controller().PlayNextLevel();
    match.Controller().PlayLevel();
    match.Step(120);
    ASSERT_EQ(match.Controller().GetActualLevelId(), 61);
    const std::optional<Replay> kept = recorder->Snapshot();
    if (kept) {
        const ReplayOutcome played = PlayHeadless(*kept, match.DataFolder() / "play");
        EXPECT_FALSE(played.firstDifference.has_value()) << "differs at " << played.firstDifference.value_or("");
    }
    EXPECT_FALSE(recorder->LastFinished().has_value()) << "the first match was left unfinished";
}

} // namespace
} // namespace tarvelle::replay
