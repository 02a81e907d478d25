/*
 * Collects key presses and wheel turns through an SDL event watch and acts on them later, once per
 * frame. The watch callback only copies events into a pending list. Apply then walks that list in
 * arrival order, sending keys to the panel or camera and wheel turns to the camera's zoom, and
 * empties it. Apply therefore has to follow the call that pumps SDL's events, or input waits for
 * the next frame.
 */
#include "EditorKeys.h"

#include "engine/Engine.h"
#include "tools/level_editor/EditorCamera.h"
#include "tools/level_editor/LevelEditorPanel.h"
#include "tools/level_editor/LevelEditorScene.h"

#include <cmath>

namespace tarvelle::editor {

namespace {

// Screen pixels an arrow key moves the view by.
constexpr float ArrowPan = 60.0f;
// Factor per wheel step, applied as a power: two steps up give 1.15 * 1.15 = 1.3225, and one step
// down gives 1 / 1.15, so equal turns up and down cancel out.
constexpr float WheelZoom = 1.15f;

// SDL reports a held key as further SDL_KEYDOWN events and nothing here filters them, so holding
// an arrow keeps panning. The same holds for the toggles, which flip again on each repeat.
void Key(const SDL_KeyboardEvent& key, const LevelEditorScene& scene) {
    LevelEditorPanel& p = *scene.panel;
    EditorCamera& camera = *scene.camera;
    switch (key.keysym.sym) {
    case SDLK_PAGEUP:
        p.OnLevelNext();
        break;
    case SDLK_PAGEDOWN:
        p.OnLevelPrevious();
        break;
    case SDLK_l:
        p.OnLoad();
        break;
    case SDLK_g:
        p.OnGenerate();
        break;
    case SDLK_s:
        p.OnExport();
        break;
    case SDLK_LEFTBRACKET:
        p.OnPlayerPrevious();
        break;
    case SDLK_RIGHTBRACKET:
        p.OnPlayerNext();
        break;
    case SDLK_MINUS:
        p.OnUnitsLess();
        break;
    case SDLK_EQUALS:
        p.OnUnitsMore();
        break;
    case SDLK_d:
        p.OnDisabledToggle();
        break;
    case SDLK_x:
        p.OnExtraStartToggle();
        break;
    case SDLK_b:
        p.OnBonusNext();
        break;
    case SDLK_k:
        p.OnLinkToggle();
        break;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
        p.OnRemoveEdge();
        break;
    case SDLK_ESCAPE:
        p.OnDeselect();
        break;
    case SDLK_f:
        p.OnFit();
        break;
    case SDLK_i:
        p.OnZoomIn();
        break;
    case SDLK_o:
        p.OnZoomOut();
        break;
    case SDLK_LEFT:
        // The horizontal delta is opposite to the arrow: Left passes +60 in x and Right -60.
        camera.PanByScreenDelta({ArrowPan, 0.0f});
        break;
    case SDLK_RIGHT:
        camera.PanByScreenDelta({-ArrowPan, 0.0f});
        break;
    case SDLK_UP:
        camera.PanByScreenDelta({0.0f, -ArrowPan});
        break;
    case SDLK_DOWN:
        camera.PanByScreenDelta({0.0f, ArrowPan});
        break;
    default:
        break;
    }
}

} // namespace

EditorKeys::EditorKeys() {
    // SDL keeps this object's address, so the object must stay where it is while the watch is
    // registered; the deleted copy operations help ensure that.
    SDL_AddEventWatch(&EditorKeys::Watch, this);
}

EditorKeys::~EditorKeys() {
    // SDL finds the watch by callback and user pointer together, so both must equal the pair given
    // in the constructor.
    SDL_DelEventWatch(&EditorKeys::Watch, this);
}

// SDL calls this as an event is added to its queue. The event is copied because the pointer is not
// valid beyond the call, and SDL ignores a watch's return value.
int EditorKeys::Watch(void* self, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN || event->type == SDL_MOUSEWHEEL) {
        static_cast<EditorKeys*>(self)->_pending.push_back(*event);
    }
    return 0;
}

void EditorKeys::Apply(const LevelEditorScene& scene) {
    for (const SDL_Event& event : _pending) {
        if (event.type == SDL_KEYDOWN) {
            Key(event.key, scene);
        } else if (event.wheel.y != 0) {
            // Purely horizontal scrolling has y = 0 and never gets here. The sign of y picks the
            // direction, since a negative exponent yields a factor below 1.
            const float turns = static_cast<float>(event.wheel.y);
            const engine::Vector2 at = scene.camera->GetEngine().GetInput().PointerPosition();
            scene.camera->Zoom(std::pow(WheelZoom, turns), at);
        }
    }
    _pending.clear();
}

const char* EditorKeys::Help() {
    return "Keys: PageUp/PageDown level number, L load, G generate, S export; with a node picked:\n"
           "[ ] player, - = start units, D disabled, X extra start, B bonus, K link (then pick the\n"
           "other node); with an edge picked: Delete removes it; Escape drops the pick; arrows pan,\n"
           "the wheel or I/O zoom, F fits the level into view.\n";
}

} // namespace tarvelle::editor
