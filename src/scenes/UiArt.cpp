/*
 * Draws the menus' boxes and icons in code and hands them out as shared sprites. RoundedBox and
 * IconSprite are the ways in: each locks its own mutex, looks in its own static map and makes a
 * sprite only when the map has none. The pixels are filled by a callback given to
 * Texture::Deferred, which holds copies of what it needs, as it may run after the caller's
 * arguments are gone. Boxes are shaded texel by texel from a signed distance, icons are put
 * together from simple shapes. The maps drop nothing, so each distinct box stays in memory.
 */
#include "scenes/UiArt.h"

#include "engine/Texture.h"
#include "engine/TexturePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>
#include <vector>

namespace tarvelle::ui {

namespace {

using engine::Color32;
using engine::Texture;
using engine::TexturePainter;
using engine::Vector2;

// Boxes are painted at one texel per canvas unit, but never larger than this on either side.
constexpr float MaxBoxTexels = 512.0f;
// PaintIcon's coordinates are written for this size, with the middle at 64, 64. Changing it alone
// would not scale the shapes.
constexpr int IconSize = 128;

// The rim's width is in texels of the painted picture, not in canvas units, so a box painted at
// reduced density shows a wider rim.
struct BoxLook {
    Color32 top;
    Color32 bottom;
    Color32 rim;
    float rimWidth;
};

BoxLook LookOf(BoxStyle style) {
    switch (style) {
    case BoxStyle::Panel:
        return {{34, 41, 60, 232}, {15, 18, 28, 236}, {150, 170, 205, 200}, 2.5f};
    case BoxStyle::Button:
        return {{255, 255, 255, 255}, {196, 202, 212, 255}, {255, 255, 255, 255}, 3.0f};
    case BoxStyle::Track:
        return {{225, 230, 238, 255}, {200, 206, 216, 255}, {255, 255, 255, 255}, 1.0f};
    }
    return {};
}

// Expects t from 0 to 1; beyond that the result may not fit a byte. The subtraction is done in
// float, so a falling range works too: from 200 to 100 at 0.25 gives 175.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
}

Color32 Mix(Color32 a, Color32 b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

// Distance from a point to the edge of a rounded rectangle centred at the origin: negative inside.
float RoundedDistance(Vector2 p, Vector2 half, float radius) {
    // qx and qy tell how far the point lies beyond the box shrunk by the radius. With half {50,
    // 20} and radius 10, the point {50, 0} gives 10 and -10, so 10 + 0 - 10 = 0, on the edge. The
    // centre gives -40 and -10, so 0 - 10 - 10 = -20, the way to the nearest side. The corner {50,
    // 20} gives about 14.1 - 10 = 4.1, outside the rounding.
    const float qx = std::abs(p.x) - (half.x - radius);
    const float qy = std::abs(p.y) - (half.y - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

std::shared_ptr<const engine::Sprite> PaintBox(Vector2 size, float radius, BoxStyle style) {
    // The longer side decides and both sides shrink alike: 1024 by 256 gets density 0.5 and is
    // painted at 512 by 128.
    const float density = std::min(1.0f, MaxBoxTexels / std::max(size.x, size.y));
    const int width = std::max(4, static_cast<int>(std::lround(size.x * density)));
    const int height = std::max(4, static_cast<int>(std::lround(size.y * density)));
    // At most half the shorter side, which turns the ends into half circles. Sides of at least 4
    // texels keep that upper limit at 2 or more, so the clamp's bounds stay in order.
    const float r = std::clamp(radius * density, 1.0f, 0.5f * static_cast<float>(std::min(width, height)));
    const Vector2 half{0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height)};
    const BoxLook look = LookOf(style);
    auto texture = Texture::Deferred(width, height, Color32{0, 0, 0, 0}, [width, height, r, half, look](Texture& t) {
        for (int y = 0; y < height; ++y) {
            // Sampled at the texel's centre. Row 0 is the bottom, so t01 rises towards the top
            // colour.
            const float t01 = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const Color32 face = Mix(look.bottom, look.top, t01);
            for (int x = 0; x < width; ++x) {
                const Vector2 p{static_cast<float>(x) + 0.5f - half.x, static_cast<float>(y) + 0.5f - half.y};
                const float distance = RoundedDistance(p, half, r);
                // Smooths the edge over one texel: full from half a texel inside, half on the
                // edge, none from half a texel outside. Texels along the straight sides have their
                // centres half a texel inside and stay solid, so only the corners are softened.
                const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
                if (coverage <= 0.0f) {
                    continue;
                }
                // The rim catches more light at the top, as if lit from above.
                const float rim =
                    std::clamp(1.0f + distance / look.rimWidth, 0.0f, 1.0f) * (0.25f + 0.75f * t01);
                // The rim is strongest at the edge and fades inwards over its width: with 2.5, a
                // texel 0.5 inside gets 0.8 and one 2.5 inside gets none, before the factor for
                // height, which runs from about 0.25 at the bottom to 1 at the top.
                Color32 c = Mix(face, look.rim, rim);
                // Only alpha takes the coverage; the colour is left unscaled, so a soft edge does
                // not darken.
                c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * coverage));
                t.SetPixel(x, y, c);
            }
        }
    });
    // Canvas units per texel, so the sprite's natural size is the box's size.
    return std::make_shared<const engine::Sprite>("ui box", texture, density);
}

// A thick line as a rectangle with square ends. The points must differ, because the direction is
// divided by their distance. From {0, 0} to {10, 0} with thickness 4 the corners are {0, 2}, {10,
// 2}, {10, -2} and {0, -2}.
std::vector<Vector2> Bar(Vector2 from, Vector2 to, float thickness) {
    const Vector2 d{to.x - from.x, to.y - from.y};
    const float length = std::hypot(d.x, d.y);
    const Vector2 n{-d.y / length * thickness * 0.5f, d.x / length * thickness * 0.5f};
    return {{from.x + n.x, from.y + n.y},
            {to.x + n.x, to.y + n.y},
            {to.x - n.x, to.y - n.y},
            {from.x - n.x, from.y - n.y}};
}

// Angles run counter-clockwise from the right, with y pointing up: 90 degrees is straight above
// the centre.
Vector2 Polar(Vector2 centre, float radius, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

// Shared by both sound icons. It ends at x = 64, which leaves the right half for the waves or the
// cross, and its box and cone overlap by two texels so that no seam shows.
void Speaker(TexturePainter& p, Color32 c) {
    p.FillRect(16.0f, 48.0f, 22.0f, 32.0f, c);
    const std::array<Vector2, 4> cone{{{36.0f, 48.0f}, {36.0f, 80.0f}, {64.0f, 104.0f}, {64.0f, 24.0f}}};
    p.FillPolygon(cone, c);
}

// Shapes are painted in order, later ones over earlier ones. A value without a case paints
// nothing.
void PaintIcon(TexturePainter& p, Icon icon) {
    const Color32 c{255, 255, 255, 255};
    const Vector2 mid{64.0f, 64.0f};
    switch (icon) {
    case Icon::Pause:
        p.FillRect(34.0f, 28.0f, 22.0f, 72.0f, c);
        p.FillRect(72.0f, 28.0f, 22.0f, 72.0f, c);
        break;
    case Icon::Play: {
        const std::array<Vector2, 3> t{{{42.0f, 24.0f}, {42.0f, 104.0f}, {106.0f, 64.0f}}};
        p.FillPolygon(t, c);
        break;
    }
    case Icon::Previous: {
        // Previous and Next mirror each other about x = 64: the bar from 26 to 40 here runs from
        // 88 to 102 there. Change them together.
        p.FillRect(26.0f, 30.0f, 14.0f, 68.0f, c);
        const std::array<Vector2, 3> t{{{102.0f, 28.0f}, {102.0f, 100.0f}, {44.0f, 64.0f}}};
        p.FillPolygon(t, c);
        break;
    }
    case Icon::Next: {
        p.FillRect(88.0f, 30.0f, 14.0f, 68.0f, c);
        const std::array<Vector2, 3> t{{{26.0f, 28.0f}, {26.0f, 100.0f}, {84.0f, 64.0f}}};
        p.FillPolygon(t, c);
        break;
    }
    case Icon::Options:
        p.FillRing(mid, 38.0f, 17.0f, c);
        for (int i = 0; i < 8; ++i) {
            // The half step of 22.5 degrees keeps the teeth off the vertical and the horizontal.
            // Each starts at radius 30, inside the ring's outer 38, so it joins the ring without a
            // gap.
            const float a = 22.5f + 45.0f * static_cast<float>(i);
            p.FillPolygon(Bar(Polar(mid, 30.0f, a), Polar(mid, 52.0f, a), 17.0f), c);
        }
        break;
    case Icon::SoundOn:
        Speaker(p, c);
        // The last two angles are a start and a sweep: -50 and 100 cover -50 to 50 degrees, facing
        // right.
        p.FillRingSegment({64.0f, 64.0f}, 24.0f, 15.0f, -50.0f, 100.0f, c);
        p.FillRingSegment({64.0f, 64.0f}, 44.0f, 35.0f, -50.0f, 100.0f, c);
        break;
    case Icon::SoundOff:
        Speaker(p, c);
        p.FillPolygon(Bar({78.0f, 46.0f}, {112.0f, 82.0f}, 11.0f), c);
        p.FillPolygon(Bar({78.0f, 82.0f}, {112.0f, 46.0f}, 11.0f), c);
        break;
    case Icon::Restart: {
        // The arc runs from 100 degrees through 385, which is 25, leaving a gap at the upper
        // right. The arrow head stands on the arc's start with its tip at 62 degrees, pointing
        // clockwise into that gap.
        p.FillRingSegment(mid, 44.0f, 30.0f, 100.0f, 285.0f, c);
        const std::array<Vector2, 3> head{
            {Polar(mid, 18.0f, 100.0f), Polar(mid, 56.0f, 100.0f), Polar(mid, 37.0f, 62.0f)}};
        p.FillPolygon(head, c);
        break;
    }
    case Icon::Home: {
        const std::array<Vector2, 3> roof{{{14.0f, 62.0f}, {64.0f, 110.0f}, {114.0f, 62.0f}}};
        p.FillPolygon(roof, c);
        // The walls leave a doorway from x = 56 to 72, closed above y = 48 by the bar that joins
        // them.
        p.FillRect(30.0f, 20.0f, 26.0f, 46.0f, c);
        p.FillRect(72.0f, 20.0f, 26.0f, 46.0f, c);
        p.FillRect(30.0f, 48.0f, 68.0f, 18.0f, c);
        break;
    }
    case Icon::Skip: {
        const std::array<Vector2, 3> a{{{18.0f, 28.0f}, {18.0f, 100.0f}, {64.0f, 64.0f}}};
        const std::array<Vector2, 3> b{{{62.0f, 28.0f}, {62.0f, 100.0f}, {108.0f, 64.0f}}};
        p.FillPolygon(a, c);
        p.FillPolygon(b, c);
        break;
    }
    case Icon::Close:
        p.FillPolygon(Bar({30.0f, 30.0f}, {98.0f, 98.0f}, 16.0f), c);
        p.FillPolygon(Bar({30.0f, 98.0f}, {98.0f, 30.0f}, 16.0f), c);
        break;
    case Icon::Trophy:
        // The circle is as wide as the block and ends level with its top, so only its lower half
        // shows, as the rounded bottom of the cup.
        p.FillRect(34.0f, 76.0f, 60.0f, 30.0f, c);
        p.FillCircle({64.0f, 76.0f}, 30.0f, c);
        p.FillRing({30.0f, 84.0f}, 16.0f, 8.0f, c);
        p.FillRing({98.0f, 84.0f}, 16.0f, 8.0f, c);
        p.FillRect(57.0f, 30.0f, 14.0f, 20.0f, c);
        p.FillRect(38.0f, 18.0f, 52.0f, 14.0f, c);
        break;
    case Icon::Leaderboard:
        p.FillRect(16.0f, 20.0f, 28.0f, 50.0f, c);
        p.FillRect(50.0f, 20.0f, 28.0f, 84.0f, c);
        p.FillRect(84.0f, 20.0f, 28.0f, 36.0f, c);
        break;
    case Icon::Web:
        p.FillRing(mid, 46.0f, 37.0f, c);
        p.FillRect(20.0f, 60.0f, 88.0f, 8.0f, c);
        p.FillRect(60.0f, 20.0f, 8.0f, 88.0f, c);
        // The two curves are arcs of circles centred left and right of the globe, bulging past the
        // middle to x = 76 and x = 52.
        p.FillRingSegment({24.0f, 64.0f}, 52.0f, 45.0f, -40.0f, 80.0f, c);
        p.FillRingSegment({104.0f, 64.0f}, 52.0f, 45.0f, 140.0f, 80.0f, c);
        break;
    case Icon::Music: {
        p.FillCircle({44.0f, 34.0f}, 17.0f, c);
        p.FillRect(53.0f, 34.0f, 10.0f, 74.0f, c);
        const std::array<Vector2, 4> flag{
            {{63.0f, 108.0f}, {100.0f, 90.0f}, {100.0f, 72.0f}, {63.0f, 88.0f}}};
        p.FillPolygon(flag, c);
        break;
    }
    case Icon::MoreGames:
        // Four tiles in two rows, the upper one first. Two crossed rectangles and four corner
        // circles of radius 6 make each a rounded square of 38 texels.
        for (int i = 0; i < 4; ++i) {
            const float x = (i % 2 == 0) ? 20.0f : 70.0f;
            const float y = (i < 2) ? 70.0f : 20.0f;
            p.FillRect(x + 6.0f, y, 26.0f, 38.0f, c);
            p.FillRect(x, y + 6.0f, 38.0f, 26.0f, c);
            p.FillCircle({x + 6.0f, y + 6.0f}, 6.0f, c);
            p.FillCircle({x + 32.0f, y + 6.0f}, 6.0f, c);
            p.FillCircle({x + 6.0f, y + 32.0f}, 6.0f, c);
            p.FillCircle({x + 32.0f, y + 32.0f}, 6.0f, c);
        }
        break;
    case Icon::Cloud:
        p.FillCircle({42.0f, 52.0f}, 22.0f, c);
        p.FillCircle({68.0f, 66.0f}, 30.0f, c);
        p.FillCircle({92.0f, 52.0f}, 20.0f, c);
        p.FillRect(42.0f, 30.0f, 50.0f, 30.0f, c);
        break;
    case Icon::Power:
        // Sweeping 300 degrees from 120 leaves the ring open from 60 to 120, at the top, where the
        // bar stands.
        p.FillRingSegment(mid, 44.0f, 31.0f, 120.0f, 300.0f, c);
        p.FillRect(57.0f, 60.0f, 14.0f, 52.0f, c);
        break;
    case Icon::Knob:
        // The dark glow goes first so the disc covers all but its outer part, which remains as a
        // shadow. Its radius of 63 just fits the picture.
        p.FillGlow(mid, 63.0f, 2.0f, {0, 0, 0, 120});
        p.FillCircle(mid, 50.0f, c);
        p.FillRing(mid, 50.0f, 44.0f, {215, 222, 232, 255});
        break;
    case Icon::Shapes: {
        p.FillCircle({38.0f, 88.0f}, 24.0f, c);
        const std::array<Vector2, 3> t{{{66.0f, 66.0f}, {116.0f, 66.0f}, {91.0f, 112.0f}}};
        p.FillPolygon(t, c);
        p.FillRect(42.0f, 12.0f, 44.0f, 44.0f, c);
        break;
    }
    case Icon::Numbers:
        p.FillRing(mid, 56.0f, 46.0f, c);
        p.FillRect(58.0f, 34.0f, 14.0f, 62.0f, c);
        p.FillPolygon(Bar({48.0f, 80.0f}, {66.0f, 94.0f}, 12.0f), c);
        p.FillRect(46.0f, 30.0f, 38.0f, 12.0f, c);
        break;
    }
}

} // namespace

// The key holds rounded values, so widths of 100.2 and 100.4 share one sprite, painted at the size
// asked for first.
std::shared_ptr<const engine::Sprite> RoundedBox(Vector2 size, float radius, BoxStyle style) {
    using Key = std::tuple<int, int, int, int>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const engine::Sprite>> boxes;
    const Key key{static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)),
                  static_cast<int>(std::lround(radius)), static_cast<int>(style)};
    const std::lock_guard lock(mutex);
    // Looking up a new key inserts an empty pointer, which the test below takes as not made yet.
    // If painting throws, the entry stays empty and the next call tries again.
    auto& sprite = boxes[key];
    if (!sprite) {
        sprite = PaintBox(size, radius, style);
    }
    return sprite;
}

std::shared_ptr<const engine::Sprite> IconSprite(Icon icon) {
    static std::mutex mutex;
    static std::map<Icon, std::shared_ptr<const engine::Sprite>> icons;
    // Held over both the lookup and the making, so two threads asking for the same icon get one
    // sprite.
    const std::lock_guard lock(mutex);
    auto& sprite = icons[icon];
    if (!sprite) {
        auto texture = Texture::Deferred(IconSize, IconSize, Color32{0, 0, 0, 0}, [icon](Texture& t) {
            TexturePainter painter(t);
            PaintIcon(painter, icon);
        });
        sprite = std::make_shared<const engine::Sprite>("ui icon", texture);
    }
    return sprite;
}

} // namespace tarvelle::ui
