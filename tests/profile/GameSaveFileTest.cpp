/*
 * Checks how GameSaveFile keeps a profile on disk and what Load gives back when the main file is
 * good, missing, damaged or impossible to open. The fixture is built anew for each test, with its
 * file in a "data" folder below a temporary one. Tests save through GameSaveFile, then often put
 * raw bytes, folders or links at the main or backup path behind its back. Load is then judged by
 * the profile, by the reported source and by the captured log lines, so a log capture starts only
 * where the lines begin to matter.
 */
#include "profile/GameSaveFile.h"

#include "NrbfTestData.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "profile/GameSaveCodec.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::ScopedLogCapture;

// The login value moves with the level, so two saves differ in more than one field: level 5 gives
// 638712345678901239, level 6 ends in 240.
GameSave MakeSave(std::int32_t unlocked, std::int32_t points = 0) {
    GameSave save;
    save.UnlockedMaxLevel = unlocked;
    save.TarvelleMasterPintsToSync = points;
    save.LastGPGSLogin = {638712345678901234 + unlocked, DateTimeKind::Local};
    return save;
}

class GameSaveFileTest : public ::testing::Test {
protected:
    // The "data" folder is only named here, not created; the first-start test relies on that.
    GameSaveFileTest() : _file(_temp.Path() / "data") {}

    // Goes around GameSaveFile, so no backup is made and nothing checks the content. Some tests
    // call this before the data folder exists and rely on the write creating it. An empty vector
    // is fine: a string_view of length 0 may hold a null pointer.
    static void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
        engine::files::WriteTextAtomic(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
        const std::string text = engine::files::ReadText(path);
        return {text.begin(), text.end()};
    }
    // Decodes the backup file directly, because Load would prefer a good main file. Bytes that
    // hold no profile give an empty optional, which equals no GameSave, so comparisons with it
    // fail.
    [[nodiscard]] std::optional<GameSave> Backup() const {
        return DecodeGameSave(ReadBytes(_file.BackupPath()));
    }

    // Must stay declared before _file: members are initialised in declaration order, and the path
    // of _file is taken from _temp.
    testing::TempFolder _temp;
    GameSaveFile _file;
};

TEST_F(GameSaveFileTest, LivesInTheDataFolderUnderItsFixedName) {
    EXPECT_EQ(_file.Path(), _temp.Path() / "data" / "sdata1.mrvs");
    EXPECT_EQ(_file.BackupPath(), _temp.Path() / "data" / "sdata1.mrvs.bak");
    // An empty folder joined with the file name would give a path relative to the working
    // directory. No method is called here, so construction itself has to throw.
    EXPECT_THROW(GameSaveFile(fs::path()), std::logic_error);
}

TEST_F(GameSaveFileTest, FirstStartGivesTheDefaultProfileAndLogsNothing) {
    const ScopedLogCapture log;
    const GameSaveLoadResult loaded = _file.Load();
    EXPECT_EQ(loaded.Profile, GameSave{});
    // None marks a plain first start, as opposed to DefaultBecauseUnusable, which gives the same
    // default profile after a file was found but could not be used.
    EXPECT_EQ(loaded.Source, GameSaveSource::None);
    EXPECT_TRUE(log.Lines().empty());
    // Loading must not create the folder.
    EXPECT_FALSE(fs::exists(_temp.Path() / "data"));
}

TEST_F(GameSaveFileTest, SavedProfileLoadsBackFromTheFile) {
    const ScopedLogCapture log;
    _file.Save(MakeSave(137, 3));
    const GameSaveLoadResult loaded = _file.Load();
    EXPECT_EQ(loaded.Profile, MakeSave(137, 3));
    EXPECT_EQ(loaded.Source, GameSaveSource::Primary);
    EXPECT_TRUE(log.Lines().empty());
    // Nothing to back up at the first save; no temporary file is left behind.
    EXPECT_FALSE(fs::exists(_file.BackupPath()));
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(_temp.Path() / "data")) {
        files.push_back(entry.path());
    }
    // Comparing the whole list makes one stray entry fail the test; with a single expected entry
    // the unspecified listing order does not matter.
    EXPECT_EQ(files, std::vector<fs::path>{_file.Path()});
}

