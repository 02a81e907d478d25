// The programs' output and input files when they are not plain files: a device or a pipe named
// as the output is written through and stays what it is, a folder is refused, an output that
// cannot be written fails the run, and an input script nested deep enough to exhaust the stack
// is refused with a short error.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::testing {
namespace {

namespace fs = std::filesystem;

// The commands that write one whole file, each with the file's name last.
struct Writer {
    // Shown in failure traces and, with .fifo added, used as the pipe's file name, so it must hold
    // no path separator.
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    // True for the game alone: the other two commands are run here without a display.
    bool needsWindow;
};

// Each argument list stops just before the output path, and the tests append that to their own
// copy. The data folder serves the game only, and its two frames make the run end by itself.
std::vector<Writer> Writers(const fs::path& data) {
    return {
        {"the game's report", TARVELLE_GAME_PATH,
         {"--window", "640x360", "--seed", "1", "--data-dir", data.string(), "--frames", "2", "--report"},
         true},
        {"a profile", TARVELLE_SIM_PATH, {"profile", "write", "--unlocked", "7"}, false},
        {"an exported level", TARVELLE_EDITOR_PATH, {"--load", "3", "--export"}, false},
    };
}

bool DisplayFor(const Writer& writer) {
    return !writer.needsWindow || platform::SdlWindow::DisplayAvailable();
}

TEST(ProgramOutputFilesTest, ADeviceNamedAsTheOutputIsWrittenThroughAndStaysADevice) {
    const TempFolder temp;
    const fs::path null = temp.Path() / "null";
    const fs::path full = temp.Path() / "full";
    // An empty string means the device was made; otherwise the text is the reason, and the test is
    // skipped with it.
    if (const std::string why = SpecialFiles::MakeCharacterDevice(null, SpecialFiles::Null); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Asserted rather than skipped: one device has just been made in this folder, so a second one
    // must work too.
    ASSERT_EQ(SpecialFiles::MakeCharacterDevice(full, SpecialFiles::Full), "");
    // Making a device does not prove it can be opened: a file system mounted without device
    // support still refuses the write.
    if (const std::string why = SpecialFiles::CannotWrite(null); !why.empty()) {
        GTEST_SKIP() << why;
    }
    for (const Writer& writer : Writers(temp.Path() / "data")) {
        SCOPED_TRACE(writer.what);
        if (!DisplayFor(writer)) {
            // A skip here would leave the whole test, so the missing display is recorded as a
            // failure and the writers that need no window still run.
            ADD_FAILURE() << "no display to open the game's window on; start Xvfb and set DISPLAY";
            continue;
        }
        std::vector<std::string> arguments = writer.arguments;
        arguments.push_back(null.string());
        const SimResult written = RunProgram(writer.program, arguments, temp.Path());
        EXPECT_EQ(written.exitCode, 0) << written.err << written.out;
        // Renaming a finished temporary file over the target would put a plain file in the
        // device's place and still exit with 0.
        EXPECT_TRUE(SpecialFiles::IsCharacterDevice(null)) << "replaced by a plain file";
        EXPECT_FALSE(fs::exists(engine::files::TemporaryPathFor(null)));

        // A device that refuses the text fails the run, and stays too.
        arguments.back() = full.string();
        const SimResult refused = RunProgram(writer.program, arguments, temp.Path());
        EXPECT_NE(refused.exitCode, 0) << refused.out;
        EXPECT_NE(refused.err.find(full.string()), std::string::npos) << refused.err << refused.out;
        EXPECT_TRUE(SpecialFiles::IsCharacterDevice(full));
    }
}

// The file blocker stands where a parent folder is needed, so a path below it cannot be created,
// whatever rights the user running the test has.
TEST(ProgramOutputFilesTest, APipeGetsTheTextAndAFolderOrAnUnwritablePathFailsTheRun) {
    const TempFolder temp;
    const fs::path blocker = temp.Path() / "plain.txt";
    engine::files::WriteTextAtomic(blocker, "a file where a folder would be");
    const fs::path folder = temp.Path() / "folder";
    fs::create_directories(folder);
    for (const Writer& writer : Writers(temp.Path() / "data")) {
        SCOPED_TRACE(writer.what);
        if (!DisplayFor(writer)) {
            ADD_FAILURE() << "no display to open the game's window on; start Xvfb and set DISPLAY";
            continue;
        }
        const fs::path pipe = temp.Path() / (std::string(writer.what) + ".fifo");
        {
            // The reader must exist before the program starts, because opening a pipe for writing
            // waits until someone reads it.
            const ReadingPipe reader(pipe);
            std::vector<std::string> arguments = writer.arguments;
            arguments.push_back(pipe.string());
            const SimResult result = RunProgram(writer.program, arguments, temp.Path());
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_FALSE(reader.ReadAll().empty()) << "the reader got nothing";
            EXPECT_TRUE(fs::is_fifo(pipe));
        }
        // Each path comes with text its error must hold. For plain.txt/out.json that is the path
        // of plain.txt, so an error naming either the parent or the full path passes.
        for (const auto& [path, says] : {std::pair{folder, std::string("it is a folder")},
                                         std::pair{blocker / "out.json", blocker.string()}}) {
            std::vector<std::string> arguments = writer.arguments;
            arguments.push_back(path.string());
            const SimResult result = RunProgram(writer.program, arguments, temp.Path());
            EXPECT_NE(result.exitCode, 0) << path;
            EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
        }
        // A refused run must leave nothing behind: no temporary file in the folder, and the
        // blocking file's text as it was.
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_EQ(engine::files::ReadText(blocker), "a file where a folder would be");
    }
}

TEST(ProgramOutputFilesTest, AnInputScriptNestedDeepEnoughToExhaustTheStackIsRefusedShortly) {
    const TempFolder temp;
    const fs::path script = temp.Path() / "deep.json";
    // The brackets are balanced, so the script is well-formed JSON and only its depth can be
    // refused: 20,000 lists inside the 3 outer levels, against a limit of 64.
    const std::string brackets(20'000, '[');
    const std::string closing(20'000, ']');
    engine::files::WriteTextAtomic(script,
                                   R"({"events": [{"frame": 1, "press": )" + brackets + closing + "}]}");
    for (const std::string& program : {std::string(TARVELLE_GAME_PATH), std::string(TARVELLE_EDITOR_PATH)}) {
        SCOPED_TRACE(program);
        // The script is read before any window opens, so no display is needed.
        const SimResult result = RunProgram(program, {"--input", script.string()}, temp.Path());
        // Exactly 1, since a nonzero check could take a crash for a refusal.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("nests lists and objects deeper than 64 levels"), std::string::npos)
            << result.err.substr(0, 2000);
        // The script is over 40,000 characters long, so an error quoting it whole would break this
        // bound.
        EXPECT_LT(result.err.size(), 1000u) << "a short error, not a dump";
    }
}

} // namespace
} // namespace tarvelle::testing
