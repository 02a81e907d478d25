#include "measure/LevelCalibration.h"

#include "levels/LevelJson.h"
#include "measure/LevelPreparer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using sim::CalibrationCandidate;
using sim::CandidateVerdict;

CalibrationCandidate Measured(int wins, int matches) {
    CalibrationCandidate candidate;
    candidate.Wins = wins;
    candidate.Matches = matches;
    candidate.Verdict = sim::JudgeWinRate(wins, matches);
    return candidate;
}

TEST(LevelCalibrationTest, WinRatesGiveTheVerdictsOfTheRange) {
    struct Case {
        int wins;
        int matches;
        CandidateVerdict verdict;
    };
    const std::vector<Case> cases{
        {4, 16, CandidateVerdict::TooHard},   // 25 %
        {5, 16, CandidateVerdict::Accepted},  // 31 %
        {11, 16, CandidateVerdict::Accepted}, // 69 %
        {12, 16, CandidateVerdict::TooEasy},  // 75 %
        {3, 10, CandidateVerdict::Accepted},  // 30 % exactly: the range holds its ends
        {7, 10, CandidateVerdict::Accepted},  // 70 % exactly
        {0, 16, CandidateVerdict::TooHard},   {16, 16, CandidateVerdict::TooEasy},
        {0, 0, CandidateVerdict::TooHard}, // nothing measured wins nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::JudgeWinRate(c.wins, c.matches), c.verdict) << c.wins << "/" << c.matches;
    }
}

// Each row: the candidates' wins of 16 (-1 for one the generator's checks refused, -2 for one
// at 8 of 16 whose matches stalled) and the candidate taken.
TEST(LevelCalibrationTest, TheAcceptedCandidateOrElseTheFirstClosestToHalfIsTaken) {
    struct Case {
        std::vector<int> wins;
        std::size_t chosen;
        CandidateVerdict chosenVerdict;
    };
    const std::vector<Case> cases{
        {{8}, 0, CandidateVerdict::Accepted},
        {{2, 14, 9}, 2, CandidateVerdict::Accepted},
        {{0, 16, 3, 13, 1, 15, 2, 12}, 7, CandidateVerdict::ClosestTaken}, // 75 % beats 18.75 %
        {{4, 12, 0, 0, 0, 0, 0, 0}, 0, CandidateVerdict::ClosestTaken},    // tie: the first
        {{-1, 1, -1, 15, 0, 0, 0, 0}, 1, CandidateVerdict::ClosestTaken},
        {{-1, -1}, 1, CandidateVerdict::ClosestTaken},
        {{-2, 3, 15}, 1, CandidateVerdict::ClosestTaken},  // a level that stalls is no fallback
        {{-1, -2, -1}, 1, CandidateVerdict::ClosestTaken}, // unless nothing else was measured
    };
    for (const Case& c : cases) {
        std::vector<CalibrationCandidate> candidates;
        for (const int wins : c.wins) {
            if (wins == -1) {
                CalibrationCandidate refused;
                refused.Verdict = CandidateVerdict::Unplayable;
                candidates.push_back(refused);
            } else if (wins == -2) {
                CalibrationCandidate stalled = Measured(8, 16);
                stalled.Unfinished = 2;
                stalled.Verdict = CandidateVerdict::Stalls;
                candidates.push_back(stalled);
            } else {
                candidates.push_back(Measured(wins, 16));
            }
        }
        const std::vector<CalibrationCandidate> before = candidates;
        const std::size_t chosen = sim::ChooseCandidate(candidates);
        EXPECT_EQ(chosen, c.chosen) << ::testing::PrintToString(c.wins);
        EXPECT_EQ(candidates[chosen].Verdict, c.chosenVerdict);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (i != chosen) {
                EXPECT_EQ(candidates[i].Verdict, before[i].Verdict) << "candidate " << i;
            }
        }
    }
}

