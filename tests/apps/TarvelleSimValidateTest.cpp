/*
 * Runs the tarvelle-sim program through a shell and checks what a user would see: its exit code,
 * standard output and standard error. Each test hands an argument list to one fixture helper,
 * which quotes it, redirects both streams into files in a temporary folder and returns the three
 * results. Together the tests fix the exit codes: 0 for help and valid levels, 1 when a file fails
 * validation, 2 for a wrong command line. Result lines are compared with the path exactly as it
 * was passed in front.
 */
#include "engine/Files.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    // WEXITSTATUS yields 0 to 255, so -1 can't be mistaken for a code the program returned.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) {
        // Nothing can be escaped inside single quotes, so a quote in the argument closes the
        // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the built tarvelle-sim program, as a user would from a shell.
class TarvelleSimTest : public ::testing::Test {
protected:
    // The two output files have fixed names, so a second call in the same test overwrites them.
    // Their text is read into the result before returning, which keeps earlier results intact.
    RunResult Run(const std::vector<std::string>& arguments) const {
        std::string command = Quoted(TARVELLE_SIM_PATH);
        for (const std::string& argument : arguments) {
            command += " " + Quoted(argument);
        }
        const fs::path out = _temp.Path() / "stdout.txt";
        const fs::path err = _temp.Path() / "stderr.txt";
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
        const int status = std::system(command.c_str());
        RunResult result;
        // std::system returns a wait status, not the exit code itself, so it has to be unpacked. A
        // program the shell can't find arrives here as the shell's own code 127, not as -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = engine::files::ReadText(out);
        result.err = engine::files::ReadText(err);
        return result;
    }

    static std::string Fixture(const char* name) {
        return std::string(TARVELLE_TEST_DATA_DIR) + "/levels/" + name;
    }

    testing::TempFolder _temp;
};

TEST_F(TarvelleSimTest, HelpListsOnlyTheCommandsThatExist) {
    for (const char* option : {"--help", "-h"}) {
        const RunResult result = Run({option});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_NE(result.out.find("validate FILE..."), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("run FILE"), std::string::npos) << result.out;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("balance --levels A-B"), std::string::npos) << result.out;
        // No command line begins with a command that is not built ("replay" is one, "play" not).
        for (const char* unbuilt : {"\n  bench", "\n  play"}) {
            EXPECT_EQ(result.out.find(unbuilt), std::string::npos) << unbuilt;
        }
    }
}

TEST_F(TarvelleSimTest, UsageErrorsExitWithTwo) {
    // No command, an unknown command, a command without its file, and an unknown option. The last
    // one names a valid level, so only the option can be the cause of the error.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"frobnicate"}, {"validate"}, {"validate", "--strict", Fixture("valid_triangle.json")}};
    for (const auto& arguments : cases) {
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: tarvelle-sim"), std::string::npos) << result.err;
    }
}

TEST_F(TarvelleSimTest, ValidLevelIsOk) {
    const std::string file = Fixture("valid_triangle.json");
    const RunResult result = Run({"validate", file});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, file + ": ok\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(TarvelleSimTest, PackagedLevelsAreOk) {
    // The path keeps its "../.." unresolved, because the expected line repeats the argument
    // character for character.
    const std::string file = std::string(TARVELLE_TEST_DATA_DIR) + "/../../assets/levels/level_1.json";
    const RunResult result = Run({"validate", file});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, file + ": ok\n");
}

TEST_F(TarvelleSimTest, EveryBrokenRuleGetsItsOwnLine) {
    const std::string file = Fixture("broken_rules.json");
    const RunResult result = Run({"validate", file});
    EXPECT_EQ(result.exitCode, 1);
    // The whole output is compared, so the order counts and an extra line fails: first the rule
    // about the level as a whole, then the nodes by rising id.
    EXPECT_EQ(result.out, file + ": no enabled node starts with the human player (Player 1)\n" + file +
                              ": node 0: the node lists its own id as a neighbour\n" + file +
                              ": node 1: the node lists node 2, which is disabled\n" + file +
                              ": node 1: the node lists node 9, which is not in the level\n" + file +
                              ": node 3: Player 8 is above 6\n" + file +
                              ": node 3: the node lists node 1, but node 1 does not list it\n" + file +
                              ": node 3: the node id is used by more than one node\n");
}

TEST_F(TarvelleSimTest, FilesThatAreNotLevelsGetOneLine) {
    struct Case {
        const char* fixture;
        std::string line; // after "FILE: "; a trailing "..." matches any rest of the line
    };
    const Case cases[] = {
        {"not_json.json", "not JSON: ..."},
        {"wrong_type.json", "Nodes[1].Player: expected an integer, found a string"},
        {"no_nodes.json", "the level has no node"},
        {"missing.json", "Reading '..."},
    };
    for (const Case& c : cases) {
        const std::string file = Fixture(c.fixture);
        const RunResult result = Run({"validate", file});
        EXPECT_EQ(result.exitCode, 1) << c.fixture;
        const std::string prefix = file + ": ";
        // These must hold before the cut below: with output shorter than the prefix, the unsigned
        // length would wrap and substr would throw.
        ASSERT_TRUE(result.out.starts_with(prefix)) << result.out;
        ASSERT_TRUE(result.out.ends_with("\n")) << result.out;
        // Cuts the prefix and the final newline. With a prefix of 5 characters and an output of
        // 11, it takes 5 characters from position 5.
        const std::string line = result.out.substr(prefix.size(), result.out.size() - prefix.size() - 1);
        EXPECT_EQ(line.find('\n'), std::string::npos) << result.out;
        if (c.line.ends_with("...")) {
            // Drops the three dots before comparing, so "not JSON: ..." asks for a line that
            // starts with "not JSON: ".
            EXPECT_TRUE(line.starts_with(c.line.substr(0, c.line.size() - 3))) << line;
        } else {
            EXPECT_EQ(line, c.line);
        }
    }
}

TEST_F(TarvelleSimTest, OneBadFileAmongGoodOnesFailsTheRunButAllAreChecked) {
    const std::string good = Fixture("valid_triangle.json");
    const std::string bad = Fixture("no_nodes.json");
    // The bad file stands in the middle to show that checking goes on after it. The "--" gets no
    // line of its own, and the file given twice is reported twice.
    const RunResult result = Run({"validate", good, bad, "--", good});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, good + ": ok\n" + bad + ": the level has no node\n" + good + ": ok\n");
}

} // namespace
} // namespace tarvelle
