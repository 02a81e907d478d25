#include "engine/SpriteRenderer.h"

#include "engine/SceneObject.h"

#include <array>
#include <utility>

namespace tarvelle::engine {

Bounds SpriteRenderer::WorldBounds() const {
    const SceneObject& object = Object();
    if (!sprite) {
        return {object.Position(), {}};
    }
    const Vector2 size = sprite->WorldSize();
    const Vector2 pivot = sprite->Pivot();
    // The picture's corners around the pivot, mirrored when flipped.
    float left = -pivot.x * size.x;
    float right = (1.0f - pivot.x) * size.x;
    float bottom = -pivot.y * size.y;
    float top = (1.0f - pivot.y) * size.y;
    if (flipX) {
        left = -std::exchange(right, -left);
    }
    if (flipY) {
        bottom = -std::exchange(top, -bottom);
    }
    const std::array<Vector3, 4> corners{Vector3{left, bottom}, Vector3{right, bottom}, Vector3{left, top},
                                         Vector3{right, top}};
    Bounds box{object.TransformPoint(corners[0]), {}};
    for (const Vector3& corner : corners) {
        box.Encapsulate(object.TransformPoint(corner));
    }
    return box;
}

} // namespace tarvelle::engine
