/*
 * Drives the simulator's profile command through RunSim and compares exit code, standard output
 * and error text with exact expectations. Stored fixtures are read as JSON, written files are read
 * back or compared byte for byte with a fixture, and bad files and bad arguments must fail in two
 * different ways: exit code 1 for a file that cannot be used, 2 for wrong usage. Run and File
 * share one temporary folder, so a path made by File names the same file for the test and for the
 * command.
 */
#include "engine/Files.h"
#include "profile/NrbfTestData.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using testing::NrbfFixturePath;

class TarvelleSimProfileTest : public ::testing::Test {
protected:
    [[nodiscard]] testing::SimResult Run(const std::vector<std::string>& arguments) const {
        return testing::RunSim(arguments, _temp.Path());
    }
    [[nodiscard]] std::string File(const char* name) const { return (_temp.Path() / name).string(); }

    // GoogleTest builds a new fixture object for every TEST_F, so each test has its own folder.
    // Within one test the cases share it, and a file left by one case is still there for the next.
    testing::TempFolder _temp;
};

TEST_F(TarvelleSimProfileTest, ReadsAProfileFileAsJson) {
    struct Case {
        const char* fixture;
        const char* json;
    };
    const Case cases[] = {
        {"gamesave_137_3_local.mrvs",
         R"({"UnlockedMaxLevel": 137, "TarvelleMasterPintsToSync": 3, "LastGPGSLogin": {"ticks": 638712345678901234, "kind": 2}})"},
        {"gamesave_default.mrvs",
         R"({"UnlockedMaxLevel": 1, "TarvelleMasterPintsToSync": 0, "LastGPGSLogin": {"ticks": 0, "kind": 0}})"},
    };
    for (const Case& c : cases) {
        const testing::SimResult result = Run({"profile", "read", NrbfFixturePath(c.fixture)});
        EXPECT_EQ(result.exitCode, 0) << c.fixture << ": " << result.err;
        // Compared as text and not as parsed JSON, so the order of the members, the spacing and
        // the single newline at the end are part of the expectation.
        EXPECT_EQ(result.out, std::string(c.json) + "\n");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(TarvelleSimProfileTest, WrittenProfileReadsBackWithTheSameValues) {
    struct Case {
        std::vector<std::string> options;
        const char* json;
    };
    // The second case uses extremes: the two ends of a 32-bit integer and the largest tick count
    // the command takes, one below the count refused in the usage test. Its "-2147483648" must be
    // read as the value of --points although it begins with a dash.
    const Case cases[] = {
        {{},
         R"({"UnlockedMaxLevel": 1, "TarvelleMasterPintsToSync": 0, "LastGPGSLogin": {"ticks": 0, "kind": 0}})"},
        {{"--kind", "1", "--points", "-2147483648", "--unlocked", "2147483647", "--ticks",
          "3155378975999999999"},
         R"({"UnlockedMaxLevel": 2147483647, "TarvelleMasterPintsToSync": -2147483648, "LastGPGSLogin": {"ticks": 3155378975999999999, "kind": 1}})"},
        {{"--points", "7"},
         R"({"UnlockedMaxLevel": 1, "TarvelleMasterPintsToSync": 7, "LastGPGSLogin": {"ticks": 0, "kind": 0}})"},
    };
    for (const Case& c : cases) {
        // The cases write to the same path in turn, so the later ones replace an existing profile.
        // The third must give 1 for UnlockedMaxLevel and not the 2147483647 left by the second.
        const std::string file = File("sdata1.mrvs");
        std::vector<std::string> write = {"profile", "write", file};
        write.insert(write.end(), c.options.begin(), c.options.end());
        const testing::SimResult written = Run(write);
        // Fatal, because after a failed write the read below would report on the file of the case
        // before.
        ASSERT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(written.out, "");
        const testing::SimResult read = Run({"profile", "read", file});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_EQ(read.out, std::string(c.json) + "\n");
    }
}

TEST_F(TarvelleSimProfileTest, WritesTheBytesOfTheDotNetWriter) {
    struct Case {
        const char* fixture;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"gamesave_137_3_local.mrvs",
         {"--unlocked", "137", "--points", "3", "--ticks", "638712345678901234", "--kind", "2"}},
        {"gamesave_default.mrvs", {}},
    };
    for (const Case& c : cases) {
        const std::string file = File("written.mrvs");
        std::vector<std::string> arguments = {"profile", "write"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // The path follows the options here and comes before them in the test above; the command
        // has to take both orders.
        arguments.push_back(file);
        ASSERT_EQ(Run(arguments).exitCode, 0) << c.fixture;
        // Comparing the whole file finds differences that reading it back would hide, such as
        // another layout holding the same values.
        EXPECT_EQ(engine::files::ReadText(file), engine::files::ReadText(NrbfFixturePath(c.fixture)))
            << c.fixture;
    }
}

TEST_F(TarvelleSimProfileTest, FilesWithoutAProfileFailWithOneLine) {
    // Keeping 100 bytes leaves offsets 0 to 99, which cuts the stream within the class name; the
    // message expected below names byte 99.
    engine::files::WriteTextAtomic(
        File("short.mrvs"), engine::files::ReadText(NrbfFixturePath("gamesave_default.mrvs")).substr(0, 100));
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {NrbfFixturePath("gamesavecloud_42_0.bin"),
         "tarvelle-sim profile: " + NrbfFixturePath("gamesavecloud_42_0.bin") +
             ": not a profile file: byte 98: the class name is 'GameSaveCloud', expected 'GameSave'\n"},
        {File("short.mrvs"), "tarvelle-sim profile: " + File("short.mrvs") +
                                 ": not a profile file: byte 99: the stream ends inside the class name\n"},
        {File("missing.mrvs"),
         "tarvelle-sim profile: Reading '" + File("missing.mrvs") + "' failed: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const testing::SimResult result = Run({"profile", "read", c.file});
        EXPECT_EQ(result.exitCode, 1) << c.file;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.message);
    }
}

TEST_F(TarvelleSimProfileTest, WriteThatFailsExitsWithOne) {
    // A regular file stands where the output path needs a folder, so creating that folder must
    // fail.
    engine::files::WriteTextAtomic(File("plain"), "x");
    const testing::SimResult result = Run({"profile", "write", File("plain") + "/sdata1.mrvs"});
    EXPECT_EQ(result.exitCode, 1);
    // Only the start is compared, since the reason after it comes from the system.
    EXPECT_TRUE(
        result.err.starts_with("tarvelle-sim profile: Creating the folder '" + File("plain") + "' failed: "))
        << result.err;
}

TEST_F(TarvelleSimProfileTest, UsageErrorsExitWithTwoAndWriteNothing) {
    const std::string file = File("out.mrvs");
    // Numbers are refused just past their range: 2147483648 is one more than a 32-bit integer
    // holds, and 3155378976000000000 is one tick more than the largest count written above. An
    // option given twice is an error too, so neither value silently wins.
    const std::vector<std::vector<std::string>> cases = {
        {"profile"},
        {"profile", "frobnicate", file},
        {"profile", "read"},
        {"profile", "read", file, file},
        {"profile", "read", "--unlocked", "3", file},
        {"profile", "write"},
        {"profile", "write", file, "other.mrvs"},
        {"profile", "write", file, "--unlocked"},
        {"profile", "write", file, "--unlocked", "x"},
        {"profile", "write", file, "--unlocked", "2147483648"},
        {"profile", "write", file, "--unlocked", "+3"},
        {"profile", "write", file, "--unlocked", "3.0"},
        {"profile", "write", file, "--points", ""},
        {"profile", "write", file, "--ticks", "-1"},
        {"profile", "write", file, "--ticks", "3155378976000000000"},
        {"profile", "write", file, "--kind", "3"},
        {"profile", "write", file, "--kind", "local"},
        {"profile", "write", file, "--level", "3"},
        {"profile", "write", file, "--unlocked", "2", "--unlocked", "3"},
    };
    for (const auto& arguments : cases) {
        const testing::SimResult result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage: tarvelle-sim profile"), std::string::npos) << result.err;
        // The path is shared by the cases, so a file created by one of them would fail those after
        // it as well.
        EXPECT_FALSE(fs::exists(file)) << ::testing::PrintToString(arguments);
    }
}

TEST_F(TarvelleSimProfileTest, HelpShowsTheProfileCommands) {
    const testing::SimResult top = Run({"--help"});
    EXPECT_NE(top.out.find("profile read FILE"), std::string::npos) << top.out;
    EXPECT_NE(top.out.find("profile write FILE"), std::string::npos) << top.out;
    const testing::SimResult own = Run({"profile", "--help"});
    // Asking for help succeeds and prints to standard output, while "profile" alone is a usage
    // error with exit code 2.
    EXPECT_EQ(own.exitCode, 0);
    EXPECT_TRUE(own.out.starts_with("Usage: tarvelle-sim profile read FILE\n")) << own.out;
    EXPECT_EQ(own.err, "");
}

} // namespace
} // namespace tarvelle
