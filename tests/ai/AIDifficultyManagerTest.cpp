/*
 * Tests how restarting a level makes its computer players easier. The expected values follow one
 * rule: add the restarts of this level to half of those carried from the level before, divide by
 * three without remainder, and go down that many steps, stopping at Primitive. Each test opens a
 * match through the fixture, restarts or advances it through the controller, and compares the
 * counts and the difficulty of both opponents.
 */
#include "ai/AiFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvelle {
namespace {

using testing::Ai;
using testing::Computer;
using testing::DifficultyManager;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;
using testing::OpenAiMatch;
using testing::WithDifficulty;

// Two computer players, so every opponent of the level is seen to take the same difficulty.
LevelData TwoOpponentsLevel(std::int32_t id, AIDifficulty difficulty) {
    return WithDifficulty(MakeLevel(id, {{-4, 0, Human, 0, {2}},
                                         {4, 0, Computer, 0, {2}},
                                         {0, 3, Neutral, 500, {}},
                                         {0, -3, Computer + 1, 0, {0}}}),
                          difficulty);
}

AIDifficulty FromLetter(char letter) {
    switch (letter) {
    case 'P':
        return AIDifficulty::Primitive;
    case 'E':
        return AIDifficulty::Easy;
    case 'M':
        return AIDifficulty::Medium;
    case 'H':
        return AIDifficulty::Hard;
    default:
        // 'B' lands here, but so does any mistyped letter, so take care when adding rows to the
        // tables.
        return AIDifficulty::Brutal;
    }
}

void ExpectOpponentsAt(const MatchFixture& match, AIDifficulty expected) {
    for (const std::int32_t player : {1, 2}) {
        // Names the opponent in a failure message, since both are checked by the same line.
        SCOPED_TRACE(player);
        EXPECT_EQ(Ai(match, player).Difficulty, expected);
    }
}

TEST(AIDifficultyManagerTest, EveryThreeRestartsLowerTheLevelsDifficultyByOneStepDownToPrimitive) {
    struct Case {
        AIDifficulty level;
        // The difficulty after 0, 1, 2, ... restarts, one letter each.
        std::string afterRestarts;
    };
    // The rows run past the last step on purpose. Hard reaches Primitive after 9 restarts, and its
    // row goes on to 13, where 13 / 3 = 4 steps would lead below the lowest difficulty.
    const Case cases[] = {
        {AIDifficulty::Hard, "HHHMMMEEEPPPPP"},
        {AIDifficulty::Brutal, "BBBHHHMMMEEEPPP"},
        {AIDifficulty::Easy, "EEEPPPP"},
        {AIDifficulty::Primitive, "PPPPPPP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterRestarts);
        auto match = OpenAiMatch({TwoOpponentsLevel(10, c.level)});
        for (std::size_t restarts = 0; restarts < c.afterRestarts.size(); ++restarts) {
            SCOPED_TRACE(restarts);
            // The first letter stands for the level as opened, so the first round does not
            // restart.
            if (restarts > 0) {
                match->Controller().RestartLevel();
            }
            // The count keeps growing after the difficulty has reached Primitive.
            EXPECT_EQ(DifficultyManager(*match).GetRestartCount(), static_cast<int>(restarts));
            ExpectOpponentsAt(*match, FromLetter(c.afterRestarts[restarts]));
        }
    }
}

TEST(AIDifficultyManagerTest, HalfTheRestartsOfALevelCarryOverToTheNext) {
    struct Case {
        int restartsBefore;
        int restartsOnNext;
        AIDifficulty expected; // the next level is Hard
    };
    // The half is rounded down: one restart before carries 0, so two more leave the level Hard,
    // where rounding up would give 3 and Medium. Seven carry 3, so with two more the sum is 5 and
    // one step, and with three more it is 6 and two steps, down to Easy.
    const Case cases[] = {
        {0, 0, AIDifficulty::Hard},   {1, 0, AIDifficulty::Hard},   {1, 2, AIDifficulty::Hard},
        {1, 3, AIDifficulty::Medium}, {5, 0, AIDifficulty::Hard},   {5, 1, AIDifficulty::Medium},
        {7, 0, AIDifficulty::Medium}, {7, 2, AIDifficulty::Medium}, {7, 3, AIDifficulty::Easy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.restartsBefore) + " then " + std::to_string(c.restartsOnNext));
        // The first level is Primitive, so a difficulty still worked out from its counts would show.
        auto match = OpenAiMatch(
            {TwoOpponentsLevel(10, AIDifficulty::Primitive), TwoOpponentsLevel(11, AIDifficulty::Hard)});
        for (int i = 0; i < c.restartsBefore; ++i) {
            match->Controller().RestartLevel();
        }
        match->Controller().PlayNextLevel();
        // Stops the test if the next level did not open, as the checks below would then describe
        // the wrong level.
        ASSERT_EQ(match->Controller().GetActualLevelId(), 11);
        for (int i = 0; i < c.restartsOnNext; ++i) {
            match->Controller().RestartLevel();
        }
        // The carried part is counted separately and never shows up in the level's own restart
        // count.
        EXPECT_EQ(DifficultyManager(*match).GetRestartCount(), c.restartsOnNext);
        EXPECT_EQ(DifficultyManager(*match).CarriedRestartCount(), c.restartsBefore / 2);
        ExpectOpponentsAt(*match, c.expected);
    }
}

TEST(AIDifficultyManagerTest, TheLoweredDifficultyBringsItsPaceWithIt) {
    auto match = OpenAiMatch({TwoOpponentsLevel(10, AIDifficulty::Brutal)});
    // Six restarts are two steps, from Brutal over Hard to Medium.
    for (int i = 0; i < 6; ++i) {
        match->Controller().RestartLevel();
    }
    const RandomTargetAi& ai = Ai(*match, 1);
    // The pace values below belong to Medium, so they mean nothing unless this holds.
    ASSERT_EQ(ai.Difficulty, AIDifficulty::Medium);
    EXPECT_FLOAT_EQ(ai.MinActionDelay(), 10.0f);
    EXPECT_EQ(ai.MaxActionSkip(), 2);
    EXPECT_FLOAT_EQ(ai.ActionSkipProbability(), 0.15f);
}

TEST(AIDifficultyManagerTest, TheRestartCountIsStoredAndAppliesAfterTheAppStartsAgain) {
    {
        // A stored count of 4 lowers the first level played by one step.
        auto match = OpenAiMatch({TwoOpponentsLevel(10, AIDifficulty::Hard)}, 1.5f, {{"RESTART_COUNT", 4}});
        // The stored number is taken over unchanged, and 4 / 3 gives the one step expected below.
        EXPECT_EQ(DifficultyManager(*match).GetRestartCount(), 4);
        ExpectOpponentsAt(*match, AIDifficulty::Medium);
    }
    {
        // A count that cannot be one leaves the level's own difficulty.
        auto match = OpenAiMatch({TwoOpponentsLevel(10, AIDifficulty::Hard)}, 1.5f, {{"RESTART_COUNT", -6}});
        // A negative count is read as 0; taken as it stands, -6 would mean two steps in the wrong
        // direction.
        EXPECT_EQ(DifficultyManager(*match).GetRestartCount(), 0);
        ExpectOpponentsAt(*match, AIDifficulty::Hard);
    }
    // Seven restarts on level 10 carry 3 into level 11; one restart there makes 4 and one step.
    auto match =
        OpenAiMatch({TwoOpponentsLevel(10, AIDifficulty::Hard), TwoOpponentsLevel(11, AIDifficulty::Hard)});
    for (int i = 0; i < 7; ++i) {
        match->Controller().RestartLevel();
    }
    match->Controller().PlayNextLevel();
    match->Controller().RestartLevel();
    ExpectOpponentsAt(*match, AIDifficulty::Medium);

    // Closing the app stores the count of the level; the carried part is not kept.
    match->engine->Shutdown();
    // The same fixture is started again without its old engine, so what the second run knows of
    // the restarts comes from the stored values.
    match->engine.reset();
    MatchFixture::Options options;
    options.openLevel = 11;
    options.unlocked = 11;
    options.computerPlayers = true;
    match->Start(options);
    EXPECT_EQ(DifficultyManager(*match).GetRestartCount(), 1);
    EXPECT_EQ(DifficultyManager(*match).CarriedRestartCount(), 0);
    // This tells the two counts apart: the stored 1 alone gives no step, while a carried 3 kept
    // beside it would make 4 and lower the level to Medium.
    ExpectOpponentsAt(*match, AIDifficulty::Hard);
    // Two more restarts bring the stored 1 to 3, which shows that counting goes on from the stored
    // value.
    match->Controller().RestartLevel();
    match->Controller().RestartLevel();
    ExpectOpponentsAt(*match, AIDifficulty::Medium);
}

} // namespace
} // namespace tarvelle