LevelData SmallLevel() {
    return LevelJson::Parse(
        R"({"Id":51,"AiDifficulty":2,"CameraPosition":{"x":0,"y":0,"z":-10},"CameraSize":5,
            "Nodes":[{"Id":0,"Player":1,"Position":{"x":-2,"y":0},"Neighbours":[1],"StartUnits":10},
                     {"Id":1,"Player":0,"Position":{"x":0,"y":0},"Neighbours":[0,2],"StartUnits":5},
                     {"Id":2,"Player":2,"Position":{"x":2,"y":0},"Neighbours":[1],"StartUnits":10}]})",
        "small level");
}

// Rows: wins, matches played, matches planned, and whether more matches could still change the verdict.
TEST(LevelCalibrationTest, MeasuringStopsOnceNoMatchLeftCouldBringTheCandidateIntoTheRange) {
    struct Case {
        int wins;
        int played;
        int matches;
        bool settled;
    };
    const std::vector<Case> cases{
        {12, 12, 16, true},  // 75 % of 16 at least
        {11, 12, 16, false}, // 11 of 16 is still 69 %
        {0, 12, 16, true},   // at most 4 of 16: 25 %
        {0, 11, 16, false},  // 5 of 16 is still 31 %
        {3, 15, 16, true},   // at most 4 of 16
        {8, 16, 16, false},  {1, 1, 1, true}, {0, 0, 16, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sim::VerdictSettled(c.wins, c.played, c.matches), c.settled)
            << c.wins << " of " << c.played << " played, " << c.matches << " planned";
        if (c.settled && c.played > 0) {
            // What was measured so far already gives the verdict the rest could not change.
            const CandidateVerdict now = sim::JudgeWinRate(c.wins, c.played);
            EXPECT_NE(now, CandidateVerdict::Accepted);
        }
    }
}

