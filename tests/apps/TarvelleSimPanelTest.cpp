/*
 * Tests how the balance panel plays a level over several attempts and how it sums up the outcomes.
 * Two hand-made levels, one lost and one won, are played in this process through sim::RunScenario
 * to check restarts and the difficulty of the computer. SummarisePanelLevel is fed with invented
 * matches so that its averages can be worked out by hand. The last two tests start the built
 * program, compare its JSON for different job counts and check which options are refused together.
 */
#include "match/MatchFixture.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "tarvelle-sim/BalancePanel.h"
#include "measure/ScenarioRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::Neutral;

// The human start borders only the hub of six computer nodes, all of whose units flow into it.
LevelData AlwaysLost() {
    // Node ids follow the order of the list. Node 0 is the human's and touches only node 1, the
    // hub, whose other neighbours are nodes 2 to 6, all held by the computer.
    LevelData level = MakeLevel(5, {{-4, 0, Human, 0, {1}},
                                    {-1, 0, Computer, 0, {2, 3, 4, 5, 6}},
                                    {2, 2, Computer, 0, {}},
                                    {2, -2, Computer, 0, {}},
                                    {2, 0, Computer, 0, {}},
                                    {-1, 3, Computer, 0, {}},
                                    {-1, -3, Computer, 0, {}}});
    // The highest of the difficulties the restart test expects, so the three steps down from it
    // can be seen.
    level.AiDifficulty = AIDifficulty::Hard;
    return level;
}

// Three human nodes against one computer node next to them.
LevelData AlwaysWon() {
    LevelData level = MakeLevel(5, {{-3, 0, Human, 0, {1, 2, 3}},
                                    {-3, 2, Human, 0, {}},
                                    {-3, -2, Human, 0, {}},
                                    {0, 0, Computer, 0, {4}},
                                    {3, 0, Neutral, 3, {}}});
    // The weakest opponent of the two levels, in keeping with a level meant to be won on the first
    // attempt.
    level.AiDifficulty = AIDifficulty::Primitive;
    return level;
}

nlohmann::ordered_json PlayWithRestarts(const LevelData& level, const sim::HumanBotChoice& bot) {
    sim::Scenario scenario;
    scenario.LevelNumber = level.Id;
    // The record is passed along with its number, so the level played is the one built here.
    scenario.LevelRecord = level;
    scenario.HumanBot = bot;
    // The limit the panel itself uses. A won attempt ends the chain earlier.
    scenario.Attempts = sim::PanelMaxAttempts;
    scenario.UntilGameSeconds = 150.0;
    // Three times the length of a 1/60 s frame, so the ten attempts need a third of the frames.
    scenario.FrameSeconds = 1.0f / 20.0f;
    // A new data folder for each call, so that no profile or setting of another run plays a part.
    const testing::TempFolder data;
    return sim::RunScenario(scenario, data.Path());
}

TEST(TarvelleSimPanelTest, ALostLevelIsRestartedTenTimesWithTheComputerWeakeningEveryThirdRestart) {
    const nlohmann::ordered_json report = PlayWithRestarts(AlwaysLost(), sim::HumanBotChoice::Strategist());
    const nlohmann::ordered_json& attempts = report["attempts"];
    ASSERT_EQ(attempts.size(), 10u) << report.dump(1);
    // One entry for each attempt. Ten attempts are nine restarts, and the difficulty drops with
    // the third, sixth and ninth: attempts 1 to 3 are Hard, 4 to 6 Medium, 7 to 9 Easy and the
    // 10th Primitive.
    const std::vector<std::string> difficulties{"Hard",   "Hard", "Hard", "Medium", "Medium",
                                                "Medium", "Easy", "Easy", "Easy",   "Primitive"};
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        // Asks only that the attempt was not won and leaves open how it came to its end.
        EXPECT_NE(attempts[i]["endReason"], "Win");
        EXPECT_EQ(attempts[i]["computerDifficulty"], difficulties[i]);
    }
}

TEST(TarvelleSimPanelTest, AWonLevelTakesOneAttempt) {
    const nlohmann::ordered_json report = PlayWithRestarts(AlwaysWon(), sim::HumanBotChoice::Strategist());
    ASSERT_EQ(report["attempts"].size(), 1u) << report.dump(1);
    EXPECT_EQ(report["attempts"][0]["endReason"], "Win");
}

