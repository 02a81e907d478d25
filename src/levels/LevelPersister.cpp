/*
 * Splits levels by number: up to LevelCount they come from the packaged resources, above it from
 * files in the data folder. Loading goes through LevelJson::ParseAndCheck and saving through
 * LevelRules::Check, so both directions apply the same rules. With a writer, saves are handed over
 * to it, and loading asks it for unwritten text before turning to the disk. Pruning walks upward
 * through generated level numbers in limited steps and keeps its place in the settings between
 * calls.
 */
#include "levels/LevelPersister.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"
#include "match/Constants.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarvelle {

namespace {

// Each part of the storage is checked where it is used, so a LevelStorage without resources can
// still load generated levels; only a packaged load throws here.
const engine::Resources& ResourcesOf(const LevelStorage& storage) {
    if (storage.resources == nullptr) {
        throw std::logic_error("LevelStorage has no packaged resources; set LevelStorage::resources.");
    }
    return *storage.resources;
}

// An empty folder would put the files at the root of the file system.
const std::filesystem::path& DataFolderOf(const LevelStorage& storage) {
    if (storage.dataFolder.empty()) {
        throw std::logic_error("LevelStorage has no data folder; set LevelStorage::dataFolder.");
    }
    return storage.dataFolder;
}

engine::Settings& SettingsOf(const LevelStorage& storage) {
    if (storage.settings == nullptr) {
        throw std::logic_error("LevelStorage has no stored settings; set LevelStorage::settings.");
    }
    return *storage.settings;
}

// Without a writer nothing can be pending, so callers treat the empty result as a reason to go to
// the disk.
std::optional<std::string> PendingText(const LevelStorage& storage, const std::filesystem::path& path) {
    return storage.writer != nullptr ? storage.writer->PendingText(path) : std::nullopt;
}

} // namespace

bool LevelPersister::CanLoadFromFile(const LevelStorage& storage, std::int32_t selectedLevel) {
    if (selectedLevel <= Constants::LevelCount) {
        return true;
    }
    // A level just saved through the writer may have no file yet, so its pending text counts as
    // present too.
    const std::filesystem::path path = GetFilePath(storage, selectedLevel);
    return PendingText(storage, path).has_value() || engine::files::Exists(path);
}

LevelData LevelPersister::LoadLevel(const LevelStorage& storage, std::int32_t selectedLevel) {
    if (selectedLevel > Constants::LevelCount) {
        const std::filesystem::path path = GetFilePath(storage, selectedLevel);
        engine::Log::Info(path.string());
        // Pending text comes before the file because the disk may still hold an older record or
        // none. The path serves as the source name either way, so errors read the same for both.
        std::optional<std::string> pending = PendingText(storage, path);
        const std::string text = pending ? std::move(*pending) : engine::files::ReadText(path);
        LevelData level = LevelJson::ParseAndCheck(text, path.string());
        // Winning a level unlocks the one after its Id, so a file holding another number would
        // never let the player past it.
        if (level.Id != selectedLevel) {
            throw LevelFileError(path.string(), "it holds level " + std::to_string(level.Id) +
                                                    ", not level " + std::to_string(selectedLevel));
        }
        return level;
    }
    const std::string name = std::string(Constants::LevelNameUrlPart) + std::to_string(selectedLevel);
    const engine::Resources& resources = ResourcesOf(storage);
    const std::optional<std::filesystem::path> file = resources.Find(name);
    // The missing resource is reported with the name and root that were searched, since there is
    // no file path to show yet.
    if (!file.has_value()) {
        throw engine::FileError("The packaged level resource '" + name + "' was not found in '" +
                                resources.Root().string() + "'.");
    }
    return LevelJson::ParseAndCheck(engine::files::ReadText(*file), file->string());
}

void LevelPersister::SaveLevel(const LevelStorage& storage, const LevelData& levelData,
                               engine::FileWriter::Outcome outcome) {
    // The file name comes from the record's own Id, which is what lets LoadLevel's comparison of
    // the two numbers succeed later.
    Save(storage, GetFilePath(storage, levelData.Id), levelData, std::move(outcome));
}