// Rows: wins after so many matches of batches of 16, and what the measuring does next.
TEST(LevelCalibrationTest, AFirstBatchInsideTheRangeIsFollowedByASecondOneAndNearItsEndsByAThird) {
    struct Case {
        int wins;
        int played;
        int unfinished;
        bool playOn;
        sim::CandidateVerdict verdict;
    };
    using V = sim::CandidateVerdict;
    const std::vector<Case> cases{
        {3, 8, 0, true, V::TooHard},    // the first batch goes on
        {12, 12, 0, false, V::TooEasy}, // settled early, as before
        {0, 12, 0, false, V::TooHard},
        // Inside 30-70 % of 16, wherever in the range: 16 more.
        {5, 16, 0, true, V::TooHard},  // 31.25 %
        {8, 16, 0, true, V::TooHard},  // 50 %: even a first batch at the middle is no proof
        {11, 16, 0, true, V::TooHard}, // 68.75 %
        {4, 16, 0, false, V::TooHard},
        {12, 16, 0, false, V::TooEasy},
        // Halfway through the first batch, one win or one loss of 8 at most passes it over.
        {1, 8, 0, false, V::TooHard},
        {7, 8, 0, false, V::TooEasy},
        {2, 8, 0, true, V::TooHard},
        {6, 8, 0, true, V::TooHard},
        {1, 9, 0, true, V::TooHard}, // only at that look: 5 of 16 are still within reach
        // The second batch: all 32 within 40-60 % (13 to 19 wins) keep the candidate, outside
        // 37.5-62.5 % (12 to 20) pass it over, and at 12 or 20 a third batch follows.
        {13, 32, 0, false, V::Accepted},
        {19, 32, 0, false, V::Accepted},
        {12, 32, 0, true, V::TooHard},
        {20, 32, 0, true, V::TooHard},
        {11, 32, 0, false, V::TooHard},
        {21, 32, 0, false, V::TooEasy},
        {21, 28, 0, false, V::TooEasy}, // 21 of 32 is sure already
        {20, 28, 0, true, V::TooHard},  // 4 losses left bring it to 20 of 32
        {6, 27, 0, false, V::TooHard},  // at most 11 of 32
        {7, 27, 0, true, V::TooHard},
        // The third: all 48 must fall within 40-60 %, that is 20 to 28 wins.
        {20, 48, 0, false, V::Accepted},
        {28, 48, 0, false, V::Accepted},
        {19, 48, 0, false, V::TooHard},
        {29, 48, 0, false, V::TooEasy},
        {29, 40, 0, false, V::TooEasy}, // 29 of 48 is sure already
        {11, 40, 0, false, V::TooHard}, // at most 19 of 48
        {12, 40, 0, true, V::TooHard},
        // Matches that stall: one is borne, the second passes the candidate over at once.
        {8, 16, 1, true, V::TooHard},
        {16, 32, 1, false, V::Accepted},
        {2, 5, 2, false, V::Stalls},
        {16, 30, 2, false, V::Stalls},
    };
    for (const Case& c : cases) {
        const sim::MeasuringStep step = sim::NextMeasuringStep(c.wins, c.played, 16, c.unfinished);
        EXPECT_EQ(step.PlayOn, c.playOn)
            << c.wins << " of " << c.played << ", " << c.unfinished << " unfinished";
        if (!c.playOn) {
            EXPECT_EQ(step.Verdict, c.verdict) << c.wins << " of " << c.played;
        }
    }
    // A candidate that played its second batch says so in its line, with the range it was held to.
    CalibrationCandidate twice = Measured(19, 32);
    twice.Verdict = sim::JudgeWinRate(19, 32, sim::CalibrationSecondBatchMargin);
    twice.SecondBatch = true;
    EXPECT_EQ(sim::VerdictText(twice), "taken: first batch within 30-70 %, all within 37.5-62.5 %");
    twice.Wins = 11;
    twice.Verdict = sim::JudgeWinRate(11, 32, sim::CalibrationSecondBatchMargin);
    EXPECT_EQ(sim::VerdictText(twice), "passed over: first batch within 30-70 %, all below 37.5-62.5 %");
    EXPECT_EQ(sim::VerdictText(Measured(3, 16)), "passed over: below 30-70 %");
    CalibrationCandidate thrice = Measured(27, 48);
    thrice.Verdict = sim::JudgeWinRate(27, 48, sim::CalibrationThirdBatchMargin);
    thrice.SecondBatch = true;
    thrice.ThirdBatch = true;
    EXPECT_EQ(
        sim::VerdictText(thrice),
        "taken: first batch within 30-70 %, two batches near an end of 37.5-62.5 %, all within 40-60 %");
    CalibrationCandidate stalled = Measured(2, 5);
    stalled.Unfinished = 2;
    stalled.Verdict = CandidateVerdict::Stalls;
    EXPECT_EQ(sim::VerdictText(stalled), "passed over: 2 of 5 matches unfinished");
}

TEST(LevelCalibrationTest, MatchSeedsComeFromTheCandidateAlone) {
    const LevelData level = SmallLevel();
    LevelData moved = level;
    moved.Nodes[1].Position.x = 0.5f;
    std::vector<std::int32_t> seeds;
    for (int match = 0; match < sim::CalibrationMatches; ++match) {
        const std::int32_t seed = sim::CalibrationMatchSeed(level, match);
        EXPECT_EQ(seed, sim::CalibrationMatchSeed(SmallLevel(), match));
        EXPECT_NE(seed, sim::CalibrationMatchSeed(moved, match)) << match;
        EXPECT_GE(seed, 0);
        seeds.push_back(seed);
    }
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(std::adjacent_find(seeds.begin(), seeds.end()), seeds.end()) << "two matches share a seed";
}

TEST(LevelCalibrationTest, FeaturesReachTheMatchesOnlyWhereTheLevelOffersThem) {
    LevelData level = SmallLevel();
    sim::CalibrationRequest request;
    EXPECT_TRUE(sim::CalibrationSettings(request, level).empty());
    request.BonusNodes = true;
    request.DualStart = true;
    // No extra start nodes: the dual start cannot be played on it.
    const auto settings = sim::CalibrationSettings(request, level);
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.count("BONUS_NODE_ACTIV_PREFS"), 1u);
}

// A quick plan: few matches and candidates, so the sanitizer build plays it in good time.
sim::CalibrationRequest QuickPlan(std::int32_t level, std::uint32_t seed) {
    sim::CalibrationRequest request;
    request.Level = level;
    request.Seed = seed;
    request.Matches = 2;
    request.Candidates = 2;
    return request;
}

