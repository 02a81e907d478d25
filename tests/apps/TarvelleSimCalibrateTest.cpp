/*
 * Checks the calibration and plot options of the command line inside the test's own process.
 * Arguments go to sim::RunCommandLine with string streams in place of the console, so exit code,
 * output and error text can each be compared without starting a program. The drawing of the plot
 * is tested apart from that: made-up panel results go straight to sim::PanelPlotSvg, and the SVG
 * text that comes back is searched for names, lines and coordinates.
 */
#include "levels/LevelJson.h"
#include "tarvelle-sim/BalancePanel.h"
#include "tarvelle-sim/PanelPlot.h"
#include "tarvelle-sim/SimCommandLine.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Output Sim(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Output result;
    result.exitCode = sim::RunCommandLine(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A text that ends in a newline yields no empty last entry, so the last entry is the last
    // printed line, which the test below relies on when it reads the level from it.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(TarvelleSimCalibrateTest, GenerateCalibratePrintsEveryCandidatesVerdictAndTheChosenLevel) {
    const std::vector<std::string> command{"generate",    "--level",   "52", "--seed",       "5",
                                           "--calibrate", "--matches", "1",  "--candidates", "2"};
    const Output first = Sim(command);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> lines = Lines(first.out);
    // One line for each candidate tried and one for the level: 2 lines if the first candidate was
    // taken at once, 3 if both were tried.
    ASSERT_GE(lines.size(), 2u);
    ASSERT_LE(lines.size(), 3u);
    // With one match per candidate the score is 0/1 or 1/1, so the percentage can only be 0.0 or
    // 100.0.
    const std::regex candidate(R"(candidate [12]: [01]/1 won \((0|100)\.0 %\), (taken|passed over): .+)");
    int taken = 0;
    // The bound leaves out the last line, which holds the level and not a verdict.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], candidate)) << lines[i];
        taken += lines[i].find(", taken: ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(taken, 1) << first.out;
    const LevelData chosen = LevelJson::ParseAndCheck(lines.back(), "chosen");
    EXPECT_EQ(chosen.Id, 52);
    // The same seed gives the same candidates, verdicts and level.
    EXPECT_EQ(Sim(command).out, first.out);
}

TEST(TarvelleSimCalibrateTest, CalibrationOptionsOutsideTheirPlaceAreUsageErrors) {
    // The cases misplace an option, leave out what it depends on or give it a bad value. They must
    // stop with exit code 2 and the usage text before anything reaches the output.
    const std::vector<std::vector<std::string>> cases{
        {"generate", "--calibrate"},
        {"generate", "--size", "Small", "--layout", "Free", "--players", "2", "--difficulty", "Easy",
         "--calibrate"},
        {"generate", "--level", "51", "--features"},
        {"generate", "--level", "51", "--matches", "2"},
        {"generate", "--level", "51", "--calibrate", "--matches", "0"},
        {"generate", "--level", "51", "--calibrate", "--candidates", "x"},
        {"balance", "--levels", "1", "--runs", "1", "--bot", "Hard", "--plot", "curve.svg"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const Output result = Sim(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
}

TEST(TarvelleSimCalibrateTest, ThePlotDrawsEveryMemberAndThePanelMeanOnTheWinScale) {
    std::vector<sim::PanelLevelResult> results;
    for (std::int32_t level = 1; level <= 3; ++level) {
        sim::PanelLevelResult r;
        r.Level = level;
        for (std::size_t m = 0; m < sim::PanelMembers().size(); ++m) {
            sim::PanelMemberResult member;
            member.WinPercent = level == 1 ? 100.0 : level == 2 ? 50.0 : 0.0;
            r.Members.push_back(member);
        }
        // The members of a level share one percentage here, so the first member's value is also
        // their mean.
        r.PanelMean = r.Members.front().WinPercent;
        results.push_back(r);
    }
    const std::string svg = sim::PanelPlotSvg(results, "A & B");
    // Searching backwards from position 0 can only match at the very start, so this tests a
    // prefix.
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("A &amp; B"), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        ++lines;
    }
    // One line for each member of the panel and one more for the mean.
    EXPECT_EQ(lines, sim::PanelMembers().size() + 1);
    for (const sim::PanelMember& member : sim::PanelMembers()) {
        EXPECT_NE(svg.find(">" + member.Name + "</text>"), std::string::npos) << member.Name;
    }
    // Level 1 at 100 % sits on the top of the plot (y 60), level 3 at 0 % on its bottom (y 600).
    EXPECT_NE(svg.find("points=\"70.0,60.0 "), std::string::npos);
    EXPECT_NE(svg.find(",600.0 \"/>"), std::string::npos);
}

} // namespace
} // namespace tarvelle
