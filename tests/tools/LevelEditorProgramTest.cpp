// The level editor program as a designer or a script runs it: the headless load, generate and
// export commands, its usage errors, and the window driven by scripted presses.
#include "engine/Resources.h"
#include "match/Constants.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "tools/EditorTestScene.h"

#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using namespace editing;

// The tests learn about a run from its exit code, its output and error text, and the files it
// leaves behind. The scratch folder is the calling test's own temp folder.
SimResult RunEditor(const std::vector<std::string>& arguments, const std::filesystem::path& scratch) {
    return RunProgram(TARVELLE_EDITOR_PATH, arguments, scratch);
}

// Reads the reference copy with Parse rather than ParseAndCheck, so a level that breaks a rule is
// first reported by the checks on the exported file, not here.
LevelData PackagedLevel(std::int32_t id) {
    const engine::Resources packaged(engine::Resources::FindPackagedRoot());
    const std::string name = std::string(Constants::LevelNameUrlPart) + std::to_string(id);
    return LevelJson::Parse(packaged.LoadText(name).value(), name);
}

TEST(LevelEditorProgramTest, LoadAndExportWritesThePackagedLevelBack) {
    TempFolder temp;
    // The test does not create the out folder, so the export has to succeed although the parent
    // folder is missing.
    const auto file = temp.Path() / "out" / "level.json";
    const SimResult result = RunEditor({"--load", "12", "--export", file.string()}, temp.Path());
    // An assertion, not an expectation: after a failed run there may be no file to read, and the
    // later checks would only hide the real error text.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Wrote level 12"), std::string::npos) << result.out;
    const LevelData loaded = PackagedLevel(12);
    const LevelData exported = LevelJson::ParseAndCheck(engine::files::ReadText(file), file.string());
    ExpectUnchangedExport(loaded, exported);
    // Nothing moves the camera between loading and exporting.
    EXPECT_EQ(exported.CameraPosition, loaded.CameraPosition);
    // Compared exactly, so the number must survive being written as JSON and read back without
    // rounding.
    EXPECT_EQ(exported.CameraSize, loaded.CameraSize);
}

