/*
 * Checks the choice of parameters for generated levels, the levels built from them and the loop
 * that retries until one is accepted. The statistical tests tally many draws through DrawParams
 * and compare shares or sets of drawn values, while the later tests generate whole levels or call
 * the loop with callbacks of their own. Random numbers come from the engine inside each
 * GenerationFixture, which starts from a fixed seed, so a failing tally can be repeated. Within
 * one fixture, each draw moves that random sequence on for the next.
 */
#include "engine/Camera.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelRules.h"
#include "levels/generation/GenerationFixture.h"
#include "levels/generation/LevelDataValidator.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tarvelle {
namespace {

using testing::GenerationFixture;

// Holds only values that were really drawn, so the keys of each map double as the set of values
// seen, and a value that never came up has no entry rather than a zero.
struct Draws {
    std::map<LevelSize, int> sizes;
    std::map<LevelLayout, int> layouts;
    std::map<LevelSize, std::set<std::int32_t>> playersBySize;
    std::map<AIDifficulty, int> difficulties;
};

Draws DrawParams(LevelBuilder& builder, std::int32_t levelNumber, int count) {
    Draws draws;
    for (int i = 0; i < count; ++i) {
        // The reference points at one object that the next call overwrites, so everything needed
        // from a draw is tallied before the loop goes round.
        const LevelGeneratorParams& params = builder.GetRandomGeneratedLevelParams(levelNumber);
        ++draws.sizes[params.LevelSize];
        ++draws.layouts[params.LevelLayout];
        draws.playersBySize[params.LevelSize].insert(params.PlayerCount);
        ++draws.difficulties[params.AIDifficulty];
    }
    return draws;
}

double Share(const std::map<LevelSize, int>& counts, LevelSize key, int total) {
    const auto found = counts.find(key);
    // A size that was never drawn counts as 0.0, so the caller's comparison fails with a readable
    // number. The cast comes before the division because 900 / 6000 in integers would be 0 instead
    // of 0.15.
    return found == counts.end() ? 0.0 : static_cast<double>(found->second) / total;
}

TEST(LevelBuilderGenerationTest, GeneratedLevelParametersFollowTheLevelNumber) {
    GenerationFixture fixture;
    constexpr int Count = 6000;
    // The numbers stand on both sides of the changes to look for, with 100 and 101 around the
    // point where Medium opponents stop. One fixture serves them all, so each level continues the
    // random sequence of the one before.
    for (const std::int32_t level : {51, 60, 75, 76, 100, 101, 120, 1000}) {
        SCOPED_TRACE(level);
        const Draws draws = DrawParams(fixture.Builder(), level, Count);
        // Small 15 %, Medium 35 %, Big 50 %; the bounds are about five standard deviations.
        EXPECT_NEAR(Share(draws.sizes, LevelSize::Small, Count), 0.15, 0.025);
        EXPECT_NEAR(Share(draws.sizes, LevelSize::Medium, Count), 0.35, 0.035);
        EXPECT_NEAR(Share(draws.sizes, LevelSize::Big, Count), 0.50, 0.035);
        // Of 6000 draws about 600 should be Grid, give or take 120. With no Grid at all, `at`
        // throws and the test fails there.
        EXPECT_NEAR(static_cast<double>(draws.layouts.at(LevelLayout::Grid)) / Count, 0.10, 0.02);
        // Comparing whole sets catches both a player count outside the range and one inside it
        // that never came up.
        EXPECT_EQ(draws.playersBySize.at(LevelSize::Small), (std::set<std::int32_t>{2, 3}));
        EXPECT_EQ(draws.playersBySize.at(LevelSize::Medium), (std::set<std::int32_t>{2, 3, 4}));
        EXPECT_EQ(draws.playersBySize.at(LevelSize::Big), (std::set<std::int32_t>{4, 5, 6}));
        std::set<AIDifficulty> difficulties;
        for (const auto& [difficulty, n] : draws.difficulties) {
            difficulties.insert(difficulty);
        }
        // Past the packaged levels the opponents play at Medium at least.
        const std::set<AIDifficulty> expected =
            level <= 100 ? std::set{AIDifficulty::Medium, AIDifficulty::Hard} : std::set{AIDifficulty::Hard};
        EXPECT_EQ(difficulties, expected);
    }
}

TEST(LevelBuilderGenerationTest, EarlyLevelNumbersDrawSmallerAndEasierLevels) {
    struct Case {
        std::int32_t level;
        std::set<LevelSize> sizes;
        std::set<AIDifficulty> difficulties;
    };
    using S = LevelSize;
    using D = AIDifficulty;
    // Neighbouring rows pin the exact level where a choice opens or closes: Medium size joins at 5
    // and Big at 10, Easy joins at 6 and Medium difficulty at 11, and at 21 Hard joins while
    // Primitive drops out.
    const std::vector<Case> cases = {
        {1, {S::Small}, {D::Primitive}},
        {4, {S::Small}, {D::Primitive}},
        {5, {S::Small, S::Medium}, {D::Primitive}},
        {6, {S::Small, S::Medium}, {D::Primitive, D::Easy}},
        {9, {S::Small, S::Medium}, {D::Primitive, D::Easy}},
        {10, {S::Small, S::Medium, S::Big}, {D::Primitive, D::Easy}},
        {11, {S::Small, S::Medium, S::Big}, {D::Primitive, D::Easy, D::Medium}},
        {20, {S::Small, S::Medium, S::Big}, {D::Primitive, D::Easy, D::Medium}},
        {21, {S::Small, S::Medium, S::Big}, {D::Easy, D::Medium, D::Hard}},
    };
    GenerationFixture fixture;
    for (const Case& c : cases) {
        // The sets must match exactly, so every allowed value has to turn up within 600 draws. A
        // value drawn once in fifty would be missed about five times in a million.
        const Draws draws = DrawParams(fixture.Builder(), c.level, 600);
        std::set<LevelSize> sizes;
        for (const auto& [size, n] : draws.sizes) {
            sizes.insert(size);
        }
        std::set<AIDifficulty> difficulties;
        for (const auto& [difficulty, n] : draws.difficulties) {
            difficulties.insert(difficulty);
        }
        EXPECT_EQ(sizes, c.sizes) << c.level;
        EXPECT_EQ(difficulties, c.difficulties) << c.level;
    }
}

// Whoever keeps the returned reference sees it change with the next draw, so parameters that must
// last have to be copied. The scene hands out the same object.
TEST(LevelBuilderGenerationTest, ParametersAreWrittenIntoTheBuildersOwnObject) {
    GenerationFixture fixture;
    const LevelGeneratorParams& first = fixture.Builder().GetRandomGeneratedLevelParams(60);
    const LevelGeneratorParams& second = fixture.Builder().GetRandomGeneratedLevelParams(61);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &fixture.Scene().Params());
}

