/*
 * Turns a recorded match into a place where the game can open it. ReplayLevel parses the recorded
 * level and refuses one that cannot be played; StageReplay writes that level and a matching
 * progress save into a folder, then points the engine configuration at it. PresetReplaySettings is
 * separate, since it needs a live settings store rather than the folder.
 */
#include "replay/ReplayStage.h"

#include "engine/Files.h"
#include "engine/Settings.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "levels/LevelPersister.h"
#include "levels/LevelRules.h"
#include "match/Constants.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "replay/ReplayFile.h"

#include <algorithm>
#include <string>

namespace tarvelle::replay {

namespace fs = std::filesystem;

LevelData ReplayLevel(const Replay& replay) {
    try {
        LevelData level = LevelJson::ParseAndCheck(replay.levelJson, "the replay's level");
        if (level.Id < 1 || level.Id > GameSave::MaxUnlockedLevel) {
            throw ReplayFileError("The replay's level number " + std::to_string(level.Id) + " is not one the game has.");
        }
        return level;
    } catch (const LevelRulesError& e) {
        throw ReplayFileError(std::string("The replay's level breaks the level rules: ") + e.what());
    } catch (const LevelFileError& e) {
        throw ReplayFileError(std::string("The replay's level cannot be played: ") + e.what());
    }
}

void StageReplay(const Replay& replay, const fs::path& folder, engine::EngineConfig& config) {
    // Checked before the first write, so a refused level throws with the folder and config
    // untouched.
    const LevelData level = ReplayLevel(replay);
    engine::files::CreateDirectories(folder);
    GameSave profile;
    // Progress must reach the level being opened: a recorded 5 with level 8 is saved as 8.
    profile.UnlockedMaxLevel = GameSave::ClampUnlockedLevel(std::max(replay.unlockedMaxLevel, level.Id));
    GameSaveFile(folder).Save(profile);
    if (level.Id > Constants::LevelCount) {
        LevelPersister::SaveLevel(LevelStorage{folder, nullptr, nullptr}, level);
    } else {
        // The packaged level as recorded, laid over the packaged resources.
        const fs::path overlay = folder / "ReplayLevel";
        const fs::path file =
            overlay / (std::string(Constants::LevelNameUrlPart) + std::to_string(level.Id) + ".json");
        engine::files::CreateDirectories(file.parent_path());
        engine::files::WriteTextAtomic(file, LevelJson::Serialize(level));
        config.assetsOverlay = overlay;
    }
    config.dataFolder = folder;
    config.screen.width = replay.screenWidth;
    config.screen.height = replay.screenHeight;
}

void PresetReplaySettings(const Replay& replay, engine::Settings& settings) {
    // Cleared first, or a key the recording lacks would keep its old value and could change the
    // match.
    settings.DeleteAll();
    for (const auto& [key, value] : replay.settings) {
        if (const auto* i = std::get_if<int>(&value)) {
            settings.SetInt(key, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            settings.SetFloat(key, *f);
        } else {
            // Strings are the assumed remainder: std::get throws std::bad_variant_access if
            // another type is ever added to the values.
            settings.SetString(key, std::get<std::string>(value));
        }
    }
}

} // namespace tarvelle::replay
