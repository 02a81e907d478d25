/*
 * Checks how levels are stored, loaded and pruned, against real files in a temporary folder. Level
 * numbers up to 50 are packaged and come from the resources folder, while those from 51 on are
 * generated and live in the Levels folder under the data folder. Saving and loading both check the
 * record, so the tests plant broken files directly and then expect an error that names the file.
 * The pruning tests follow the number kept in the settings under lastDeletedLevelId, which tells
 * the next call where to go on.
 */
#include "levels/LevelPersister.h"

#include "LevelTestData.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using testing::ExpectSameLevel;
using testing::MakeTriangleLevel;

class LevelPersisterTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so _temp must stay above _resources,
    // whose path is built from it. _storage holds plain pointers to its neighbours and is declared
    // last, so it is destroyed before them.
    LevelPersisterTest() : _resources(_temp.Path() / "assets") {
        _storage.dataFolder = _temp.Path() / "data";
        _storage.resources = &_resources;
        _storage.settings = &_settings;
    }

    // The path is spelled out here instead of being taken from GetFilePath, so a change to the
    // folder or file name in LevelPersister makes tests fail.
    [[nodiscard]] fs::path GeneratedFile(int id) const {
        return _temp.Path() / "data" / "Levels" / ("level_" + std::to_string(id) + ".json");
    }
    // Goes around SaveLevel and its checks, which is how a test gets a broken record onto the
    // disk.
    void WriteGenerated(int id, const std::string& text) const {
        engine::files::WriteTextAtomic(GeneratedFile(id), text);
    }
    void SaveTriangleLevels(int from, int to) const {
        for (int id = from; id <= to; ++id) {
            LevelPersister::SaveLevel(_storage, MakeTriangleLevel(id));
        }
    }
    // The ids in [from, to] whose generated file exists.
    [[nodiscard]] std::vector<int> StoredIds(int from, int to) const {
        std::vector<int> ids;
        for (int id = from; id <= to; ++id) {
            if (fs::exists(GeneratedFile(id))) {
                ids.push_back(id);
            }
        }
        return ids;
    }
    // Both ends are included, and a range whose end lies below its start is empty.
    static std::vector<int> Range(int from, int to) {
        std::vector<int> ids;
        for (int id = from; id <= to; ++id) {
            ids.push_back(id);
        }
        return ids;
    }

    testing::TempFolder _temp;
    engine::Resources _resources;
    engine::Settings _settings;
    LevelStorage _storage;
};

TEST_F(LevelPersisterTest, PathsJoinDataFolderAndLevelName) {
    LevelStorage storage;
    storage.dataFolder = "/data/app";
    EXPECT_EQ(LevelPersister::GetFilePath(storage, 51).string(), "/data/app/Levels/level_51.json");
    EXPECT_EQ(LevelPersister::GetFolderPath(storage).string(), "/data/app/Levels");

    // Without a data folder the files would land in the root folder.
    EXPECT_THROW((void)LevelPersister::GetFilePath(LevelStorage{}, 51), std::logic_error);
    EXPECT_THROW(LevelPersister::SaveLevel(LevelStorage{}, MakeTriangleLevel(51)), std::logic_error);
}

TEST_F(LevelPersisterTest, PackagedLevelsAreLoadableWithoutLookingThemUp) {
    // No resources and no data folder (a path would even throw): the answer cannot have come
    // from the file system.
    const LevelStorage nothing;
    for (const int level : {50, 1, 0, -7}) {
        EXPECT_TRUE(LevelPersister::CanLoadFromFile(nothing, level)) << level;
    }
    // 51 is the first number that needs a look at the disk, so here the missing data folder does
    // raise the error.
    EXPECT_THROW((void)LevelPersister::CanLoadFromFile(nothing, 51), std::logic_error);
}

TEST_F(LevelPersisterTest, GeneratedLevelIsLoadableOnceSaved) {
    // The Levels folder itself does not exist yet at this point; that has to give a plain false,
    // not an error.
    EXPECT_FALSE(LevelPersister::CanLoadFromFile(_storage, 51));
    LevelPersister::SaveLevel(_storage, MakeTriangleLevel(51));
    EXPECT_TRUE(LevelPersister::CanLoadFromFile(_storage, 51));
    EXPECT_FALSE(LevelPersister::CanLoadFromFile(_storage, 52));
}

TEST_F(LevelPersisterTest, FirstSaveCreatesTheFolderAndWritesCompactText) {
    // The fixture only names the data folder. If it already existed, the test would not show that
    // SaveLevel creates it.
    ASSERT_FALSE(fs::exists(_storage.dataFolder));
    const LevelData level = MakeTriangleLevel(77);
    LevelPersister::SaveLevel(_storage, level);
    EXPECT_TRUE(fs::is_directory(_temp.Path() / "data" / "Levels"));
    EXPECT_EQ(engine::files::ReadText(GeneratedFile(77)), LevelJson::Serialize(level));
}

