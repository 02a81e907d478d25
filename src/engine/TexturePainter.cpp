/*
 * Draws shapes by working out how much of a pixel they cover. FillBy tests sample points inside a
 * shape's bounding box and passes the share of hits to Blend, which lays the colour over the
 * pixel; rectangles, rings and polygons supply just a box and an inside test. FillGlow derives its
 * coverage from distance instead, and VerticalGradient overwrites pixels directly. The loops are
 * clipped to the texture, because SetPixel throws outside it. Disc, Ring and Glow wrap these calls
 * in deferred textures.
 */
#include "engine/TexturePainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelle::engine {

namespace {

// Sub-samples per pixel along each axis: 16 in all give smooth edges at sprite sizes.
constexpr int Samples = 4;

float AngleDegrees(float dx, float dy) {
    // atan2 gives negative angles below the horizontal; a full turn is added to them, so straight
    // down becomes 270 rather than -90.
    float a = std::atan2(dy, dx) * 180.0f / std::numbers::pi_v<float>;
    return a < 0.0f ? a + 360.0f : a;
}

} // namespace

// Lays the colour over the pixel with alpha that is not premultiplied, which is why the channels
// are divided by the resulting alpha. Opaque white at coverage 0.5 over a clear pixel gives a =
// 0.5 and outA = 0.5, and its channels come out as 0.5 / 0.5 = 1: still white, half transparent.
void TexturePainter::Blend(int x, int y, Color32 color, float coverage) {
    if (coverage <= 0.0f) {
        return;
    }
    const Color src = color;
    const Color dst = _target.GetPixel(x, y);
    const float a = src.a * std::min(coverage, 1.0f);
    const float outA = a + dst.a * (1.0f - a);
    // Both layers are fully transparent here, and going on would divide by zero.
    if (outA <= 0.0f) {
        return;
    }
    auto channel = [&](float s, float d) { return (s * a + d * dst.a * (1.0f - a)) / outA; };
    _target.SetPixel(
        x, y, Color{channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), outA}.ToColor32());
}

// The box is widened to whole pixels and must enclose the shape, since nothing outside it is
// tested. A span from 1.2 to 3.5 visits pixels 1, 2 and 3; the right and top limits are exclusive.
template <typename Inside>
void TexturePainter::FillBy(float x0, float y0, float x1, float y1, Color32 color, Inside inside) {
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int bottom = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(_target.Width(), static_cast<int>(std::ceil(x1)));
    const int top = std::min(_target.Height(), static_cast<int>(std::ceil(y1)));
    constexpr float step = 1.0f / Samples;
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            int hits = 0;
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    // Samples sit at the centres of the sub-cells: 0.125, 0.375, 0.625 and 0.875
                    // into the pixel.
                    const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step;
                    const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step;
                    hits += inside(px, py) ? 1 : 0;
                }
            }
            // Eight hits of sixteen give a coverage of 0.5. Pixels without a hit are left
            // untouched by Blend.
            Blend(x, y, color, static_cast<float>(hits) / (Samples * Samples));
        }
    }
}

void TexturePainter::FillRect(float x, float y, float width, float height, Color32 color) {
    // The far edges are exclusive, so a sample on the border shared by two adjoining rectangles
    // belongs to one of them.
    FillBy(x, y, x + width, y + height, color,
           [&](float px, float py) { return px >= x && px < x + width && py >= y && py < y + height; });
}

void TexturePainter::FillCircle(Vector2 center, float radius, Color32 color) {
    // With an inner radius of zero the ring's lower bound holds for any distance, leaving a full
    // disc.
    FillRing(center, radius, 0.0f, color);
}

void TexturePainter::FillRing(Vector2 center, float outerRadius, float innerRadius, Color32 color) {
    const float outer2 = outerRadius * outerRadius;
    const float inner2 = innerRadius * innerRadius;
    FillBy(center.x - outerRadius, center.y - outerRadius, center.x + outerRadius, center.y + outerRadius,
           color, [&](float px, float py) {
               // Squared distances are compared with squared radii, which spares a square root per
               // sample.
               const float d2 = (px - center.x) * (px - center.x) + (py - center.y) * (py - center.y);
               return d2 <= outer2 && d2 >= inner2;
           });
}

