// Paints simple shapes into textures, so sprites (discs, rings, ring segments, glows, icons,
// backgrounds) can be made at start-up instead of being shipped as image files.
//
// Coordinates are pixels from the lower left corner of the texture, y up; a pixel's centre is at
// (x + 0.5, y + 0.5). Edges are antialiased, and colours are laid over what is there already.
#pragma once

#include "engine/Math.h"
#include "engine/Texture.h"

#include <memory>
#include <span>

namespace tarvelle::engine {

class TexturePainter {
public:
    explicit TexturePainter(Texture& target) : _target(target) {}

    void FillRect(float x, float y, float width, float height, Color32 color);
    void FillCircle(Vector2 center, float radius, Color32 color);
    // The band between the two radii.
    void FillRing(Vector2 center, float outerRadius, float innerRadius, Color32 color);
    // The part of a ring from startDegrees turning counter-clockwise by sweepDegrees (0° points right).
    void FillRingSegment(Vector2 center, float outerRadius, float innerRadius, float startDegrees,
                         float sweepDegrees, Color32 color);
    // A polygon by its corners in order (either turning sense; self-crossing ones fill by even-odd).
    void FillPolygon(std::span<const Vector2> corners, Color32 color);
    // Alpha falls from the colour's at the centre to nothing at the radius, along (1 - r)^falloff.
    void FillGlow(Vector2 center, float radius, float falloff, Color32 color);
    // Replaces every pixel with a blend from the bottom row's colour to the top row's.
    void VerticalGradient(Color32 bottom, Color32 top);

    // A white disc filling a square texture of the given side: tint it with the renderer's colour.
    // These are deferred: painted when their pixels are first needed.
    [[nodiscard]] static std::shared_ptr<Texture> Disc(int size);
    [[nodiscard]] static std::shared_ptr<Texture> Ring(int size, float thickness);
    [[nodiscard]] static std::shared_ptr<Texture> Glow(int size, float falloff);

private:
    template <typename Inside>
    void FillBy(float x0, float y0, float x1, float y1, Color32 color, Inside inside);
    void Blend(int x, int y, Color32 color, float coverage);

    Texture& _target;
};

} // namespace tarvelle::engine
