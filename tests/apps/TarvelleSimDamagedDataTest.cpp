// The headless tool on data folders and inputs an unkind user prepares: it reports, refuses or
// plays on, and never crashes, hangs or floods its output.
#include "engine/Files.h"
#include "levels/LevelJson.h"
#include "match/MatchFixture.h"
#include "support/FifoPeer.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "measure/Scenario.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sim::MaxScenarioNesting;

// Two nodes facing each other and no neutral one: player 1 on the left, player 2 on the right,
// each the only neighbour of the other.
LevelData DuelLevel(std::int32_t id) {
    return testing::MakeLevel(id, {{-3, 0, 1, 0, {1}}, {3, 0, 2, 0, {0}}});
}

class TarvelleSimDamagedDataTest : public ::testing::Test {
protected:
    [[nodiscard]] testing::SimResult RunScenario(const std::string& text,
                                                 const std::vector<std::string>& extra = {}) const {
        // The same name is written again on each call, so a test that runs several scenarios in a
        // loop leaves only the last one on disk.
        const fs::path file = _temp.Path() / "scenario.json";
        engine::files::WriteTextAtomic(file, text);
        std::vector<std::string> arguments{"run", file.string()};
        // The extra options follow the scenario's path, as in "run scenario.json --data-dir
        // folder".
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return testing::RunSim(arguments, _temp.Path());
    }
    // Only names the folder. A test that wants it damaged has to create it first and pass it on
    // with --data-dir.
    [[nodiscard]] fs::path Data() const { return _temp.Path() / "data"; }

    // GoogleTest builds a new fixture object for each test, so tests do not see each other's
    // scenario or data folder.
    testing::TempFolder _temp;
};

// The match is not started and ends after half a game second: enough to have level 60 made and
// opened, which is what the test needs.
const std::string GeneratedLevelScenario = R"({"level": 60, "start": false, "until": {"gameSeconds": 0.5}})";

