/*
 * Plays batches of bot matches over ranges of levels and checks the tallies, the level and seed
 * derivation and the printed table. The first group of tests calls the balance functions directly:
 * options go into PlayBalance, one result per level comes out, and PrintBalance turns the results
 * into text. The fixture at the end runs the same work through the command line and reads its exit
 * code and output. Expected difficulties come from the packaged level files themselves, so those
 * assets must be present where the tests look for them.
 */
#include "engine/Files.h"
#include "levels/LevelJson.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "tarvelle-sim/BalanceCommand.h"
#include "measure/ScenarioRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;

// Covers the settings that vary between tests and leaves the others at their defaults; tests that
// want the strategist, the features or another frame length set them afterwards. Options(20, 21,
// 2, Primitive, 0.05, 2) plays levels 20 and 21 twice each, for at most 3 game seconds a match, on
// two jobs.
sim::BalanceOptions Options(std::int32_t first, std::int32_t last, int runs, AIDifficulty bot,
                            double maxMinutes, int jobs) {
    sim::BalanceOptions options;
    options.FirstLevel = first;
    options.LastLevel = last;
    options.Runs = runs;
    options.Bot = sim::HumanBotChoice::RandomTarget(bot);
    options.MaxMinutes = maxMinutes;
    options.Jobs = jobs;
    return options;
}

// The sizes are compared first and fatally, so indexing b stays in range. That check leaves only
// this helper, not the calling test. Medians are compared exactly, and two missing medians count
// as equal.
void ExpectSameResults(const std::vector<sim::BalanceLevelResult>& a,
                       const std::vector<sim::BalanceLevelResult>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].Level);
        EXPECT_EQ(a[i].Level, b[i].Level);
        EXPECT_EQ(a[i].Difficulty, b[i].Difficulty);
        EXPECT_EQ(a[i].Wins, b[i].Wins);
        EXPECT_EQ(a[i].Losses, b[i].Losses);
        EXPECT_EQ(a[i].Unfinished, b[i].Unfinished);
        EXPECT_EQ(a[i].MedianMinutes, b[i].MedianMinutes);
    }
}

// Reads the number straight from the level's JSON rather than through LevelJson, which keeps the
// expected value independent of the level parser. A file without the field makes the conversion to
// int throw.
int PackagedDifficulty(std::int32_t level) {
    const fs::path file = fs::path(TARVELLE_TEST_DATA_DIR) / ".." / ".." / "assets" / "levels" /
                          ("level_" + std::to_string(level) + ".json");
    return nlohmann::json::parse(engine::files::ReadText(file))["AiDifficulty"].get<int>();
}

TEST(TarvelleSimBalanceTest, ResultsDependOnTheSeedAloneNotOnTheNumberOfJobs) {
    // A packaged level and a generated one, two runs each, with the strategist and the features:
    // the computer players still draw from the match's own random source.
    sim::BalanceOptions one = Options(50, 51, 2, AIDifficulty::Hard, 4.0, 1);
    one.Bot = sim::HumanBotChoice::Strategist();
    one.Features = true;
    // The copy is taken after the bot and the features are set, so the number of jobs is the only
    // difference between the two batches.
    sim::BalanceOptions many = one;
    many.Jobs = 4;
    const std::vector<sim::BalanceLevelResult> serial = sim::PlayBalance(one);
    const std::vector<sim::BalanceLevelResult> parallel = sim::PlayBalance(many);
    ExpectSameResults(serial, parallel);
    // This size check is fatal because the lines below index the list, and the one inside
    // ExpectSameResults would not have stopped this test.
    ASSERT_EQ(serial.size(), 2u);
    EXPECT_EQ(serial[0].Level, 50);
    EXPECT_EQ(static_cast<int>(serial[0].Difficulty), PackagedDifficulty(50));
    EXPECT_EQ(serial[1].Level, 51);
    for (const sim::BalanceLevelResult& r : serial) {
        EXPECT_EQ(r.Wins + r.Losses + r.Unfinished, 2);
        // The median is taken over ended matches, so it exists exactly when at least one run was
        // won or lost. With both runs unfinished it must be empty.
        EXPECT_EQ(r.MedianMinutes.has_value(), r.Wins + r.Losses > 0);
        if (r.MedianMinutes) {
            EXPECT_GT(*r.MedianMinutes, 0.0);
            EXPECT_LE(*r.MedianMinutes, 4.0);
        }
    }
    // The runs of a level differ from each other: each has its own seed.
    EXPECT_NE(sim::BalanceRunSeed(1, 50, 0), sim::BalanceRunSeed(1, 50, 1));
    // The level and the base seed each change a run's seed as well, with the other two numbers
    // held fixed.
    EXPECT_NE(sim::BalanceRunSeed(1, 50, 0), sim::BalanceRunSeed(1, 51, 0));
    EXPECT_NE(sim::BalanceRunSeed(1, 50, 0), sim::BalanceRunSeed(2, 50, 0));
}

