/*
 * Checks a store of typed values that is kept in a JSON file: what survives a reload, when a save
 * really writes, and what happens to a file that cannot be read. Setters change memory and mark
 * the store dirty, Save writes it out, and a new instance on the same path reads it back. Most
 * tests follow that circle in a temporary folder and look at the values, the folder's contents and
 * the captured log. A damaged file must never be lost, so it is renamed and the store starts
 * empty.
 */
#include "engine/Settings.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tarvelle::engine {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    [[nodiscard]] fs::path File() const { return _folder / Settings::FileName; }

    // Goes around the store to put exact bytes in its file. Binary mode keeps them unchanged.
    void WriteRaw(const std::string& bytes) const {
        std::ofstream out(File(), std::ios::binary);
        out << bytes;
    }

    [[nodiscard]] std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_folder)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted to make
        // comparisons stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    tarvelle::testing::TempFolder _temp;
    fs::path _folder = _temp.Path();
};

// Uses EXPECT because the ASSERT macros need a function that returns void. If the call fails, the
// zeroed struct gives an inode of 0.
ino_t Inode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

TEST_F(SettingsTest, ValuesSurviveANewInstanceWithTheirTypes) {
    {
        // The inner block ends this instance before the reload, so the values below can have come
        // only from the file.
        Settings settings(File());
        EXPECT_TRUE(settings.Values().empty());
        settings.SetInt("GAME_MODE", 1);
        // The two ends of the int range would show a detour through a narrower or less exact
        // number type.
        settings.SetInt("min", INT_MIN);
        settings.SetInt("max", INT_MAX);
        settings.SetFloat("GAME_SPEED_PREF", 1.0f);
        settings.SetString("name", "Ünïcode \"quoted\"\nline\ttab");
        settings.SetString("empty", "");
        settings.SetInt("deleted", 7);
        settings.DeleteKey("deleted");
        EXPECT_TRUE(settings.IsDirty());
        settings.Save();
        EXPECT_FALSE(settings.IsDirty());
    }
    const Settings reloaded(File());
    EXPECT_FALSE(reloaded.IsDirty());
    // Seven keys were set and one was deleted before the save.
    EXPECT_EQ(reloaded.Values().size(), 6u);
    EXPECT_EQ(reloaded.GetInt("GAME_MODE"), 1);
    EXPECT_EQ(reloaded.GetInt("min"), INT_MIN);
    EXPECT_EQ(reloaded.GetInt("max"), INT_MAX);
    EXPECT_EQ(reloaded.GetString("name"), "Ünïcode \"quoted\"\nline\ttab");
    EXPECT_TRUE(reloaded.HasKey("empty"));
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(reloaded.GetString("empty", "default"), "");
    EXPECT_FALSE(reloaded.HasKey("deleted"));
    EXPECT_EQ(reloaded.GetInt("deleted", 51), 51);
    EXPECT_EQ(reloaded.GetInt("absent", -4), -4);
    EXPECT_FLOAT_EQ(reloaded.GetFloat("absent", 1.5f), 1.5f);
    EXPECT_EQ(reloaded.GetString("absent", "x"), "x");

    // The int 1 and the float 1.0 stay what they were; reading one as the other gives the default.
    EXPECT_EQ(reloaded.GetFloat("GAME_SPEED_PREF", -1.0f), 1.0f);
    EXPECT_EQ(reloaded.GetInt("GAME_SPEED_PREF", -1), -1);
    EXPECT_EQ(reloaded.GetFloat("GAME_MODE", -1.0f), -1.0f);
    EXPECT_EQ(reloaded.GetString("GAME_MODE", "d"), "d");
    EXPECT_EQ(reloaded.GetInt("name", -1), -1);
}

TEST_F(SettingsTest, FloatsReadBackBitExactly) {
    // Picks values that a decimal text form loses easily: the smallest and largest magnitudes,
    // both zeros, and infinities and NaN, for which JSON has no number. 16777217 is one more than
    // 2 to the power of 24 and is rounded to 16777216 before it is stored, so only the rounded
    // value has to come back.
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            0.0f,
                            0.75f,
                            3.0f,
                            16777217.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::epsilon(),
                            std::nextafter(1.5f, 2.0f),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        Settings settings(File());
        for (std::size_t i = 0; i < std::size(values); ++i) {
            settings.SetFloat("f" + std::to_string(i), values[i]);
        }
        settings.Save();
    }
    ScopedLogCapture log;
    // The log stays empty, so the infinities and NaN must be written in a form the reader accepts
    // as valid.
    const Settings reloaded(File());
    EXPECT_TRUE(log.Lines().empty());
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The default is none of the listed values, so a key that failed to load cannot pass for a
        // match.
        const float read = reloaded.GetFloat("f" + std::to_string(i), 12345.0f);
        // Compares bits because == would call NaN unequal to itself and treat the two zeros as the
        // same.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(values[i]))
            << "value " << i << ": wrote " << values[i] << ", read " << read;
    }
}

