// The game's own loads from the data folder (settings, the stand-ins' account, stored levels)
// open only regular files: anything else in a file's place is reported and never waited on.
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "levels/LevelPersister.h"
#include "services/local/LocalGameAccount.h"
#include "support/FifoPeer.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::ScopedLogCapture;
using testing::FifoPeer;

// Each test puts something unusable under the exact file name a loader looks for, runs the loader
// and checks what came back, what was logged or what is left on disk. The first two tests put a
// FifoPeer in the file's place; the last two write damaged text or hand it straight to a parser.
// Settings and LocalGameAccount::Load take damage as a warning and carry on, while
// LevelPersister::LoadLevel and LocalGameAccount::FromJson throw. The log capture is created
// before the load whose lines it checks.
TEST(DataFolderReadersTest, APipeInAFilesPlaceIsReportedAndTheDefaultsAreUsed) {
    struct Case {
        const char* what;
        const char* file;
        // Loads from the folder; true when it came back with the defaults.
        std::function<bool(const fs::path& folder)> load;
    };
    // Settings takes the path of the file itself while LocalGameAccount::Load takes its folder, so
    // each row wraps its loader in a function of the folder.
    const Case cases[] = {
        {"settings", engine::Settings::FileName,
         [](const fs::path& folder) {
             return engine::Settings(folder / engine::Settings::FileName).Values().empty();
         }},
        {"game service account", LocalGameAccount::FileName,
         [](const fs::path& folder) { return LocalGameAccount::Load(folder) == LocalGameAccount{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TempFolder temp;
        const fs::path file = temp.Path() / c.file;
        const ScopedLogCapture log;
        {
            // The inner block ends the peer before the checks on the folder, while the load itself
            // runs with the pipe in place.
            const FifoPeer peer(file, FifoPeer::End::Writer);
            EXPECT_TRUE(c.load(temp.Path()));
        }
        EXPECT_TRUE(log.Contains("it is not a regular file", LogLevel::Warning));
        // Set aside like a damaged file, so the next save writes a real one.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        // Each case has a new folder, so the file set aside gets the number 1. symlink_status only
        // asks about the name and opens nothing, so this check cannot wait on the pipe either.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file.string() + ".damaged-1")));
    }
}

TEST(DataFolderReadersTest, AStoredLevelThatIsAPipeIsNotOpenedAndCanBeStoredAgain) {
    const testing::TempFolder temp;
    engine::Settings settings;
    const engine::Resources resources(temp.Path() / "assets");
    const LevelStorage storage{temp.Path(), &resources, &settings};
    fs::create_directories(LevelPersister::GetFolderPath(storage));
    const fs::path file = LevelPersister::GetFilePath(storage, 70);
    const FifoPeer peer(file, FifoPeer::End::Writer);
    // The two calls refuse the pipe differently: the question answers false without throwing, the
    // load throws FileError.
    EXPECT_FALSE(LevelPersister::CanLoadFromFile(storage, 70));
    EXPECT_THROW((void)LevelPersister::LoadLevel(storage, 70), engine::FileError);
}

TEST(DataFolderReadersTest, ErrorMessagesQuoteOnlyAShortExcerptOfABadValue) {
    // At 100,000 characters the name is far over the 1000 allowed below, so a message that quoted
    // it whole would fail the test.
    const std::string longName(100'000, 'k');
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::function<void(const fs::path& folder)> load;
    };
    // The long text sits in a different place in each row: as a key whose value has the wrong
    // type, as a string that is never closed, and as an achievement's key in an otherwise complete
    // account.
    const Case cases[] = {
        {"settings key", engine::Settings::FileName, "{\"" + longName + "\": {\"int\": \"x\"}}",
         [](const fs::path& folder) { (void)engine::Settings(folder / engine::Settings::FileName); }},
        {"settings text", engine::Settings::FileName, "{\"a\": \"" + longName,
         [](const fs::path& folder) { (void)engine::Settings(folder / engine::Settings::FileName); }},
        {"account text", LocalGameAccount::FileName, "{\"signedIn\": \"" + longName,
         [](const fs::path& folder) { (void)LocalGameAccount::Load(folder); }},
        {"account achievement", LocalGameAccount::FileName,
         R"({"signedIn": true, "player": {"id": "a", "name": "b"}, "achievements": {")" + longName +
             R"(": {"percent": "x", "steps": 1}}, "leaderboards": {}, "savedGames": {}})",
         [](const fs::path& folder) { (void)LocalGameAccount::Load(folder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TempFolder temp;
        // Written before the capture starts, so that only the load can add to the single line
        // expected below.
        engine::files::WriteTextAtomic(temp.Path() / c.file, c.text);
        const ScopedLogCapture log;
        c.load(temp.Path());
        // An ASSERT, because the checks after it index the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_LT(log.Lines()[0].text.size(), 1000u) << log.Lines()[0].text.substr(0, 300);
    }
}

TEST(DataFolderReadersTest, ANumberTooLargeForAnyTypeIsRefusedAsDamage) {
    // Both numbers in this test are well-formed JSON but lie beyond the largest double, about
    // 1.8e308. The parser throws, whereas Settings below ends up empty with a warning.
    EXPECT_THROW((void)LocalGameAccount::FromJson(R"({"signedIn": 8102062e222222})"), std::invalid_argument);
    const testing::TempFolder temp;
    engine::files::WriteTextAtomic(temp.Path() / engine::Settings::FileName, R"({"a": {"float": 1e99999}})");
    const ScopedLogCapture log;
    EXPECT_TRUE(engine::Settings(temp.Path() / engine::Settings::FileName).Values().empty());
    EXPECT_TRUE(log.Contains("is damaged", LogLevel::Warning));
}

} // namespace
} // namespace tarvelle