TEST(LevelEditorProgramTest, GenerateAndExportIsTheSameLevelForTheSameSeed) {
    TempFolder temp;
    std::string first;
    // Two runs with equal arguments apart from the output file. Anything taken from outside the
    // seed, such as the clock, could show up as a difference between them.
    for (const char* name : {"a.json", "b.json"}) {
        const auto file = temp.Path() / name;
        const SimResult result =
            RunEditor({"--generate", "--players", "3", "--layout", "Grid", "--size", "Small", "--difficulty",
                       "Hard", "--seed", "5", "--level", "70", "--export", file.string()},
                      temp.Path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string text = engine::files::ReadText(file);
        const LevelData level = LevelJson::ParseAndCheck(text, name);
        EXPECT_EQ(level.Id, 70);
        EXPECT_EQ(level.Nodes.size(), 7u);
        EXPECT_EQ(level.AiDifficulty, AIDifficulty::Hard);
        // 7.5 has an exact float value, so plain equality holds here.
        EXPECT_EQ(level.CameraSize, 7.5f);
        if (first.empty()) {
            first = text;
        } else {
            // Compares the whole text, so field order and number formatting have to repeat as well
            // as the level's content.
            EXPECT_EQ(text, first);
        }
    }
}

TEST(LevelEditorProgramTest, ARecordThatBreaksTheRulesIsNotWritten) {
    TempFolder temp;
    LevelData level = SmallLevel();
    // Serialize writes the broken record without complaint, which leaves the refusal to the
    // editor.
    level.Nodes[0].Player = 2; // no human start any more
    // Puts the record where the editor looks below the folder given as --assets. Loading level 5
    // relies on SmallLevel having that id.
    engine::files::WriteTextAtomic(LevelExport::PackagedPath(temp.Path(), level.Id),
                                   LevelJson::Serialize(level));
    const auto file = temp.Path() / "out.json";
    const SimResult result =
        RunEditor({"--assets", temp.Path().string(), "--load", "5", "--export", file.string()}, temp.Path());
    // Exit code 1 means a valid command failed at its work; a bad command line gives 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no enabled node starts with the human player"), std::string::npos)
        << result.err;
    EXPECT_FALSE(engine::files::Exists(file));
}

TEST(LevelEditorProgramTest, BadCommandLinesAreRefusedWithTheUsage) {
    TempFolder temp;
    // In order: an export with no level to write, two sources at once, a player count out of
    // range, an unknown layout, an id of zero, --level combined with --load, and an unknown
    // option.
    const std::vector<std::vector<std::string>> cases = {
        {"--export", "x.json"},
        {"--load", "3", "--generate"},
        {"--generate", "--players", "9"},
        {"--generate", "--layout", "Round"},
        {"--load", "0"},
        {"--load", "3", "--level", "4"},
        {"--frobnicate"},
    };
    for (const auto& args : cases) {
        // Names the failing case by its first two arguments. The size check matters for the last
        // case, which has only one.
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        const SimResult result = RunEditor(args, temp.Path());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("Usage: tarvelle-level-editor"), std::string::npos);
    }
    // Help that was asked for is a success and goes to standard output, while the usage after a
    // mistake goes to the error output.
    const SimResult help = RunEditor({"--help"}, temp.Path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--export FILE"), std::string::npos);
    EXPECT_NE(help.out.find("Keys:"), std::string::npos);
}

TEST(LevelEditorProgramTest, AMissingLevelIsAnErrorAndWritesNothing) {
    TempFolder temp;
    const auto file = temp.Path() / "out.json";
    // The asset folder is empty, so the load fails before there is anything to export, and the
    // message must name the file that was sought.
    const SimResult result =
        RunEditor({"--assets", temp.Path().string(), "--load", "3", "--export", file.string()}, temp.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("level_3.json"), std::string::npos) << result.err;
    EXPECT_FALSE(engine::files::Exists(file));
}

class LevelEditorWindowTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so Run is never reached without a
    // display.
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
        engine::files::WriteTextAtomic(LevelExport::PackagedPath(temp.Path(), 5),
                                       LevelJson::Serialize(SmallLevel()));
    }

    // Clicks on node 0, then on each widget in turn, a few frames apart.
    SimResult Run(const std::vector<std::string>& widgets) {
        nlohmann::json events = nlohmann::json::array();
        // Each click takes four frames: node 0 is pressed at 30 and released at 31, the first
        // widget at 34 and 35, the second at 38 and 39.
        int frame = 30;
        const auto click = [&](const nlohmann::json& at) {
            // Lists of pairs that start with a string become JSON objects, so this appends one
            // object with a frame and a press.
            events.push_back({{"frame", frame}, {"press", at}});
            events.push_back({{"frame", frame + 1}, {"release", at}});
            frame += 4;
        };
        // Comes first because the panel buttons pressed afterwards act on this node.
        click({{"node", 0}});
        for (const std::string& widget : widgets) {
            click({{"widget", widget}});
        }
        const auto script = temp.Path() / "input.json";
        engine::files::WriteTextAtomic(script, nlohmann::json{{"events", events}}.dump());
        // Without --export the result goes back to the level's own file below the asset folder,
        // which LevelFile reads.
        return RunEditor(
            {"--assets", temp.Path().string(), "--load", "5", "--seed", "1", "--input", script.string()},
            temp.Path());
    }

    [[nodiscard]] std::string LevelFile() const {
        return engine::files::ReadText(LevelExport::PackagedPath(temp.Path(), 5));
    }

    TempFolder temp;
};

TEST_F(LevelEditorWindowTest, PressesOnTheMarkersAndThePanelEditAndExportTheLevel) {
    const SimResult result = Run({"UnitsMoreButton", "BonusButton", "ExportButton", "ExportButton"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const LevelData written = LevelJson::ParseAndCheck(LevelFile(), "level_5.json");
    EXPECT_EQ(NodeWithId(written, 0).StartUnitsCount, 1);
    EXPECT_EQ(NodeWithId(written, 0).Bonus, NodeBonusType::Production);
    // No button for the owner was pressed, so the other edits must leave it alone.
    EXPECT_EQ(NodeWithId(written, 0).Player, 1);
}

TEST_F(LevelEditorWindowTest, AnExportThatBreaksTheRulesIsReportedAndWritesNothing) {
    const std::string before = LevelFile();
    // One press moves node 0 away from player 1, which leaves the level without a human start.
    const SimResult result = Run({"PlayerMoreButton", "ExportButton", "ExportButton"});
    // Unlike the headless command, a refused export in the window does not make the program fail;
    // it is only reported.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Level 5 was not exported: no enabled node starts with the human player"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(LevelFile(), before);
}

} // namespace
} // namespace tarvelle::testing