TEST(TarvelleSimPanelTest, AttemptsCountTenForAChainNeverWonAndAverageOverMembersOfTheirMeans) {
    // Two members of two runs: the first wins at once and on the third attempt, the second
    // never wins (its last attempt unfinished), then wins on the first.
    const auto chain = [](sim::BalanceOutcome first, int attempts, bool won) {
        // The outcome is that of the first attempt, while WonAtLast tells whether the chain of
        // attempts was won in the end. The two can differ, as in the chain lost at first and won
        // on its third attempt.
        sim::BalanceMatch match;
        match.Outcome = first;
        match.GameSeconds = 90.0;
        match.Attempts = attempts;
        match.WonAtLast = won;
        return match;
    };
    using O = sim::BalanceOutcome;
    // The chains lie member by member: with two runs each, the first two belong to member 0 and
    // the last two to member 1.
    const std::vector<sim::BalanceMatch> chains{chain(O::Win, 1, true), chain(O::Loss, 3, true),
                                                chain(O::Unfinished, 10, false), chain(O::Win, 1, true)};
    const sim::PanelLevelResult r = sim::SummarisePanelLevel(AlwaysWon(), chains, 2, 1.5f);
    ASSERT_EQ(r.Members.size(), 2u);
    // One first attempt of two was won. Counting the chains won at last would give member 0 a
    // value of 100.
    EXPECT_DOUBLE_EQ(r.Members[0].WinPercent, 50.0);
    EXPECT_DOUBLE_EQ(r.Members[1].WinPercent, 50.0);
    // Member 0 took 1 and 3 attempts, a mean of 2. Member 1 took 10 and 1, a mean of 5.5. The
    // level's figure is the mean of those two, 3.75.
    EXPECT_DOUBLE_EQ(r.Members[0].MeanAttempts, 2.0);
    EXPECT_DOUBLE_EQ(r.Members[1].MeanAttempts, 5.5);
    EXPECT_DOUBLE_EQ(r.Attempts, 3.75);
    // One of the four chains has the outcome Unfinished.
    EXPECT_DOUBLE_EQ(r.UnfinishedPercent, 25.0);
    // The gap between the best and the worst member, here 50 - 50.
    EXPECT_DOUBLE_EQ(r.Spread, 0.0);
    ASSERT_TRUE(r.MedianRealMinutes.has_value());
    EXPECT_DOUBLE_EQ(*r.MedianRealMinutes, 1.0); // 90 game seconds at speed 1.5
}

TEST(TarvelleSimPanelTest, ThePanelJsonIsTheSameWhateverTheNumberOfJobs) {
    const testing::TempFolder scratch;
    // Only the number of jobs differs between the calls; the seed stays 3, so a difference in the
    // output can only come from the order of the work.
    const auto play = [&](const std::string& jobs) {
        return testing::RunProgram(TARVELLE_SIM_PATH,
                                   {"balance", "--panel", "--json", "--levels", "1-2", "--runs", "1", "--seed", "3",
                                    "--max-minutes", "4", "--jobs", jobs},
                                   scratch.Path());
    };
    const testing::SimResult serial = play("1");
    const testing::SimResult parallel = play("3");
    ASSERT_EQ(serial.exitCode, 0) << serial.err;
    ASSERT_EQ(parallel.exitCode, 0) << parallel.err;
    // Compared as text, so the order of the levels and members and the way numbers are printed
    // have to agree too.
    EXPECT_EQ(serial.out, parallel.out);

    const nlohmann::json document = nlohmann::json::parse(serial.out);
    ASSERT_EQ(document.size(), 1u);
    const nlohmann::json& levels = document.at("levels");
    ASSERT_EQ(levels.size(), 2u);
    const std::vector<std::string> names{"Strategist-0.2", "Strategist-1.0", "Strategist-2.0",
                                         "Hard",           "Attacker",       "Defender"};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& level = levels[i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level.at("level"), static_cast<int>(i) + 1);
        EXPECT_EQ(level.size(), 7u);
        const nlohmann::json& members = level.at("members");
        ASSERT_EQ(members.size(), names.size());
        double sum = 0.0;
        // The search for the best starts at the lowest possible percentage and the one for the
        // worst at the highest, so the first member replaces both unless it sits on that limit
        // itself.
        double best = 0.0;
        double worst = 100.0;
        for (const std::string& name : names) {
            // Looking up a missing name throws. Together with the check of the size this makes the
            // members exactly the six listed.
            const double win = members.at(name).get<double>();
            EXPECT_GE(win, 0.0);
            EXPECT_LE(win, 100.0);
            sum += win;
            best = std::max(best, win);
            worst = std::min(worst, win);
        }
        // Each of the six members weighs the same in the mean.
        EXPECT_DOUBLE_EQ(level.at("panelMean").get<double>(), sum / 6.0);
        EXPECT_DOUBLE_EQ(level.at("spread").get<double>(), best - worst);
        EXPECT_GE(level.at("attempts").get<double>(), 1.0);
        // Ten is the most a chain can count, so no mean can lie above it.
        EXPECT_LE(level.at("attempts").get<double>(), 10.0);
        EXPECT_GE(level.at("unfinished").get<double>(), 0.0);
        // Real minutes: game seconds over the game speed of 1.5; these small levels end within a
        // few real minutes.
        ASSERT_TRUE(level.at("medianRealMinutes").is_number());
        EXPECT_GT(level.at("medianRealMinutes").get<double>(), 0.0);
        EXPECT_LT(level.at("medianRealMinutes").get<double>(), 30.0);
    }
}

TEST(TarvelleSimPanelTest, TheOptionsOfThePanelAndTheReactionAreChecked) {
    const testing::TempFolder scratch;
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The case's options are added to a complete balance command. The combination or the value
    // named in the message is what makes it fail.
    const Case cases[] = {
        {{"--bot", "Hard", "--reaction", "1"}, "--reaction goes with"},
        {{"--bot", "Strategist", "--reaction", "0"}, "--reaction takes"},
        {{"--bot", "Strategist", "--json"}, "--json goes with --panel"},
        {{"--bot", "Strategist", "--panel"}, "either --bot or --panel"},
        {{"--panel", "--reaction", "1"}, "--reaction goes with"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"balance", "--levels", "1", "--runs", "1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const testing::SimResult result = testing::RunProgram(TARVELLE_SIM_PATH, arguments, scratch.Path());
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos);
    }
}

} // namespace
} // namespace tarvelle