TEST(TarvelleSimBalanceTest, EachGeneratedLevelOfARangeIsItsOwnLevel) {
    // Levels 51 to 75 draw their parameters from the same ranges, so only their own seeds keep
    // them apart; the same level and base seed give the same record again.
    const LevelData first = sim::BalanceLevel(51, 1);
    const LevelData again = sim::BalanceLevel(51, 1);
    const LevelData second = sim::BalanceLevel(52, 1);
    // Reduces a level to its node coordinates in order. Pairs of floats compare exactly, so one
    // node moved slightly or listed elsewhere makes two levels differ.
    const auto positions = [](const LevelData& level) {
        std::vector<std::pair<float, float>> all;
        for (const NodeData& node : level.Nodes) {
            all.emplace_back(node.Position.x, node.Position.y);
        }
        return all;
    };
    EXPECT_EQ(first.Id, 51);
    EXPECT_EQ(second.Id, 52);
    EXPECT_EQ(positions(first), positions(again));
    EXPECT_NE(positions(first), positions(second));
}

TEST(TarvelleSimBalanceTest, MatchesCutOffByTheTimeLimitCountAsUnfinished) {
    // The limit of 0.05 minutes is 3 game seconds, too short for any of these matches to end, so
    // both runs of each level must land in the unfinished column.
    const std::vector<sim::BalanceLevelResult> results =
        sim::PlayBalance(Options(20, 21, 2, AIDifficulty::Primitive, 0.05, 2));
    ASSERT_EQ(results.size(), 2u);
    for (const sim::BalanceLevelResult& r : results) {
        EXPECT_EQ(r.Unfinished, 2);
        EXPECT_EQ(r.Wins + r.Losses, 0);
        EXPECT_FALSE(r.MedianMinutes.has_value());
    }
    // The printer takes the options for its heading and the results for its rows. A level without
    // a median ends its row with a dash, which the last search finds together with the line break.
    std::ostringstream out;
    sim::PrintBalance(Options(20, 21, 2, AIDifficulty::Primitive, 0.05, 2), results, out);
    EXPECT_NE(out.str().find("bot Primitive"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("   20  "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" -\n"), std::string::npos) << "no median without an ended match:\n"
                                                         << out.str();
}

// Reads the same file as PackagedDifficulty but returns the full level record, which a test may
// then alter without touching the asset.
LevelData PackagedLevel(std::int32_t level) {
    const fs::path file = fs::path(TARVELLE_TEST_DATA_DIR) / ".." / ".." / "assets" / "levels" /
                          ("level_" + std::to_string(level) + ".json");
    return LevelJson::Parse(engine::files::ReadText(file), file.string());
}

TEST(TarvelleSimBalanceTest, FeaturesAreTheSettingsOfAPlayerWhoSwitchedOnWhatTheLevelOffers) {
    using Settings = std::map<std::string, sim::SettingValue, std::less<>>;
    // The bonus setting alone is expected from level 15, and the two dual mode settings join it at
    // level 30.
    const Settings bonus{{"BONUS_NODE_ACTIV_PREFS", 1}};
    const Settings both{{"BONUS_NODE_ACTIV_PREFS", 1}, {"DualModeUnlockedLevel", 30}, {"PREF_GAME_MODE", 1}};
    // Still level 30, but without its extra start nodes: the dual mode settings must then stay
    // away, which shows that the level number alone does not bring them.
    LevelData dualWithoutExtras = PackagedLevel(30);
    dualWithoutExtras.AdditionalStartNodes.clear();
    struct Case {
        LevelData level;
        bool features;
        Settings expected;
    };
    // The levels sit on either side of each threshold: 14 and 15 for the bonus nodes, 29 and 30
    // for the dual start. The last case has the features off and expects no settings, although
    // level 50 is past both.
    const Case cases[] = {
        {PackagedLevel(14), true, {}},   {PackagedLevel(15), true, bonus}, {PackagedLevel(29), true, bonus},
        {PackagedLevel(30), true, both}, {dualWithoutExtras, true, bonus}, {PackagedLevel(50), false, {}},
    };
    // The maps are compared whole, so a setting too many fails just as a missing one does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.Id);
        EXPECT_EQ(sim::FeatureSettings(c.level, c.features), c.expected);
    }
}

