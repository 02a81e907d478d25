// Sets up a data folder and an engine configuration in which a replay's match opens as recorded:
// its progress, its level record (packaged or generated), its settings and its screen.
#pragma once

#include "engine/EngineConfig.h"
#include "levels/LevelData.h"
#include "replay/Replay.h"

#include <filesystem>

namespace tarvelle::engine {
class Settings;
} // namespace tarvelle::engine

namespace tarvelle::replay {

// The level the replay plays; throws ReplayFileError when its record is not a level the game can open.
[[nodiscard]] LevelData ReplayLevel(const Replay& replay);

// Writes the progress and level into the (empty, playback-only) folder and points the config at it;
// the config's screen becomes the recorded one.
void StageReplay(const Replay& replay, const std::filesystem::path& folder, engine::EngineConfig& config);

// The recorded settings replace the store's, before the game scene is built.
void PresetReplaySettings(const Replay& replay, engine::Settings& settings);

} // namespace tarvelle::replay