TEST_F(GameSaveFileTest, FileHoldsTheBytesTheDotNetWriterWrites) {
    // Filled in by hand because MakeSave would add 137 to the login value and the bytes would no
    // longer match the fixture.
    GameSave save;
    save.UnlockedMaxLevel = 137;
    save.TarvelleMasterPintsToSync = 3;
    save.LastGPGSLogin = {638712345678901234, DateTimeKind::Local};
    _file.Save(save);
    EXPECT_EQ(ReadBytes(_file.Path()), testing::ReadNrbfFixture("gamesave_137_3_local.mrvs"));

    // The other direction: a file from the .NET writer must load. The save above already made the
    // target, so the copy would fail without the overwrite option.
    fs::copy_file(testing::NrbfFixturePath("gamesave_default.mrvs"), _file.Path(),
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(_file.Load().Profile, GameSave{});
}

TEST_F(GameSaveFileTest, EachSaveKeepsThePreviousOneAsBackup) {
    _file.Save(MakeSave(5));
    _file.Save(MakeSave(6));
    EXPECT_EQ(Backup(), MakeSave(5));
    // Only one generation is kept: 6 takes the place of 5 in the backup.
    _file.Save(MakeSave(7));
    EXPECT_EQ(Backup(), MakeSave(6));
    EXPECT_EQ(_file.Load().Profile, MakeSave(7));
}

TEST_F(GameSaveFileTest, DamagedFileFallsBackToTheBackupWithAWarning) {
    _file.Save(MakeSave(5));
    _file.Save(MakeSave(6));
    WriteBytes(_file.Path(), {'n', 'o', 'p', 'e'});
    // Started after the saves and the damage, so the single line counted below comes from Load.
    const ScopedLogCapture log;
    const GameSaveLoadResult loaded = _file.Load();
    EXPECT_EQ(loaded.Profile, MakeSave(5));
    EXPECT_EQ(loaded.Source, GameSaveSource::Backup);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains(_file.Path().string() + "' holds no profile (byte 0: ", LogLevel::Warning))
        << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("loaded the backup '" + _file.BackupPath().string() + "'", LogLevel::Warning));
}

TEST_F(GameSaveFileTest, DamagedFileNeverReplacesAGoodBackup) {
    _file.Save(MakeSave(5));
    _file.Save(MakeSave(6));
    WriteBytes(_file.Path(), {0x00, 0x01});
    // Save has to check the current file before keeping it: the two bad bytes must not push out
    // level 5, the last good copy.
    _file.Save(MakeSave(7));
    EXPECT_EQ(Backup(), MakeSave(5));
    EXPECT_EQ(_file.Load().Profile, MakeSave(7));
}

TEST_F(GameSaveFileTest, DamagedFileWithoutBackupIsSetAsideWithAWarningAndGivesTheDefault) {
    // An empty file, a single byte, and a stream from the .NET writer that holds cloud data
    // instead of a profile.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {}, {'x'}, testing::ReadNrbfFixture("gamesavecloud_42_0.bin")};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const auto& bytes = damaged[i];
        WriteBytes(_file.Path(), bytes);
        const ScopedLogCapture log;
        const GameSaveLoadResult loaded = _file.Load();
        EXPECT_EQ(loaded.Profile, GameSave{}) << bytes.size();
        EXPECT_EQ(loaded.Source, GameSaveSource::DefaultBecauseUnusable) << bytes.size();
        fs::path setAside = _file.Path();
        // The suffix counts up, so earlier copies survive: the first round expects
        // "sdata1.mrvs.damaged-1", the second "-2". The += appends to the file name without a path
        // separator.
        setAside += ".damaged-" + std::to_string(i + 1);
        ASSERT_EQ(log.Lines().size(), 1u) << bytes.size();
        EXPECT_TRUE(log.Contains("moved to '" + setAside.string() + "'", LogLevel::Warning))
            << log.Lines()[0].text;
        EXPECT_FALSE(fs::exists(_file.Path()));
        EXPECT_EQ(engine::files::ReadText(setAside), std::string(bytes.begin(), bytes.end()));
    }
    // The next save writes a new file and leaves the damaged copies alone.
    _file.Save(MakeSave(3));
    EXPECT_EQ(_file.Load().Profile, MakeSave(3));
    EXPECT_TRUE(fs::exists(_file.Path().string() + ".damaged-1"));
}

TEST_F(GameSaveFileTest, FileCutAtAnyLengthGivesTheBackupOrTheDefault) {
    const std::vector<std::uint8_t> whole = EncodeGameSave(MakeSave(9));
    for (const bool withBackup : {false, true}) {
        // Removing a path that does not exist is no error, so this also works in the first round.
        fs::remove(_file.BackupPath());
        if (withBackup) {
            WriteBytes(_file.BackupPath(), EncodeGameSave(MakeSave(8)));
        }
        // Runs over every proper prefix, from the empty file to one byte short. The full length is
        // left out because it would load normally.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            WriteBytes(_file.Path(), std::vector<std::uint8_t>(
                                         whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
            const ScopedLogCapture log;
            const GameSaveLoadResult loaded = _file.Load();
            EXPECT_EQ(loaded.Profile, withBackup ? MakeSave(8) : GameSave{}) << length;
            EXPECT_EQ(loaded.Source,
                      withBackup ? GameSaveSource::Backup : GameSaveSource::DefaultBecauseUnusable)
                << length;
            // Either way one warning: the backup was used, or the damaged file was set aside.
            EXPECT_EQ(log.Lines().size(), 1u) << length;
        }
    }
}

