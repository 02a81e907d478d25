// The editor's scene as code: camera and backdrop, the containers and templates of the markers,
// the side panel and the pointer, and the references between them.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle {

class EditorCamera;
class EditorPointer;
class LevelEditor;
class LevelEditorPanel;
class LevelGeneratorParams;

struct LevelEditorSceneOptions {
    // Where level_<n>.json files are loaded from and exported to; empty loads the packaged
    // levels and refuses to export.
    std::filesystem::path levelsFolder;
    std::int32_t levelId = 1;
};

// The parts a program drives directly (its keys, its command line).
struct LevelEditorScene {
    LevelEditor* editor = nullptr;
    LevelGeneratorParams* params = nullptr;
    LevelEditorPanel* panel = nullptr;
    EditorPointer* pointer = nullptr;
    EditorCamera* camera = nullptr;
};

// Builds the scene into the engine as one assembly.
LevelEditorScene BuildLevelEditorScene(engine::Engine& engine, const LevelEditorSceneOptions& options);

} // namespace tarvelle