TEST_F(TarvelleSimDamagedDataTest, GeneratedLevelThatCannotBeStoredIsPlayedFromMemory) {
    struct Case {
        const char* what;
        // Runs on the fresh, empty data folder before the tool is started on it.
        std::function<void(const fs::path& data)> damage;
        // Text the tool has to write to its error output while still finishing the run.
        const char* logged;
    };
    // Each case blocks one path the tool writes to. A folder stands where a file belongs, with a
    // folder "x" inside it so that a plain remove cannot clear it away; the first case does the
    // reverse and puts a file where a folder belongs.
    const Case cases[] = {
        {"the Levels entry is a file",
         [](const fs::path& data) { engine::files::WriteTextAtomic(data / "Levels", "not a folder"); },
         "The level 60 could not be stored"},
        {"the level's file name is a folder",
         [](const fs::path& data) { fs::create_directories(data / "Levels" / "level_60.json" / "x"); },
         "The level 60 could not be stored"},
        {"the level's temporary name is a folder",
         [](const fs::path& data) { fs::create_directories(data / "Levels" / "level_60.json.tmp" / "x"); },
         "The level 60 could not be stored"},
        {"the settings' temporary name is a folder",
         [](const fs::path& data) { fs::create_directories(data / "settings.json.tmp" / "x"); },
         "Saving the settings failed"},
        {"the analytics file is a folder",
         [](const fs::path& data) { fs::create_directories(data / "analytics.jsonl" / "x"); },
         "Analytics events cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind, so that a single damage is in force in each
        // run.
        fs::remove_all(Data());
        fs::create_directories(Data());
        c.damage(Data());
        const testing::SimResult result = RunScenario(
            R"({"level": 60, "actions": [{"at": 0.2, "do": "skip"}], "until": {"gameSeconds": 0.5}})",
            {"--data-dir", Data().string()});
        // A fatal check, because the output is parsed next and is no report when the run failed.
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const json report = json::parse(result.out);
        EXPECT_EQ(report["level"], 60);
        // The skip counts as a win of level 60, so the profile moves from 60 to 61 although one of
        // the writes was blocked.
        EXPECT_EQ(report["unlockedMaxLevel"], 61);
        EXPECT_NE(result.err.find(c.logged), std::string::npos) << result.err;
    }
}

// Makes a folder take no more writes, or lets it take them again. Permissions do not hold for
// root, so root marks the folder immutable instead (which holds for root too).
bool SetReadOnly(const fs::path& folder, bool readOnly) {
    if (::geteuid() != 0) {
        // The right to execute has to stay with the right to read: without it on a folder, the
        // files inside could not be opened by name.
        fs::permissions(folder,
                        readOnly ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        return true;
    }
    // A plus sets the immutable mark and a minus takes it off. The folder's name is quoted for the
    // shell, and chattr's own complaints are dropped because its status tells enough.
    const std::string command = std::string("chattr ") + (readOnly ? "+i " : "-i ") +
                                testing::ShellQuoted(folder.string()) + " 2>/dev/null";
    // Status 0 means that the mark was changed. It is not 0 where chattr is absent or the file
    // system does not know the mark, and the caller then skips its test.
    return std::system(command.c_str()) == 0;
}

TEST_F(TarvelleSimDamagedDataTest, GeneratedLevelIsPlayedFromMemoryInAReadOnlyDataFolder) {
    fs::create_directories(Data());
    // The tool stores the scenario's profile first; after that the folder takes no more writes.
    const testing::SimResult first = RunScenario(GeneratedLevelScenario, {"--data-dir", Data().string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The first run may have stored level 60. Removing the folder makes the second run produce the
    // level again, and it has to be done now, since a read-only folder does not let its entries be
    // removed.
    fs::remove_all(Data() / "Levels");
    if (!SetReadOnly(Data(), true)) {
        GTEST_SKIP() << "this file system cannot make a folder read-only for root (chattr +i failed)";
    }
    const testing::SimResult result = RunScenario(
        R"({"level": 60, "start": false, "until": {"gameSeconds": 0.5}})", {"--data-dir", Data().string()});
    // Undone before the checks, since a failing ASSERT leaves the test at once and a folder still
    // read-only could not be emptied afterwards.
    SetReadOnly(Data(), false);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(json::parse(result.out)["level"], 60);
    EXPECT_NE(result.err.find("The level 60 could not be stored"), std::string::npos) << result.err;
}

TEST_F(TarvelleSimDamagedDataTest, StoredLevelHoldingAnotherNumberIsMadeAgainAndItsWinUnlocksTheNext) {
    fs::create_directories(Data() / "Levels");
    // A well-formed record, but of level 59, under the file name of level 60. Only the number
    // inside it gives the mismatch away.
    engine::files::WriteTextAtomic(Data() / "Levels" / "level_60.json", LevelJson::Serialize(DuelLevel(59)));
    const testing::SimResult result =
        RunScenario(R"({"level": 60, "actions": [{"at": 0.2, "do": "skip"}], "until": {"gameSeconds": 0.5}})",
                    {"--data-dir", Data().string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json report = json::parse(result.out);
    EXPECT_EQ(report["level"], 60);
    // Had the stored record been played as level 59, the win would not have counted for level 60.
    EXPECT_EQ(report["unlockedMaxLevel"], 61);
    EXPECT_NE(result.err.find("it holds level 59, not level 60"), std::string::npos) << result.err;
    // The file was replaced by a record of the right level, so the next run finds nothing to
    // complain about.
    EXPECT_EQ(LevelJson::Parse(engine::files::ReadText(Data() / "Levels" / "level_60.json"), "level_60").Id,
              60);
}

std::string Nested(std::size_t depth) {
    // Arrays inside one another, the innermost empty: a depth of 2 gives "[[]]".
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(TarvelleSimDamagedDataTest, ScenarioOfAnyNestingOrSizeGetsAShortClearError) {
    // Far longer than the 600 characters allowed for the whole message below, so a message that
    // repeats the name in full fails the test.
    const std::string longText(200'000, 'x');
    struct Case {
        const char* what;
        std::string text;
        // How the place named in the message begins. For the long names this is only their first
        // letters, as the message has to cut them short.
        const char* member;
    };
    // Faults of nesting, of syntax and of number size are reported for "scenario" as a whole, the
    // others for the member they sit in. In "just too deep" the outer object adds one level to
    // MaxScenarioNesting arrays, which makes it one too many.
    const Case cases[] = {
        {"deep settings", R"({"level": 1, "settings": {"a": )" + Nested(100'000) + "}}", "scenario"},
        {"deep setup", R"({"level": 1, "setup": )" + Nested(100'000) + "}", "scenario"},
        {"deep level record", R"({"level": {"Nodes": )" + Nested(100'000) + "}}", "scenario"},
        {"just too deep", R"({"level": 1, "setup": )" + Nested(MaxScenarioNesting) + "}", "scenario"},
        {"long member name", R"({"level": 1, ")" + longText + R"(": 1})", "x"},
        {"long setting name", R"({"level": 1, "settings": {")" + longText + R"(": true}})", "settings.x"},
        {"long setting value", R"({"level": 1, "settings": {"a": [")" + longText + R"("]}})", "settings.a"},
        {"long action name", R"({"level": 1, "actions": [{"at": 0, "do": ")" + longText + R"("}]})",
         "actions[0].do"},
        {"long broken text", R"({"level": 1, "settings": {"a": ")" + longText, "scenario"},
        {"empty member name", R"({"level": 1, "": 1})", "\"\""},
        {"number too large for any type", R"({"level": 1, "seed": 9999e9999999999999999999})", "scenario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::SimResult result = RunScenario(c.text);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        // No colon is asked for after the member, unlike in the range test below, because a
        // shortened name may be followed by something else.
        EXPECT_NE(result.err.find(std::string(": ") + c.member), std::string::npos)
            << result.err.substr(0, 400);
        EXPECT_LT(result.err.size(), 600u) << result.err.substr(0, 400);
    }
    // Nesting up to the limit is still a scenario.
    const testing::SimResult result =
        RunScenario(R"({"level": 1, "start": false, "settings": {"a": )" + Nested(MaxScenarioNesting - 3) +
                    R"(}, "until": {"gameSeconds": 0.1}})");
    // The outer object, the settings object and MaxScenarioNesting - 3 arrays make one level less
    // than the limit. The text is therefore read, and the refusal comes later and for another
    // reason: an array is no type a setting can have. The message names settings.a and not the
    // scenario.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("settings.a: must be an integer, a number or a text"), std::string::npos)
        << result.err;
}

TEST_F(TarvelleSimDamagedDataTest, TimesAndSpeedsOutsideTheirRangesAreRefusedNamingTheMember) {
    struct Case {
        const char* text;
        const char* member;
    };
    // Each text has one fault, and the message must name its member. The case with frames of 0.001
    // s and 80000 game seconds is refused under "until", not under "frameSeconds".
    const Case cases[] = {
        {R"({"level": 1, "frameSeconds": 1e-30})", "frameSeconds"},
        {R"({"level": 1, "frameSeconds": 0.0009})", "frameSeconds"},
        {R"({"level": 1, "frameSeconds": 1.5})", "frameSeconds"},
        {R"({"level": 1, "until": {"gameSeconds": 1e300}})", "until"},
        {R"({"level": 1, "until": {"end": true, "maxGameSeconds": 1e9}})", "until"},
        {R"({"level": 1, "frameSeconds": 0.001, "until": {"gameSeconds": 80000}})", "until"},
        {R"({"level": 1, "gameSpeed": 1e-9})", "gameSpeed"},
        {R"({"level": 1, "gameSpeed": 1e9})", "gameSpeed"},
        {R"({"level": 1, "actions": [{"at": 1, "do": "gameSpeed", "value": 1e-9}]})", "actions[0].value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const testing::SimResult result = RunScenario(c.text);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(std::string(": ") + c.member + ": "), std::string::npos) << result.err;
    }
}

TEST_F(TarvelleSimDamagedDataTest, ReadingAPipeAsAProfileFailsAtOnce) {
    const fs::path pipe = _temp.Path() / "sdata1.mrvs";
    // A peer at the writing end keeps the pipe in use for the whole test. Reading such a pipe can
    // wait for data without end, so the tool has to look at the kind of file before it reads.
    const testing::FifoPeer peer(pipe, testing::FifoPeer::End::Writer);
    for (const char* command : {"read", "read-cloud"}) {
        SCOPED_TRACE(command);
        const testing::SimResult result = testing::RunSim({"profile", command, pipe.string()}, _temp.Path());
        EXPECT_EQ(result.exitCode, 1);
        // The refusal is about the kind of file, not about its contents, and both commands must
        // give it.
        EXPECT_NE(result.err.find("it is not a regular file"), std::string::npos) << result.err;
    }
}

} // namespace
} // namespace tarvelle