TEST(TarvelleSimBalanceTest, TheMatchControllerAppliesTheFeaturesAsTheGameDoes) {
    const LevelData level = PackagedLevel(30);
    // The settings reach the match the same way as in a balance run, from FeatureSettings. The
    // match is not started and is cut at 0.1 game seconds, so the report shows the nodes as the
    // setup leaves them.
    sim::Scenario scenario;
    scenario.LevelNumber = level.Id;
    scenario.Settings = sim::FeatureSettings(level, true);
    scenario.Start = false;
    scenario.UntilGameSeconds = 0.1;
    const testing::TempFolder data;
    const nlohmann::ordered_json report = sim::RunScenario(scenario, data.Path());
    int humanNodes = 0;
    int activeBonuses = 0;
    for (const auto& node : report["nodes"]) {
        // Owner 0 is the human player in this report. A bonus is counted only if the node also has
        // one, since the active flag on a node with bonus 0 would prove nothing.
        humanNodes += node["owner"] == 0 ? 1 : 0;
        activeBonuses += node["bonusActive"].get<bool>() && node["bonus"] != 0 ? 1 : 0;
    }
    EXPECT_EQ(humanNodes, 2) << "the dual start gives the human player its extra start node";
    EXPECT_GT(activeBonuses, 0);
}

// Every packaged level can be played to its end by a good player in the time a balance run
// allows; a level that stalls or cannot be won shows up here.
TEST(TarvelleSimBalanceTest, TheStrategistPlaysEveryPackagedLevelToAnEnd) {
    // One run for each of the 50 levels, with up to 30 game minutes per match, spread over five
    // jobs.
    sim::BalanceOptions options = Options(1, 50, 1, AIDifficulty::Hard, 30.0, 5);
    options.Bot = sim::HumanBotChoice::Strategist();
    options.Features = true;
    // Contacts are swept over a frame, so tenth-of-a-second frames play the same match rules.
    options.FrameSeconds = 0.1f;
    // Every match has to end, but not every one has to be won: up to 20 of the 50 may be lost
    // before the total fails.
    int wins = 0;
    for (const sim::BalanceLevelResult& r : sim::PlayBalance(options)) {
        SCOPED_TRACE(r.Level);
        EXPECT_EQ(r.Unfinished, 0);
        wins += r.Wins;
    }
    EXPECT_GE(wins, 30) << "a good player wins most of the packaged levels at the first try";
}

// Inside namespace tarvelle a plain testing:: means the project's own helpers, so the base class
// needs the leading colons to reach GoogleTest.
class TarvelleSimBalanceCommandTest : public ::testing::Test {
protected:
    testing::SimResult Sim(const std::vector<std::string>& arguments) const {
        return testing::RunSim(arguments, _scratch.Path());
    }
    testing::TempFolder _scratch;
};