void TexturePainter::FillRingSegment(Vector2 center, float outerRadius, float innerRadius, float startDegrees,
                                     float sweepDegrees, Color32 color) {
    const float outer2 = outerRadius * outerRadius;
    const float inner2 = innerRadius * innerRadius;
    // fmod keeps the sign of its input, hence the added turn: -90 becomes 270, and 450 becomes 90.
    const float start = std::fmod(std::fmod(startDegrees, 360.0f) + 360.0f, 360.0f);
    const float sweep = std::clamp(sweepDegrees, 0.0f, 360.0f);
    FillBy(center.x - outerRadius, center.y - outerRadius, center.x + outerRadius, center.y + outerRadius,
           color, [&](float px, float py) {
               const float dx = px - center.x;
               const float dy = py - center.y;
               const float d2 = dx * dx + dy * dy;
               if (d2 > outer2 || d2 < inner2) {
                   return false;
               }
               // Measures the angle from the segment's start, so a segment may pass through 0°.
               // With start 350 and sweep 30, a sample at 10° gives 20 and is inside, while one at
               // 340° gives 350 and is not.
               const float turned = std::fmod(AngleDegrees(dx, dy) - start + 360.0f, 360.0f);
               return turned <= sweep;
           });
}

void TexturePainter::FillPolygon(std::span<const Vector2> corners, Color32 color) {
    // Fewer than three corners enclose no area, and the bounds below read the first corner.
    if (corners.size() < 3) {
        return;
    }
    float x0 = corners[0].x;
    float y0 = corners[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const Vector2 c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    FillBy(x0, y0, x1, y1, color, [&](float px, float py) {
        bool inside = false;
        // j trails i by one and starts at the last corner, so the closing edge is tested too.
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Vector2 a = corners[i];
            const Vector2 b = corners[j];
            // Counts the edges crossed by a ray going right from the sample; an odd count means
            // inside. The first condition also rules out horizontal edges, so the division never
            // has a zero divisor.
            if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside;
    });
}

void TexturePainter::FillGlow(Vector2 center, float radius, float falloff, Color32 color) {
    // Written as a negation so that a NaN radius is rejected too.
    if (!(radius > 0.0f)) {
        return;
    }
    const int left = std::max(0, static_cast<int>(std::floor(center.x - radius)));
    const int bottom = std::max(0, static_cast<int>(std::floor(center.y - radius)));
    const int right = std::min(_target.Width(), static_cast<int>(std::ceil(center.x + radius)));
    const int top = std::min(_target.Height(), static_cast<int>(std::ceil(center.y + radius)));
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - center.x;
            const float dy = static_cast<float>(y) + 0.5f - center.y;
            const float r = std::sqrt(dx * dx + dy * dy) / radius;
            if (r < 1.0f) {
                // Halfway out, a falloff of 2 gives 0.25 of the colour's alpha; larger values draw
                // the glow in towards the centre.
                Blend(x, y, color, std::pow(1.0f - r, falloff));
            }
        }
    }
}

void TexturePainter::VerticalGradient(Color32 bottom, Color32 top) {
    const int h = _target.Height();
    for (int y = 0; y < h; ++y) {
        // In a texture 5 rows high, row 1 gets t = 0.25. A single row takes the bottom colour,
        // avoiding 0 / 0.
        const float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
        const Color32 row = Color::Lerp(bottom, top, t).ToColor32();
        for (int x = 0; x < _target.Width(); ++x) {
            _target.SetPixel(x, y, row);
        }
    }
}

std::shared_ptr<Texture> TexturePainter::Disc(int size) {
    // The clear colour is white with zero alpha, so mixing edge pixels channel by channel brings
    // in no dark fringe. The size is captured by value because painting happens after this
    // function has returned.
    return Texture::Deferred(size, size, {255, 255, 255, 0}, [size](Texture& texture) {
        const float half = static_cast<float>(size) * 0.5f;
        TexturePainter(texture).FillCircle({half, half}, half, {255, 255, 255, 255});
    });
}

std::shared_ptr<Texture> TexturePainter::Ring(int size, float thickness) {
    return Texture::Deferred(size, size, {255, 255, 255, 0}, [size, thickness](Texture& texture) {
        const float half = static_cast<float>(size) * 0.5f;
        // The thickness is in pixels, measured inwards from the texture's edge: size 64 and
        // thickness 4 give radii 32 and 28.
        TexturePainter(texture).FillRing({half, half}, half, half - thickness, {255, 255, 255, 255});
    });
}

std::shared_ptr<Texture> TexturePainter::Glow(int size, float falloff) {
    return Texture::Deferred(size, size, {255, 255, 255, 0}, [size, falloff](Texture& texture) {
        const float half = static_cast<float>(size) * 0.5f;
        TexturePainter(texture).FillGlow({half, half}, half, falloff, {255, 255, 255, 255});
    });
}

} // namespace tarvelle::engine