TEST(LevelCalibrationTest, TheSameSeedCalibratesToTheSameLevelWithItsVerdicts) {
    const sim::CalibrationRequest request = QuickPlan(53, 7);
    const sim::CalibrationResult first = sim::CalibrateLevel(request);
    const sim::CalibrationResult again = sim::CalibrateLevel(request);
    ASSERT_FALSE(first.Candidates.empty());
    ASSERT_LE(first.Candidates.size(), 2u);
    EXPECT_EQ(first.Chosen.Id, 53);
    EXPECT_EQ(LevelJson::Serialize(first.Chosen), LevelJson::Serialize(again.Chosen));
    EXPECT_EQ(LevelJson::Serialize(first.Chosen),
              LevelJson::Serialize(first.Candidates[first.ChosenIndex].Level));
    ASSERT_EQ(first.Candidates.size(), again.Candidates.size());
    for (std::size_t i = 0; i < first.Candidates.size(); ++i) {
        EXPECT_EQ(first.Candidates[i].Wins, again.Candidates[i].Wins);
        EXPECT_EQ(first.Candidates[i].Verdict, again.Candidates[i].Verdict);
        EXPECT_EQ(first.Candidates[i].Matches, again.Candidates[i].Matches);
        if (first.Candidates[i].Verdict == CandidateVerdict::Unplayable) {
            EXPECT_EQ(first.Candidates[i].Matches, 0);
        } else {
            // A first batch inside the range is followed by a second one.
            EXPECT_GE(first.Candidates[i].Matches, 1);
            EXPECT_LE(first.Candidates[i].Matches, first.Candidates[i].SecondBatch ? 4 : 2);
            EXPECT_EQ(first.Candidates[i].SecondBatch, first.Candidates[i].Matches > 2);
        }
        EXPECT_EQ(first.Candidates[i].Unfinished, again.Candidates[i].Unfinished);
    }
    // The first candidate is the generator's own level for the seed.
    EXPECT_EQ(LevelJson::Serialize(first.Candidates[0].Level),
              LevelJson::Serialize(sim::GenerateUncalibrated(request)));
    // The level is accepted at once or every candidate was measured.
    if (first.Candidates[first.ChosenIndex].Verdict == CandidateVerdict::ClosestTaken) {
        EXPECT_EQ(first.Candidates.size(), 2u);
    } else {
        EXPECT_EQ(first.Candidates[first.ChosenIndex].Verdict, CandidateVerdict::Accepted);
        EXPECT_EQ(first.ChosenIndex + 1, first.Candidates.size());
    }
}

// Batches of three: one or two wins of the first three lie inside the range. On level 53, seed
// 8's first candidate wins so (a second batch follows) and seed 3's none (no second batch).
TEST(LevelCalibrationTest, TheCalibrationPlaysTheSecondBatchWhereTheFirstFellInsideTheRange) {
    for (const std::uint32_t seed : {8u, 3u}) {
        sim::CalibrationRequest request = QuickPlan(53, seed);
        request.Matches = 3;
        request.Candidates = 1;
        const sim::CalibrationResult result = sim::CalibrateLevel(request);
        ASSERT_EQ(result.Candidates.size(), 1u);
        const CalibrationCandidate& candidate = result.Candidates[0];
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + std::to_string(candidate.Wins) + " of " +
                     std::to_string(candidate.Matches));
        EXPECT_EQ(candidate.SecondBatch, seed == 8u);
        if (candidate.SecondBatch) {
            EXPECT_GT(candidate.Matches, 3);
            EXPECT_LE(candidate.Matches, 6);
        } else {
            EXPECT_LE(candidate.Matches, 3);
        }
        // The measuring stopped where the rule says it is done.
        EXPECT_FALSE(
            sim::NextMeasuringStep(candidate.Wins, candidate.Matches, 3, candidate.Unfinished).PlayOn);
    }
}

} // namespace
} // namespace tarvelle
