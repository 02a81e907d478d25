// Clips the renderers that are visible only inside a mask to the opaque part of the mask's sprite.
#pragma once

#include "engine/Bounds.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <memory>

namespace tarvelle::engine {

class SpriteMask : public Renderer {
public:
    SpriteMask() : Renderer(RendererKind::Mask) {}
    std::shared_ptr<const Sprite> sprite;
    // Pixels with a greater alpha than this belong to the mask.
    float alphaCutoff = 0.2f;

    [[nodiscard]] Bounds WorldBounds() const;
    // Whether a world point lies in the mask's shape: inside the sprite's rectangle and, when the
    // sprite has pixels, on a pixel above the alpha cutoff. Says nothing about visibility.
    [[nodiscard]] bool Contains(Vector2 world) const;
};

} // namespace tarvelle::engine