void LevelPersister::Save(const LevelStorage& storage, const std::filesystem::path& levelPath,
                          const LevelData& levelData, engine::FileWriter::Outcome outcome) {
    // Checked before the choice between writer and direct write, so a refused record throws at
    // once on both routes and the outcome is not called.
    std::vector<LevelRuleViolation> violations = LevelRules::Check(levelData);
    if (!violations.empty()) {
        throw LevelRulesError(levelPath.string(), std::move(violations));
    }
    // The check above has already refused NaN and infinite positions and camera values, which JSON
    // could not hold.
    std::string text = LevelJson::Serialize(levelData, levelPath.string());
    if (storage.writer != nullptr) {
        // The atomic write makes the missing folders itself.
        storage.writer->WriteFile(levelPath, std::move(text), engine::files::FileAccess::Everyone,
                                  std::move(outcome));
        // Returning here means only that the text was handed over; success or failure arrives
        // through the outcome.
        return;
    }
    engine::files::CreateDirectories(GetFolderPath(storage));
    engine::files::WriteTextAtomic(levelPath, text);
    // A direct write reports success before Save returns, and a failed one throws above without
    // calling the outcome. The test is needed because the default outcome is empty and calling an
    // empty std::function throws.
    if (outcome) {
        outcome(std::nullopt);
    }
}

void LevelPersister::DeleteOldLevelFiles(const LevelStorage& storage, std::int32_t currentLevelId) {
    engine::Settings& settings = SettingsOf(storage);
    // A missing key and a stored number that is too low both give 51, so the walk never reaches
    // packaged level files.
    const std::int32_t start =
        std::max(settings.GetInt(LastDeletedLevelIdKey, FirstDeletableLevelId), FirstDeletableLevelId);
    // 64 bits, so level numbers near the ends of the int range cannot overflow.
    const std::int64_t limit = static_cast<std::int64_t>(currentLevelId) - KeptLevelsBelowCurrent;
    // The limit itself is kept. With current level 56 the limit is 51 and nothing is deleted; with
    // 60 it is 55, so 51 to 54 are examined and 55 to 59 stay. Storing start also replaces a place
    // that was too low.
    if (start >= limit) {
        settings.SetInt(LastDeletedLevelIdKey, start);
        return;
    }
    std::int32_t deleted = 0;
    std::int32_t examined = 0;
    std::int64_t id = start;
    // The bounds are tested at the bottom because start < limit already guarantees one number to
    // examine. Numbers without a file count towards examined but not deleted, so a long gap ends
    // the call as well.
    while (true) {
        const std::filesystem::path path = GetFilePath(storage, static_cast<std::int32_t>(id));
        if (engine::files::Exists(path)) {
            engine::files::Delete(path);
            ++deleted;
        }
        ++id;
        ++examined;
        if (id >= limit || deleted >= MaxDeletionsPerCall || examined >= MaxExaminedPerCall) {
            break;
        }
    }
    // Stores the last number examined, which the next call looks at again. If 51 to 150 all had
    // files, the deletion cap stops the walk at id 151 and 150 is stored. The cast fits because id
    // - 1 is below limit.
    settings.SetInt(LastDeletedLevelIdKey, static_cast<std::int32_t>(id - 1));
}

std::filesystem::path LevelPersister::GetFilePath(const LevelStorage& storage, std::int32_t levelId) {
    return DataFolderOf(storage).string() + engine::files::DirectorySeparator +
           std::string(Constants::LevelNameUrlPart) + std::to_string(levelId) + ".json";
}

std::filesystem::path LevelPersister::GetFolderPath(const LevelStorage& storage) {
    return DataFolderOf(storage).string() + engine::files::DirectorySeparator + "Levels";
}

void StoreGeneratedLevel(const LevelStorage& storage, const LevelData& level) {
    // The level is played from memory; it is made again, and stored if it can be, the next time
    // it is opened. With the file writer the failure comes back on a later frame.
    const auto logFailure = [id = level.Id](const std::string& failure) {
        engine::Log::Error("The level " + std::to_string(id) + " could not be stored: " + failure);
    };
    try {
        LevelPersister::SaveLevel(storage, level, [logFailure](const std::optional<std::string>& failure) {
            if (failure) {
                logFailure(*failure);
            }
        });
    } catch (const engine::FileError& e) {
        // Only engine::FileError is turned into a log line. A record that breaks the rules or a
        // storage without a data folder still throws out of this function.
        logFailure(e.what());
    }
}

} // namespace tarvelle