TEST_F(SettingsTest, SettingAnEqualValueDoesNotMarkDirty) {
    Settings settings(File());
    settings.SetInt("i", 3);
    settings.SetFloat("f", 1.5f);
    settings.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    settings.SetString("s", "text");
    settings.Save();
    ASSERT_FALSE(settings.IsDirty());

    settings.SetInt("i", 3);
    settings.SetFloat("f", 1.5f);
    // NaN is not equal to itself under ==, so a store that compared that way would turn dirty on
    // each repeat.
    settings.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    settings.SetString("s", "text");
    // Deleting a key that does not exist changes nothing and must not cause a write.
    settings.DeleteKey("absent");
    EXPECT_FALSE(settings.IsDirty());

    struct Change {
        const char* what;
        std::function<void(Settings&)> apply;
    };
    const Change changes[] = {
        {"new int value", [](Settings& s) { s.SetInt("i", 4); }},
        {"int becomes float of the same number", [](Settings& s) { s.SetFloat("i", 3.0f); }},
        {"float sign of zero", [](Settings& s) { s.SetFloat("f", -0.0f); }},
        {"new string", [](Settings& s) { s.SetString("s", "Text"); }},
        {"new key", [](Settings& s) { s.SetInt("other", 0); }},
        {"deleted key", [](Settings& s) { s.DeleteKey("s"); }},
        {"delete all", [](Settings& s) { s.DeleteAll(); }},
    };
    for (const auto& change : changes) {
        // Each change is applied to its own clean copy, so an earlier one cannot leave the store
        // dirty for the next.
        Settings copy(settings);
        ASSERT_FALSE(copy.IsDirty());
        change.apply(copy);
        EXPECT_TRUE(copy.IsDirty()) << change.what;
    }
}

TEST_F(SettingsTest, SaveWritesOnlyWhenDirtyAndLeavesNoTemporaryFile) {
    Settings settings(File());
    settings.Save();
    EXPECT_FALSE(fs::exists(File())) << "a clean, empty store has nothing to write";

    settings.SetInt("RESTART_COUNT", 1);
    settings.Save();
    const ino_t first = Inode(File());
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{Settings::FileName});

    // An atomic write replaces the file, so an unchanged inode shows that nothing was written.
    settings.Save();
    // Setting the same number again leaves the store clean, so the save after it has nothing to
    // do.
    settings.SetInt("RESTART_COUNT", 1);
    settings.Save();
    EXPECT_EQ(Inode(File()), first);

    settings.SetInt("RESTART_COUNT", 2);
    settings.Save();
    // The replacement is created while the old file still exists, so the two cannot share an inode
    // number.
    EXPECT_NE(Inode(File()), first);
    // A leftover temporary file would show up here as a second entry.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{Settings::FileName});
    EXPECT_EQ(Settings(File()).GetInt("RESTART_COUNT"), 2);

    // An emptied store is still a change and must be written, or the old values would return on
    // the next load.
    settings.DeleteAll();
    settings.Save();
    EXPECT_TRUE(Settings(File()).Values().empty());
}

TEST_F(SettingsTest, ASaveThatFailsKeepsTheStoreDirty) {
    // A plain file stands where the path below needs a folder, so the save fails whatever
    // permissions the test runs with.
    WriteRaw("a plain file");
    Settings settings(File() / "nested" / Settings::FileName);
    settings.SetInt("k", 1);
    EXPECT_THROW(settings.Save(), FileError);
    // The flag must survive the failure, or a later Save would skip the write and the value would
    // be lost.
    EXPECT_TRUE(settings.IsDirty());
}

