/*
 * Stretches a picture to the size of an orthographic camera's view each frame, width and height
 * separately, so the picture's own proportions are not kept.
 */
#include "tools/level_editor/EditorBackdrop.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"

namespace tarvelle {

void EditorBackdrop::LateUpdate() {
    if (_camera == nullptr || _picture == nullptr || !_picture->sprite) {
        return;
    }
    const engine::Vector3 size = _picture->sprite->LocalBounds().size;
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) {
        return;
    }
    // orthographicSize is half the view's height: 5 at aspect 1.6 gives 16 by 10 units.
    const float height = 2.0f * _camera->orthographicSize;
    const float width = height * _camera->Aspect();
    _picture->Object().SetLocalScale({width / size.x, height / size.y, 1.0f});
}

} // namespace tarvelle