TEST_F(LevelPersisterTest, SaveCreatesTheLevelsFolderEvenForAnotherPath) {
    // The export folder is not there either, so Save has to create the target's own folder as
    // well. Level 3 is a packaged number, which does not matter when the path is given.
    const fs::path elsewhere = _temp.Path() / "export" / "mine.json";
    LevelPersister::Save(_storage, elsewhere, MakeTriangleLevel(3));
    EXPECT_TRUE(fs::is_directory(LevelPersister::GetFolderPath(_storage)));
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(LevelPersisterTest, SaveReplacesTheStoredFile) {
    LevelPersister::SaveLevel(_storage, MakeTriangleLevel(60));
    LevelData changed = MakeTriangleLevel(60);
    // Only this one value differs between the two saves, so a load that still returned the first
    // record would be noticed.
    changed.Nodes[1].StartUnitsCount = 9;
    LevelPersister::SaveLevel(_storage, changed);
    ExpectSameLevel(LevelPersister::LoadLevel(_storage, 60), changed);
}

TEST_F(LevelPersisterTest, SavedLevelLoadsBackBitForBitAndLogsItsPath) {
    LevelData level = MakeTriangleLevel(123);
    // These positions are easily damaged on the way through text: 0.1f has no exact binary form,
    // -0.0f can lose its sign, and denorm_min is the smallest float above zero. The last one,
    // -1.17549435e-38f, is the smallest normal float in size.
    level.Nodes[0].Position = {0.1f, -0.0f};
    // The largest float inside the level rules' range of positions.
    level.Nodes[1].Position = {1e-7f, std::nextafter(1000.0f, 0.0f)};
    level.Nodes[2].Position = {std::numeric_limits<float>::denorm_min(), -1.17549435e-38f};
    level.Nodes[1].Bonus = NodeBonusType::Speed;
    level.AdditionalStartNodes = {{1, 1}};
    LevelPersister::SaveLevel(_storage, level);

    // The capture starts after the save, so the single line it expects can only come from the
    // load.
    engine::ScopedLogCapture log;
    ExpectSameLevel(LevelPersister::LoadLevel(_storage, 123), level);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text, GeneratedFile(123).string());
}

TEST_F(LevelPersisterTest, FileWithoutExtraStartNodesLoadsWithAnEmptyList) {
    // Besides the extra start nodes the text also leaves out the camera position, and it still
    // loads. The node needs Player 1, as a level without a human start is refused.
    WriteGenerated(51, R"({"Id":51,"Nodes":[{"Id":0,"Position":{"x":1,"y":2},"Neighbours":[],"Player":1}],)"
                       R"("CameraSize":7.5})");
    const LevelData level = LevelPersister::LoadLevel(_storage, 51);
    EXPECT_TRUE(level.AdditionalStartNodes.empty());
    ASSERT_EQ(level.Nodes.size(), 1u);
    EXPECT_EQ(level.Nodes[0].Player, 1);
}

TEST_F(LevelPersisterTest, MissingGeneratedFileIsAFileError) {
    // A file that cannot be read gives engine::FileError, while one that is read but holds a bad
    // record gives LevelFileError.
    EXPECT_THROW((void)LevelPersister::LoadLevel(_storage, 51), engine::FileError);
}

TEST_F(LevelPersisterTest, BadFilesAreRefusedNamingFileAndProblemAndLeftAlone) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The cases go one stage deeper each time: text cut off in the middle, a value of the wrong
    // type, then two readable records that break the level rules. The last two leave out
    // positions, which is no error by itself.
    const Case cases[] = {
        {R"({"Id":51,"Nodes":[)", "not JSON: "},
        {R"({"Id":"51"})", "Id: expected an integer, found a string"},
        {R"({"Id":51,"Nodes":[{"Id":0,"Player":2}]})",
         "the level breaks its rules: no enabled node starts with the human player (Player 1)"},
        {R"({"Id":51,"Nodes":[{"Id":0,"Player":1,"Neighbours":[3]}]})",
         "the level breaks its rules: node 0: the node lists node 3, which is not in the level"},
    };
    const std::string path = GeneratedFile(51).string();
    for (const Case& c : cases) {
        WriteGenerated(51, c.text);
        try {
            (void)LevelPersister::LoadLevel(_storage, 51);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const LevelFileError& e) {
            EXPECT_EQ(e.Source(), path);
            // Only the start is compared, because after "not JSON: " the parser adds its own
            // wording.
            EXPECT_TRUE(std::string(e.what()).starts_with(path + ": " + c.problem)) << e.what();
        }
        // A refused file must keep its text exactly; loading neither repairs nor deletes it.
        EXPECT_EQ(engine::files::ReadText(GeneratedFile(51)), c.text);
    }
}

