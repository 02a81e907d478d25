/*
 * Computes the box of the drawn sprite by placing its edges around the pivot, mirroring them for
 * flips, and passing the result through the object's transform.
 */
#include "engine/SpriteRenderer.h"

#include "engine/SceneObject.h"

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
    // Negating and swapping together keeps left below right: a width of 4 with pivot 0.25 spans -1
    // to 3, and flipped -3 to 1.
    if (flipX) {
        left = -std::exchange(right, -left);
    }
    if (flipY) {
        bottom = -std::exchange(top, -bottom);
    }
    return object.TransformBounds(Bounds::FromMinMax({left, bottom, 0.0f}, {right, top, 0.0f}));
}

} // namespace tarvelle::engine