TEST_F(TarvelleSimBalanceCommandTest, PrintsOneLinePerLevelWithTheEndsOfItsRuns) {
    const testing::SimResult result = Sim({"balance", "--levels", "4-5", "--runs", "2", "--bot", "Brutal",
                                           "--max-minutes", "3", "--jobs", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
        rows.push_back(line);
    }
    // Five lines: the heading, the column names, levels 4 and 5, and the total. The check is fatal
    // because the rows are indexed below.
    ASSERT_EQ(rows.size(), 5u) << result.out;
    EXPECT_EQ(rows[1], "level  difficulty  wins  losses  unfinished  median minutes");
    for (const std::int32_t level : {4, 5}) {
        SCOPED_TRACE(level);
        // The level rows start at index 2, after the two heading lines, so level 4 is rows[2] and
        // level 5 is rows[3]. The expression has to change along with the range passed above.
        std::istringstream row(rows[static_cast<std::size_t>(level - 2)]);
        int number = 0;
        std::string difficulty;
        // The counts start at -1 so that a row which ends too early is noticed: columns that are
        // never reached keep -1 and the sum misses 2.
        int wins = -1;
        int losses = -1;
        int unfinished = -1;
        std::string median;
        row >> number >> difficulty >> wins >> losses >> unfinished >> median;
        EXPECT_EQ(number, level);
        // Indexed by the number in the level file, from 0 for Primitive to 4 for Brutal. The
        // column shows the level's own difficulty, not that of the bot, which is Brutal here for
        // both rows.
        const char* names[] = {"Primitive", "Easy", "Medium", "Hard", "Brutal"};
        EXPECT_EQ(difficulty, names[PackagedDifficulty(level)]);
        EXPECT_EQ(wins + losses + unfinished, 2);
        EXPECT_FALSE(median.empty());
    }
    // Searching backwards from position 0 can only match at the start, so this tests that the last
    // line begins with the word.
    EXPECT_EQ(rows[4].rfind("total", 0), 0u) << rows[4];
}

TEST_F(TarvelleSimBalanceCommandTest, TheHeaderNamesTheBotAndTheFeatures) {
    struct Case {
        std::vector<std::string> extra;
        const char* header;
    };
    // No case passes a seed, so the heading shows the default of 1. The re-planning interval
    // appears only where --reaction is given, and the thresholds only with --features.
    const Case cases[] = {
        {{"--bot", "Strategist", "--features"},
         "bot Strategist, seed 1, at most 1 game minutes, features bonus nodes from level 15, dual start "
         "from "
         "level 30\n"},
        {{"--bot", "Easy"}, "bot Easy, seed 1, at most 1 game minutes, features off\n"},
        {{"--bot", "Defender", "--reaction", "1.5"},
         "bot Defender re-planning every 1.5 s, seed 1, at most 1 game minutes, features off\n"},
    };
    for (const Case& c : cases) {
        // A single match capped at one game minute keeps each case short, as only the heading is
        // read. The case's own options are added behind the shared ones.
        std::vector<std::string> arguments = {"balance", "--levels",      "30", "--runs",
                                              "1",       "--max-minutes", "1"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const testing::SimResult result = Sim(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Takes the first line with its line break. If the output had none, npos + 1 would wrap to
        // 0 and the empty text would fail the comparison.
        EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
                  std::string("levels 30-30, 1 runs each, ") + c.header);
    }
}

TEST_F(TarvelleSimBalanceCommandTest, BadArgumentsAreUsageErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* named;
    };
    // Puts the command name in front, so each case lists only the options it is about.
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = {"balance"};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // Each case has one thing wrong. The ranges are reversed, start below level 1 or are not
    // numbers; --features takes no value, so the 1 after it is reported as a stray argument; and
    // --bot at the very end has nothing to read.
    const Case cases[] = {
        {with({"--runs", "1", "--bot", "Hard"}), "--levels, --runs and either --bot or --panel are needed"},
        {with({"--levels", "5-3", "--runs", "1", "--bot", "Hard"}), "--levels"},
        {with({"--levels", "0-3", "--runs", "1", "--bot", "Hard"}), "--levels"},
        {with({"--levels", "a-b", "--runs", "1", "--bot", "Hard"}), "--levels"},
        {with({"--levels", "1-2", "--runs", "0", "--bot", "Hard"}), "--runs"},
        {with({"--levels", "1-2", "--runs", "1", "--bot", "Godlike"}), "Strategist, Attacker or Defender"},
        {with({"--levels", "1-2", "--runs", "1", "--bot", "Hard", "--features", "1"}), "'1'"},
        {with({"--levels", "1-2", "--runs", "1", "--bot", "Hard", "--max-minutes", "-1"}), "--max-minutes"},
        {with({"--levels", "1-2", "--runs", "1", "--bot", "Hard", "--jobs", "0"}), "--jobs"},
        {with({"--levels", "1-2", "--runs", "1", "--bot", "Hard", "--seed", "x"}), "--seed"},
        {with({"--levels", "1-2", "--runs", "1", "--bot"}), "--bot needs a value"},
        {with({"--levels", "1-2", "--runs", "1", "--bot", "Hard", "--fast"}), "'--fast'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        const testing::SimResult result = Sim(c.arguments);
        // A usage error exits with 2 and leaves standard output empty, so a caller that reads the
        // table never receives half of one. Both the message and the usage text go to standard
        // error.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage: tarvelle-sim balance"), std::string::npos);
    }
}

} // namespace
} // namespace tarvelle