TEST_F(LevelPersisterTest, BrokenRecordIsNotSavedAndTheStoredFileStays) {
    LevelPersister::SaveLevel(_storage, MakeTriangleLevel(52));
    const std::string before = engine::files::ReadText(GeneratedFile(52));
    LevelData broken = MakeTriangleLevel(52);
    // Node 1 still lists node 0, but node 0 no longer lists node 1, so the link has become
    // one-sided.
    broken.Nodes[0].Neighbours = {2};
    EXPECT_THROW(LevelPersister::SaveLevel(_storage, broken), LevelRulesError);
    EXPECT_EQ(engine::files::ReadText(GeneratedFile(52)), before);

    LevelData unwritable = MakeTriangleLevel(53);
    unwritable.CameraSize = std::numeric_limits<float>::infinity();
    EXPECT_THROW(LevelPersister::SaveLevel(_storage, unwritable), LevelFileError);
    // The check comes before the write, so a refused level that was never stored leaves no file at
    // all.
    EXPECT_FALSE(fs::exists(GeneratedFile(53)));
}

TEST_F(LevelPersisterTest, PackagedLevelIsFoundWithoutRegardToCase) {
    // The folder is in lower case here, while the generated levels use "Levels".
    engine::files::WriteTextAtomic(_temp.Path() / "assets" / "levels" / "level_2.json",
                                   LevelJson::Serialize(MakeTriangleLevel(2)));
    ExpectSameLevel(LevelPersister::LoadLevel(_storage, 2), MakeTriangleLevel(2));
    // CanLoadFromFile says yes to packaged numbers without looking, so a missing packaged file
    // only shows up here.
    EXPECT_THROW((void)LevelPersister::LoadLevel(_storage, 3), engine::FileError);
}

TEST_F(LevelPersisterTest, BrokenPackagedLevelNamesItsFile) {
    const fs::path file = _temp.Path() / "assets" / "levels" / "level_4.json";
    engine::files::WriteTextAtomic(file, R"({"Id":4,"Nodes":[]})");
    try {
        (void)LevelPersister::LoadLevel(_storage, 4);
        FAIL() << "a level without nodes was accepted";
    } catch (const LevelRulesError& e) {
        // The message carries the full path of the file, not just a resource name. It also stops
        // at the missing node and does not add that no human player starts.
        EXPECT_EQ(std::string(e.what()),
                  file.string() + ": the level breaks its rules: the level has no node");
    }
}

// ---------------------------------------------------------------- pruning old files

TEST_F(LevelPersisterTest, DeleteOnAFreshInstallDeletesNothingAndStoresTheFirstId) {
    SaveTriangleLevels(51, 56);
    // The five levels below 56 are 51 to 55, so nothing is left to delete. The stored 51 is
    // therefore a place to start from and does not mean that level 51 is gone.
    LevelPersister::DeleteOldLevelFiles(_storage, 56);
    EXPECT_EQ(StoredIds(51, 56), Range(51, 56));
    EXPECT_EQ(_settings.GetInt("lastDeletedLevelId", -1), 51);
}

TEST_F(LevelPersisterTest, DeleteKeepsTheFiveLevelsBelowTheCurrentOne) {
    SaveTriangleLevels(51, 60);
    LevelPersister::DeleteOldLevelFiles(_storage, 60);
    // The last number that may go is 60 - 6 = 54. That leaves 55 to 59 and the current level 60.
    EXPECT_EQ(StoredIds(51, 60), Range(55, 60));
    EXPECT_EQ(_settings.GetInt("lastDeletedLevelId", -1), 54);
}

TEST_F(LevelPersisterTest, DeleteRemovesAtMostOneHundredFilesPerCall) {
    SaveTriangleLevels(51, 299);
    // Up to 294 could go, but 51 to 150 already makes one hundred files. The stored number is the
    // last one handled, 150.
    LevelPersister::DeleteOldLevelFiles(_storage, 300);
    EXPECT_EQ(StoredIds(51, 299), Range(151, 299));
    EXPECT_EQ(_settings.GetInt("lastDeletedLevelId", -1), 150);

    // The second call looks at 150 again; without a file it does not count towards the 100.
    LevelPersister::DeleteOldLevelFiles(_storage, 300);
    // With 150 not counted, the hundred files of this call are 151 to 250. Levels 251 to 294 are
    // left for a later call.
    EXPECT_EQ(StoredIds(51, 299), Range(251, 299));
    EXPECT_EQ(_settings.GetInt("lastDeletedLevelId", -1), 250);
}

