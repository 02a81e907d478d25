// The editor's keys and mouse wheel: SDL events seen as they arrive, turned into panel and
// camera actions after the frame's events have been read.
#pragma once

#include <SDL.h>
#include <vector>

namespace tarvelle {
struct LevelEditorScene;
} // namespace tarvelle

namespace tarvelle::editor {

class EditorKeys {
public:
    // Starts watching the event queue; stops when destroyed.
    EditorKeys();
    ~EditorKeys();
    EditorKeys(const EditorKeys&) = delete;
    EditorKeys& operator=(const EditorKeys&) = delete;

    // Acts on the keys and wheel turns seen since the last call.
    void Apply(const LevelEditorScene& scene);

    // The list shown by --help and the README.
    static const char* Help();

private:
    static int Watch(void* self, SDL_Event* event);

    std::vector<SDL_Event> _pending;
};

} // namespace tarvelle::editor