TEST_F(GameSaveFileTest, FileThatCannotBeOpenedIsLoggedAsInformation) {
    struct Case {
        const char* what;
        void (*makeUnopenable)(const fs::path&);
        const char* error;
    };
    // Both obstacles stop any user, while withdrawn read permission would not stop root. The
    // link's target is a bare file name, resolved in the link's own folder, so it leads back to
    // itself. The error texts are the system's own messages.
    const Case cases[] = {
        {"a folder in its place", [](const fs::path& path) { fs::create_directories(path); },
         "Is a directory"},
        {"a link to itself", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
         "Too many levels of symbolic links"},
    };
    for (const bool withBackup : {false, true}) {
        for (const Case& c : cases) {
            // Clears the folder or link left by the previous case, along with any backup.
            fs::remove_all(_temp.Path() / "data");
            fs::create_directories(_temp.Path() / "data");
            if (withBackup) {
                WriteBytes(_file.BackupPath(), EncodeGameSave(MakeSave(4)));
            }
            c.makeUnopenable(_file.Path());
            const ScopedLogCapture log;
            const GameSaveLoadResult loaded = _file.Load();
            EXPECT_EQ(loaded.Profile, withBackup ? MakeSave(4) : GameSave{}) << c.what;
            EXPECT_EQ(loaded.Source,
                      withBackup ? GameSaveSource::Backup : GameSaveSource::DefaultBecauseUnusable)
                << c.what;
            const std::string error = "Opening '" + _file.Path().string() + "' failed: " + c.error;
            ASSERT_FALSE(log.Lines().empty()) << c.what;
            EXPECT_EQ(log.Lines()[0].level, LogLevel::Info) << c.what;
            EXPECT_EQ(log.Lines()[0].text, error) << c.what;
            // Without a backup the information line stands alone and no warning follows. With one,
            // a second line at warning level repeats the error, hence two lines below.
            EXPECT_EQ(log.Contains(error, LogLevel::Warning), withBackup) << c.what;
            EXPECT_EQ(log.Lines().size(), withBackup ? 2u : 1u) << c.what;
        }
    }
}

TEST_F(GameSaveFileTest, MissingFileBesideABackupLoadsTheBackup) {
    _file.Save(MakeSave(5));
    _file.Save(MakeSave(6));
    fs::remove(_file.Path());
    const ScopedLogCapture log;
    const GameSaveLoadResult loaded = _file.Load();
    EXPECT_EQ(loaded.Profile, MakeSave(5));
    // A missing main file counts as a first start only if there is no backup either.
    EXPECT_EQ(loaded.Source, GameSaveSource::Backup);
    EXPECT_TRUE(log.Contains("' is missing; loaded the backup", LogLevel::Warning));
}

TEST_F(GameSaveFileTest, RecordFollowedByMoreThanTheReadLimitStillLoads) {
    std::vector<std::uint8_t> bytes = EncodeGameSave(MakeSave(12));
    // Pads the record to twice the read limit, so Load must stop at the record's end and ignore
    // what follows. This needs a record shorter than that size, as resize would otherwise cut it.
    bytes.resize(GameSaveFile::MaxReadSize * 2, 0xee);
    WriteBytes(_file.Path(), bytes);
    EXPECT_EQ(_file.Load().Profile, MakeSave(12));
}

TEST_F(GameSaveFileTest, FailedSaveThrowsAndLeavesTheOldFilesAlone) {
    // The data folder is a plain file: nothing can be created in it.
    const fs::path blocked = _temp.Path() / "blocked";
    WriteBytes(blocked, {'x'});
    EXPECT_THROW(GameSaveFile(blocked).Save(MakeSave(3)), engine::FileError);
    EXPECT_EQ(ReadBytes(blocked), std::vector<std::uint8_t>{'x'});

    // A non-empty folder where the file belongs cannot be replaced by a rename.
    fs::create_directories(_file.Path() / "inside");
    // Level 2 serves as a marker: the failed save must not have touched the backup.
    WriteBytes(_file.BackupPath(), EncodeGameSave(MakeSave(2)));
    EXPECT_THROW(_file.Save(MakeSave(3)), engine::FileError);
    EXPECT_TRUE(fs::is_directory(_file.Path() / "inside"));
    EXPECT_EQ(Backup(), MakeSave(2));
}

TEST_F(GameSaveFileTest, BackupThatCannotBeWrittenOnlyWarns) {
    _file.Save(MakeSave(5));
    // The first save made no backup, so the path is still free for this folder, which a file
    // cannot replace.
    fs::create_directories(_file.BackupPath() / "inside");
    const ScopedLogCapture log;
    // Must not throw: losing the backup is only worth a warning, and the new profile still has to
    // reach the main file.
    _file.Save(MakeSave(6));
    EXPECT_EQ(_file.Load().Profile, MakeSave(6));
    EXPECT_TRUE(log.Contains("Keeping the previous save as a backup failed: Writing '" +
                                 _file.BackupPath().string() + "' failed: it is a folder",
                             LogLevel::Warning));
}

} // namespace
} // namespace tarvelle
