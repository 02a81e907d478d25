/*
 * Drives the "generate" and "validate" commands and parses the printed levels back, one JSON text
 * per line. Most tests call RunCommandLine inside this process with string streams, which makes
 * hundreds of levels affordable. They cover numbered levels, runs with raw generator parameters,
 * the effect of the screen shape and the usage errors. The last test starts the real program and
 * compares its output with the in-process result, which ties the two ways together.
 */
#include "engine/Files.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelJson.h"
#include "levels/generation/LevelGenerator.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "tarvelle-sim/SimCommandLine.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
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

// The command line in this process: the same code the program runs, without a process per level.
Output Sim(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Output result;
    result.exitCode = sim::RunCommandLine(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// The line ends are dropped, and a final one adds no empty line: "a\nb\n" gives two lines and an
// empty text gives none. Counting lines therefore counts printed levels.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Levels from 51 to 1000 at a stride that meets every size, layout and difficulty band, each
// with two seeds, on a landscape and a portrait screen: every one is written to a file and must
// pass "validate" and be a level the game keeps.
TEST(TarvelleSimGenerateTest, GeneratedLevelsPassValidationOnBothScreenShapes) {
    testing::TempFolder folder;
    // The command name comes first and a path is added for each level, which is why the number of
    // result lines is compared with the size less one.
    std::vector<std::string> validate{"validate"};
    for (const char* screen : {"1920x1080", "1080x1920"}) {
        // The levels run from 51 to 994 in 42 steps. With two seeds and two screens that makes 168
        // files.
        for (int level = 51; level <= 1000; level += 23) {
            // For level 51 the seeds are 51 and 7 * 51 + 1 = 358.
            for (const int seed : {level, 7 * level + 1}) {
                const Output generated = Sim({"generate", "--level", std::to_string(level), "--seed",
                                              std::to_string(seed), "--screen", screen});
                ASSERT_EQ(generated.exitCode, 0) << generated.err;
                const std::vector<std::string> lines = Lines(generated.out);
                ASSERT_EQ(lines.size(), 1u);
                const LevelData data = LevelJson::Parse(lines[0], "generated");
                EXPECT_EQ(data.Id, level);
                EXPECT_TRUE(LevelBuilder::IsPlayableGeneratedLevel(data)) << screen << " level " << level;
                // Screen, level and seed all go into the name, as in 1920x1080-51-358.json, so no
                // level overwrites another before the single validate run after the loops.
                const std::string file = (folder.Path() / (std::string(screen) + "-" + std::to_string(level) +
                                                           "-" + std::to_string(seed) + ".json"))
                                             .string();
                engine::files::WriteTextAtomic(file, lines[0]);
                validate.push_back(file);
            }
        }
    }
    const Output checked = Sim(validate);
    EXPECT_EQ(checked.exitCode, 0) << checked.out;
    const std::vector<std::string> results = Lines(checked.out);
    EXPECT_EQ(results.size(), validate.size() - 1);
    for (const std::string& line : results) {
        EXPECT_TRUE(line.ends_with(": ok")) << line;
    }
}

TEST(TarvelleSimGenerateTest, CountPrintsOneLevelPerSeedInTurn) {
    const Output three = Sim({"generate", "--level", "300", "--seed", "40", "--count", "3"});
    ASSERT_EQ(three.exitCode, 0) << three.err;
    const std::vector<std::string> lines = Lines(three.out);
    ASSERT_EQ(lines.size(), 3u);
    // Seed 40 with a count of 3 stands for seeds 40, 41 and 42, and each line must equal a
    // separate run with that seed. Lines removed the line end, so it is put back for the
    // comparison.
    for (int i = 0; i < 3; ++i) {
        const Output one = Sim({"generate", "--level", "300", "--seed", std::to_string(40 + i)});
        EXPECT_EQ(one.out, lines[static_cast<std::size_t>(i)] + "\n") << i;
    }
    // Without this check, a generator that ignored its seed would pass the loop above with three
    // equal lines.
    EXPECT_NE(lines[0], lines[1]);
}

TEST(TarvelleSimGenerateTest, RawRunsUseTheGivenParametersWithoutChecks) {
    struct Case {
        const char* size;
        const char* layout;
        std::size_t nodes;
    };
    // The node counts belong to seed 3 and these exact parameters, so a change in how the
    // generator draws its random numbers can change them without any rule being broken.
    for (const Case& c : {Case{"Small", "Grid", 7}, Case{"Medium", "Grid", 14}, Case{"Big", "Grid", 30},
                          Case{"Big", "Free", 29}}) {
        const Output result = Sim({"generate", "--size", c.size, "--layout", c.layout, "--players", "4",
                                   "--difficulty", "Brutal", "--seed", "3"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // at(0) throws when nothing was printed, which fails the test cleanly where an index would
        // read past the end.
        const LevelData level = LevelJson::Parse(Lines(result.out).at(0), "raw");
        // No --level was given, so the printed level carries the number 0.
        EXPECT_EQ(level.Id, 0);
        EXPECT_EQ(level.Nodes.size(), c.nodes) << c.size << " " << c.layout;
        EXPECT_EQ(level.AiDifficulty, AIDifficulty::Brutal);
    }
    // One player: the human alone, which the game would reject but a raw run prints.
    const Output alone = Sim({"generate", "--size", "Small", "--layout", "Free", "--players", "1",
                              "--difficulty", "0", "--count", "4"});
    // Here the difficulty is given as the number 0, while the runs above use a name; both forms
    // are accepted.
    ASSERT_EQ(alone.exitCode, 0) << alone.err;
    for (const std::string& line : Lines(alone.out)) {
        EXPECT_FALSE(LevelBuilder::IsPlayableGeneratedLevel(LevelJson::Parse(line, "raw")));
    }
}

TEST(TarvelleSimGenerateTest, TheScreenShapesFreeLevels) {
    // Returns the greatest distance of any node from the middle line, to the left or the right,
    // over ten levels. One level alone might happen to stay narrow.
    const auto widest = [](const char* screen) {
        const Output result = Sim({"generate", "--size", "Medium", "--layout", "Free", "--players", "2",
                                   "--difficulty", "Easy", "--screen", screen, "--count", "10"});
        float x = 0.0f;
        for (const std::string& line : Lines(result.out)) {
            for (const NodeData& node : LevelJson::Parse(line, "raw").Nodes) {
                x = std::max(x, std::abs(node.Position.x));
            }
        }
        return x;
    };
    // A 9:16 view of half-height 10 leaves 10 * 9 / 16 - 2 = 3.625 on each side.
    EXPECT_LT(widest("720x1280"), 3.625f);
    // The same sum for 16:9 gives 10 * 16 / 9 - 2, about 15.8. Nodes are placed by chance and need
    // not reach the edge, so the check only asks for a width clearly beyond the portrait limit.
    EXPECT_GT(widest("1280x720"), 5.0f);
}

TEST(TarvelleSimGenerateTest, UsageErrorsExitWithTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // Each case breaks one rule. Seed 4294967295 is the largest 32-bit value, so a count of 2
    // would need a seed past it. The screen "1920" lacks a height and "0x10" has no width, and
    // both get the same message about the form.
    const std::vector<Case> cases = {
        {{}, "give --level N or the generator parameters"},
        {{"--level", "0"}, "'0' is not a level number"},
        {{"--level", "60", "--size", "Big"}, "not both"},
        {{"--size", "Big", "--layout", "Free", "--players", "3"}, "needs all of"},
        {{"--size", "Huge", "--layout", "Free", "--players", "3", "--difficulty", "Easy"},
         "'Huge' is not a size"},
        {{"--size", "Big", "--layout", "Free", "--players", "7", "--difficulty", "Easy"}, "from 1 to 6"},
        {{"--size", "Big", "--layout", "Free", "--players", "3", "--difficulty", "5"}, "is not a difficulty"},
        {{"--level", "60", "--screen", "1920"}, "WxH"},
        {{"--level", "60", "--screen", "0x10"}, "WxH"},
        {{"--level", "60", "--seed", "-1"}, "is not a seed"},
        {{"--level", "60", "--seed", "4294967295", "--count", "2"}, "must stay below"},
        {{"--level", "60", "--count", "0"}, "is not a count"},
        {{"--level", "60", "--level", "61"}, "given twice"},
        {{"--level"}, "needs a value"},
        {{"--frobnicate", "1"}, "unknown argument"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"generate"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Output result = Sim(arguments);
        // The arguments are printed on failure, since the cases carry no names of their own.
        EXPECT_EQ(result.exitCode, sim::ExitUsage) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The usage text has to follow in addition to the specific message, and standard output
        // stays empty so that a caller reading levels from it gets nothing.
        EXPECT_NE(result.err.find("Usage: tarvelle-sim generate"), std::string::npos);
    }
}

TEST(TarvelleSimGenerateTest, TheProgramPrintsTheLevelAndListsTheCommand) {
    testing::TempFolder folder;
    const testing::SimResult help = testing::RunSim({"--help"}, folder.Path());
    EXPECT_NE(help.out.find("generate --level N"), std::string::npos) << help.out;
    const testing::SimResult level =
        testing::RunSim({"generate", "--level", "51", "--seed", "9"}, folder.Path());
    EXPECT_EQ(level.exitCode, 0) << level.err;
    // The same arguments must give the same text from the program and from the in-process call, so
    // the results of the tests above hold for the program as well.
    EXPECT_EQ(level.out, Sim({"generate", "--level", "51", "--seed", "9"}).out);
    EXPECT_EQ(LevelJson::Parse(Lines(level.out).at(0), "program").Id, 51);
}

} // namespace
} // namespace tarvelle