TEST_F(LevelPersisterTest, DeleteNeverLowersTheStoredId) {
    SaveTriangleLevels(51, 100);
    _settings.SetInt("lastDeletedLevelId", 200);
    // For level 100 the last deletable number is 94, which lies below the stored 200. The call
    // must neither delete nor move the stored number back.
    LevelPersister::DeleteOldLevelFiles(_storage, 100);
    EXPECT_EQ(StoredIds(51, 100), Range(51, 100));
    EXPECT_EQ(_settings.GetInt("lastDeletedLevelId", -1), 200);
}

TEST_F(LevelPersisterTest, DeleteSkipsNumbersWithoutFiles) {
    SaveTriangleLevels(140, 160);
    // The walk covers 51 to 194, which is 144 numbers in one call with only 21 files among them.
    // This works because the limit of one hundred counts deleted files, not numbers looked at.
    LevelPersister::DeleteOldLevelFiles(_storage, 200);
    EXPECT_EQ(StoredIds(51, 160), std::vector<int>{});
    EXPECT_EQ(_settings.GetInt("lastDeletedLevelId", -1), 194);
}

TEST_F(LevelPersisterTest, DeleteStartsAtTheFirstGeneratedLevelWhateverPlaceIsStored) {
    struct Case {
        std::int32_t stored;
        std::int32_t current;
        std::vector<int> kept;
        std::int32_t storedAfter;
    };
    // Counting up from a stored value such as -2'000'000 would use up the call's share of numbers
    // long before 51, so the start is raised to the first generated level. In the last case 58 - 6
    // = 52 is the end, and the files 59 and 60 above the current level stay too.
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::min(), 60, Range(55, 60), 54},
        {-2'000'000, 60, Range(55, 60), 54},
        {0, 60, Range(55, 60), 54},
        {50, 58, Range(53, 60), 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case deletes files, so the full set is written again before the next one.
        SaveTriangleLevels(51, 60);
        _settings.SetInt(LevelPersister::LastDeletedLevelIdKey, c.stored);
        LevelPersister::DeleteOldLevelFiles(_storage, c.current);
        EXPECT_EQ(StoredIds(51, 60), c.kept);
        EXPECT_EQ(_settings.GetInt(LevelPersister::LastDeletedLevelIdKey), c.storedAfter);
    }
}

TEST_F(LevelPersisterTest, DeleteLooksAtABoundedNumberOfLevelNumbersPerCall) {
    // Far ahead of every stored file: each call walks its share of the gap and no further.
    SaveTriangleLevels(51, 53);
    SaveTriangleLevels(2040, 2042);
    // The last deletable number is 999'994, so neither this end nor the limit of one hundred files
    // stops the first call; only MaxExaminedPerCall does.
    const std::int32_t current = 1'000'000;
    LevelPersister::DeleteOldLevelFiles(_storage, current);
    EXPECT_EQ(_settings.GetInt(LevelPersister::LastDeletedLevelIdKey),
              LevelPersister::FirstDeletableLevelId + LevelPersister::MaxExaminedPerCall - 1);
    EXPECT_EQ(StoredIds(51, 53), std::vector<int>{});
    // If MaxExaminedPerCall changes, these files must still lie beyond the end of the first call
    // and within reach of three, or the test no longer shows a walk spread over several calls.
    EXPECT_EQ(StoredIds(2040, 2042), Range(2040, 2042));
    LevelPersister::DeleteOldLevelFiles(_storage, current);
    LevelPersister::DeleteOldLevelFiles(_storage, current);
    EXPECT_EQ(StoredIds(2040, 2042), std::vector<int>{});
}

TEST_F(LevelPersisterTest, StoredLevelHoldingAnotherLevelNumberIsRefused) {
    SaveTriangleLevels(60, 60);
    // The copied record is valid in itself. Only the comparison of its Id with the number asked
    // for can refuse it.
    engine::files::WriteTextAtomic(GeneratedFile(61), engine::files::ReadText(GeneratedFile(60)));
    try {
        (void)LevelPersister::LoadLevel(_storage, 61);
        ADD_FAILURE() << "level 60's record was loaded as level 61";
    } catch (const LevelFileError& e) {
        EXPECT_EQ(e.Source(), GeneratedFile(61).string());
        EXPECT_EQ(e.Problem(), "it holds level 60, not level 61");
    }
    // The same text loads under its own number, so the refusal above was about the number alone.
    EXPECT_EQ(LevelPersister::LoadLevel(_storage, 60).Id, 60);
}

} // namespace
} // namespace tarvelle
