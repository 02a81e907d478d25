// The command line of the level editor program.
#pragma once

#include "levels/LevelGeneratorParams.h"
#include "tarvelle/GameOptions.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tarvelle::editor {

enum class StartAction { None, Load, Generate };

struct EditorOptions {
    StartAction action = StartAction::None;
    // The level loaded and the Id of an exported record.
    std::int32_t level = 1;
    std::int32_t players = 3;
    LevelLayout layout = LevelLayout::Grid;
    AIDifficulty difficulty = AIDifficulty::Easy;
    LevelSize size = LevelSize::Medium;
    // Set: no window; the record is checked and written to this file.
    std::filesystem::path exportFile;
    // The folder of level_<n>.json files; empty: the source tree's or the packaged levels.
    std::filesystem::path assets;
    // The options the editor shares with the game: seed, data folder, window, screenshot, frames
    // and input script.
    app::GameOptions window;
    bool help = false;
};

// The options, or the text of what is wrong with the arguments (program name not included).
[[nodiscard]] std::variant<EditorOptions, std::string>
ParseEditorOptions(std::span<const std::string_view> args);

[[nodiscard]] std::string EditorUsage();

} // namespace tarvelle::editor