TEST(LevelBuilderGenerationTest, RandomLevelsArePlayableAndCarryTheirNumber) {
    for (const testing::ScreenShape screen : {testing::Landscape, testing::Portrait}) {
        GenerationFixture fixture(screen);
        // Steps of 37 give 26 levels from 51 to 976 for each screen.
        for (std::int32_t number = 51; number <= 1000; number += 37) {
            // Seeding with the level number frees each level from the ones generated before it, so
            // a failing number can be generated again alone.
            fixture.Seed(static_cast<std::uint64_t>(number));
            const LevelData level = fixture.Builder().GetRandomLevelData(number);
            SCOPED_TRACE(std::string(screen.name) + " level " + std::to_string(number));
            EXPECT_EQ(level.Id, number);
            EXPECT_TRUE(LevelBuilder::IsPlayableGeneratedLevel(level));
            EXPECT_TRUE(LevelRules::Check(level).empty());
            EXPECT_NE(level.AiDifficulty, AIDifficulty::Brutal);
            // The main camera shows the level's recorded framing.
            EXPECT_EQ(fixture.Scene().Camera().orthographicSize, level.CameraSize);
        }
    }
}

// Each fixture has a random sequence of its own, so generating in `a` leaves `b` untouched. The
// last check asks `a` for 77 again and gets another level, because its sequence has moved on: the
// number alone does not fix the level.
TEST(LevelBuilderGenerationTest, OneSeedGivesOneLevelAndAnotherSeedAnother) {
    GenerationFixture a(testing::Landscape, 42);
    GenerationFixture b(testing::Landscape, 42);
    const LevelData first = a.Builder().GetRandomLevelData(77);
    EXPECT_EQ(first, b.Builder().GetRandomLevelData(77));
    EXPECT_NE(first, a.Builder().GetRandomLevelData(77));
}

