// Finds, reads, writes and prunes level records: packaged levels 1 to LevelCount and the files
// of generated levels in the data folder.
#pragma once

#include "engine/FileWriter.h"
#include "levels/LevelData.h"

#include <cstdint>
#include <filesystem>

namespace tarvelle::engine {
class Resources;
class Settings;
} // namespace tarvelle::engine

namespace tarvelle {

// Where levels live: the persistent data folder, the packaged resources and the stored
// settings. The caller owns all three; an operation that needs a missing one throws
// std::logic_error. With a writer, level files are written through it (in order with the other
// files of the data folder) and a level it has not yet written reads as written.
struct LevelStorage {
    std::filesystem::path dataFolder;
    const engine::Resources* resources = nullptr;
    engine::Settings* settings = nullptr;
    engine::FileWriter* writer = nullptr;
};

class LevelPersister {
public:
    LevelPersister() = delete;

    static constexpr const char* LastDeletedLevelIdKey = "lastDeletedLevelId";
    static constexpr std::int32_t FirstDeletableLevelId = 51;
    static constexpr std::int32_t KeptLevelsBelowCurrent = 5;
    static constexpr std::int32_t MaxDeletionsPerCall = 100;
    // Level numbers looked at per call, files or not: the stored place to start from and the
    // current level are outside data, and the walk between them must not hang the game.
    static constexpr std::int32_t MaxExaminedPerCall = 1000;

    // A packaged level is assumed present without looking it up.
    [[nodiscard]] static bool CanLoadFromFile(const LevelStorage& storage, std::int32_t selectedLevel);

    // Refuses a record that is not a level file or that breaks the level rules, with a
    // LevelFileError naming the file, and so a stored generated level that holds another level
    // number than its name; a missing file or resource gives engine::FileError.
    [[nodiscard]] static LevelData LoadLevel(const LevelStorage& storage, std::int32_t selectedLevel);

    static void SaveLevel(const LevelStorage& storage, const LevelData& levelData,
                          engine::FileWriter::Outcome outcome = {});

    // Refuses (LevelRulesError, nothing written) a record that breaks the level rules, so no
    // file is stored that could not be loaded again. Creates the folder of generated levels.
    // Without a writer the file is written at once and a failure throws engine::FileError; with
    // one, the write's outcome tells it.
    static void Save(const LevelStorage& storage, const std::filesystem::path& levelPath,
                     const LevelData& levelData, engine::FileWriter::Outcome outcome = {});

    // Deletes the stored files of levels far below currentLevelId, at most MaxDeletionsPerCall
    // and MaxExaminedPerCall numbers per call, and remembers where it stopped under
    // LastDeletedLevelIdKey. A stored place below the first generated level starts there.
    static void DeleteOldLevelFiles(const LevelStorage& storage, std::int32_t currentLevelId);

    [[nodiscard]] static std::filesystem::path GetFilePath(const LevelStorage& storage, std::int32_t levelId);
    [[nodiscard]] static std::filesystem::path GetFolderPath(const LevelStorage& storage);
};

// Stores a generated level as the game keeps them, logging instead of throwing when the file
// cannot be written (the level is then played from memory and made again next time).
void StoreGeneratedLevel(const LevelStorage& storage, const LevelData& level);

} // namespace tarvelle
