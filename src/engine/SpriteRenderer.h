// Draws a sprite at its object's place, tinted by a colour; the sprite's world size is its pixel
// size over its pixels per unit, times the object's scale.
#pragma once

#include "engine/Bounds.h"
#include "engine/Math.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <memory>

namespace tarvelle::engine {

// How a renderer is clipped by the sprite masks in the scene.
enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1 };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(RendererKind::Sprite) {}
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::White();
    // Mirrors the picture about its pivot.
    bool flipX = false;
    bool flipY = false;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    // Drawn upright on the screen, as text is: neither its object's rotation nor the camera's turns
    // it, so a shape reads the same whichever way it travels or the view is turned. Masks do not
    // clip it.
    bool upright = false;

    // The world box the drawn sprite covers (rotation and flips included); an empty box at the
    // object's position when there is no sprite.
    [[nodiscard]] Bounds WorldBounds() const;
};

} // namespace tarvelle::engine
