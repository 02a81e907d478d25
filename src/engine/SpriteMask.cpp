/*
 * Tests a world point by taking it back through the object's transform into sprite pixels and
 * reading the alpha there; without a sprite nothing is contained.
 */
#include "engine/SpriteMask.h"

#include "engine/SceneObject.h"

#include <cmath>

namespace tarvelle::engine {

Bounds SpriteMask::WorldBounds() const {
    const SceneObject& object = Object();
    if (!sprite) {
        return {object.Position(), {}};
    }
    return object.TransformBounds(sprite->LocalBounds());
}

bool SpriteMask::Contains(Vector2 world) const {
    if (!sprite) {
        return false;
    }
    const Vector3 local = Object().InverseTransformPoint({world.x, world.y, Object().Position().z});
    // Local units start at the pivot, pixels at the lower left corner: with 100 pixels per unit,
    // width 200 and pivot 0.5, local x -0.5 gives -50 + 100 = 50.
    const float px =
        local.x * sprite->PixelsPerUnit() + sprite->Pivot().x * static_cast<float>(sprite->Width());
    const float py =
        local.y * sprite->PixelsPerUnit() + sprite->Pivot().y * static_cast<float>(sprite->Height());
    // Must come before the cast to int, which would turn -0.5 into column 0.
    if (px < 0.0f || py < 0.0f || px >= static_cast<float>(sprite->Width()) ||
        py >= static_cast<float>(sprite->Height())) {
        return false;
    }
    const Texture* texture = sprite->GetTexture();
    if (texture == nullptr) {
        return true;
    }
    const float alpha = texture->GetPixel(static_cast<int>(px), static_cast<int>(py)).a;
    return alpha > alphaCutoff;
}

} // namespace tarvelle::engine