TEST(LevelBuilderGenerationTest, AfterNinetyNineRejectionsTheLastLevelIsKept) {
    GenerationFixture fixture;
    int draws = 0;
    int tests = 0;
    LevelData lastTested;
    LevelGeneratorParams params;
    params.LevelSize = LevelSize::Medium;
    params.LevelLayout = LevelLayout::Free;
    // Every attempt is refused, yet the loop returns the last level instead of failing, so its
    // caller can receive a level that the test callback turned down. Parameters are drawn and the
    // level tested once per attempt, the last one included.
    const LevelData kept = LevelBuilder::GenerateUntilAccepted(
        fixture.Generator(),
        [&]() -> const LevelGeneratorParams& {
            ++draws;
            // The counter is already raised here, so the player counts run 3, 4, 2 and then
            // repeat.
            params.PlayerCount = 2 + draws % 3; // every attempt gets parameters of its own
            return params;
        },
        [&](const LevelData& level) {
            ++tests;
            // Copied, because the comparison with the kept level comes after the callback has
            // returned.
            lastTested = level;
            return false;
        });
    EXPECT_EQ(draws, LevelBuilder::MaxGenerationAttempts);
    EXPECT_EQ(tests, LevelBuilder::MaxGenerationAttempts);
    EXPECT_EQ(kept, lastTested);
}

TEST(LevelBuilderGenerationTest, TheFirstAcceptedAttemptEndsTheSearch) {
    GenerationFixture fixture;
    int tests = 0;
    // Must outlive the call, since the callback returns a reference to it. The callback spells out
    // its return type because a deduced one would return a copy.
    LevelGeneratorParams params;
    params.PlayerCount = 2;
    const LevelData kept = LevelBuilder::GenerateUntilAccepted(
        fixture.Generator(), [&]() -> const LevelGeneratorParams& { return params; },
        [&](const LevelData&) { return ++tests == 3; });
    // A fourth test would have raised the counter to 4, so 3 shows that the loop stopped at the
    // acceptance.
    EXPECT_EQ(tests, 3);
    EXPECT_FALSE(kept.Nodes.empty());
}

// The same record is completed step by step: player 1 alone is refused, players 1 and 3 with one
// extra start are refused, and with two extra starts they pass. The nodes have no links
// throughout, so the verdict here rests on owners and extra starts alone.
TEST(LevelBuilderGenerationTest, OnlyLevelsWithComputersAndAllExtraStartsAreKept) {
    LevelData level;
    level.Nodes.resize(4);
    for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
        level.Nodes[i].Id = static_cast<std::int32_t>(i);
    }
    level.Nodes[0].Player = 1;
    level.AdditionalStartNodes.resize(1);
    EXPECT_FALSE(LevelBuilder::IsPlayableGeneratedLevel(level)) << "the human alone";
    level.Nodes[1].Player = 3;
    EXPECT_FALSE(LevelBuilder::IsPlayableGeneratedLevel(level)) << "one extra start short";
    level.AdditionalStartNodes.resize(2);
    EXPECT_TRUE(LevelBuilder::IsPlayableGeneratedLevel(level));
}

} // namespace
} // namespace tarvelle