TEST_F(SettingsTest, AStoreWithoutFileOnlyClearsDirty) {
    Settings settings;
    settings.SetInt("k", 1);
    EXPECT_TRUE(settings.IsDirty());
    settings.Save();
    EXPECT_FALSE(settings.IsDirty());
    // Save has no path to write to here, and the values stay in memory.
    EXPECT_EQ(settings.GetInt("k"), 1);
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SettingsTest, AMissingOrValidFileLogsNothing) {
    ScopedLogCapture log;
    EXPECT_TRUE(Settings(File()).Values().empty());
    // Each value is an object whose single key names its type. A float may be written without a
    // fraction, as the 2 shows.
    WriteRaw(R"({"a": {"int": 5}, "b": {"float": 2}, "c": {"string": "x"}})");
    const Settings settings(File());
    EXPECT_EQ(settings.GetInt("a"), 5);
    EXPECT_EQ(settings.GetFloat("b"), 2.0f);
    EXPECT_EQ(settings.GetString("c"), "x");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    // The cases go from text that does not parse, through a top level that is not an object, to
    // entries with a missing, double, unknown or mismatched type. The numbers lie just outside
    // their types: -2147483649 is one below the smallest int, and 1e300 exceeds the largest float.
    // The last case holds one good entry beside a bad one, and the whole file is still refused.
    const std::string cases[] = {
        "",
        "not json at all",
        std::string("\xff\xfe\x00\x01", 4),
        R"({"a": {"int": 1})",
        R"({"a": {"int": 1}} trailing)",
        R"({"a": {"string": "bad utf-8 )"
        "\xc3\x28"
        R"("}})",
        "[1, 2]",
        "42",
        "null",
        R"({"a": 5})",
        R"({"a": {}})",
        R"({"a": {"int": 1, "float": 1.0}})",
        R"({"a": {"long": 1}})",
        R"({"a": {"int": "1"}})",
        R"({"a": {"int": 1.5}})",
        R"({"a": {"int": 3000000000}})",
        R"({"a": {"int": -2147483649}})",
        R"({"a": {"float": null}})",
        R"({"a": {"float": "1.5"}})",
        R"({"a": {"float": 1e300}})",
        R"({"a": {"string": 7}})",
        R"({"good": {"int": 1}, "bad": {"string": ["x"]}})",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE("file content: " + bytes);
        // Starts from an empty folder; otherwise the file set aside by the previous case would
        // push this one to the suffix 2.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        WriteRaw(bytes);

        // Must exist before the store is constructed, since loading and its warning happen in the
        // constructor.
        ScopedLogCapture log;
        Settings settings(File());
        EXPECT_TRUE(settings.Values().empty());
        EXPECT_FALSE(settings.HasKey("good"));

        const fs::path setAside = File().string() + ".damaged-1";
        ASSERT_TRUE(fs::exists(setAside));
        EXPECT_EQ(files::ReadText(setAside), bytes) << "the damaged bytes must be kept as they were";
        // The file was moved and not copied, which leaves the path free for the next save.
        EXPECT_FALSE(fs::exists(File()));
        ASSERT_EQ(log.Lines().size(), 1u);
        // The single warning names both the original path and the new one, so a user can find the
        // kept data.
        EXPECT_TRUE(log.Contains(File().string(), LogLevel::Warning));
        EXPECT_TRUE(log.Contains(setAside.string(), LogLevel::Warning));

        settings.SetInt("PREF_COLOR", 3);
        settings.Save();
        EXPECT_EQ(Settings(File()).GetInt("PREF_COLOR"), 3);
        // Saving new values must not touch the file that was set aside.
        EXPECT_EQ(files::ReadText(setAside), bytes);
    }
}

TEST_F(SettingsTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    WriteRaw("first");
    { const Settings settings(File()); }
    WriteRaw("second");
    ScopedLogCapture log;
    { const Settings settings(File()); }
    EXPECT_EQ(files::ReadText(File().string() + ".damaged-1"), "first");
    // The suffix counts up to the next free number, so earlier damaged files stay as they were.
    EXPECT_EQ(files::ReadText(File().string() + ".damaged-2"), "second");
    EXPECT_TRUE(log.Contains(".damaged-2", LogLevel::Warning));
}

TEST_F(SettingsTest, TextThatIsNotUtf8IsRefusedWithoutChangingTheStore) {
    Settings settings(File());
    // The check has to come before the change: the refused value leaves neither an entry nor a
    // dirty flag. Keys are checked like values, as the next line shows.
    EXPECT_THROW(settings.SetString("s", "\xc3\x28"), std::invalid_argument);
    EXPECT_THROW(settings.SetInt("\xff", 1), std::invalid_argument);
    EXPECT_TRUE(settings.Values().empty());
    EXPECT_FALSE(settings.IsDirty());
    settings.SetString("s", "ok");
    // The store is still usable after a refusal, and what it holds can be written.
    EXPECT_NO_THROW(settings.Save());
}

} // namespace
} // namespace tarvelle::engine
