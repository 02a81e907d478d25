/*
 * Paints the selectors' pictures from circles, rings, glows and polygons and hands them out as
 * shared sprites. Get and BonusBadge both go through Cached, which looks the sprite up by its key
 * and, on the first request, makes a texture that carries its painting as a callback. Paint draws
 * the switch and swatch pictures, while the badges take their shapes from SceneArt. The caches are
 * guarded by a mutex, so requests may come from more than one thread.
 */
#include "scenes/SelectorArt.h"

#include "engine/Texture.h"
#include "engine/TexturePainter.h"
#include "scenes/SceneArt.h"

#include <array>
#include <map>
#include <mutex>
#include <utility>

namespace tarvelle::selectorart {

namespace {

using engine::Color32;
using engine::Texture;
using engine::TexturePainter;
using engine::Vector2;

// Paint's coordinates are texels on this square, with 64, 64 as its middle, so another size needs
// them redone.
constexpr int IconSize = 128;
// The bonus badge is drawn on a 64-texel square; the large one at this many texels per texel.
constexpr float BadgeScale = 2.5f;
// 64 texels times BadgeScale of 2.5 gives 160, so the two change together.
constexpr int BadgeSize = 160;
constexpr Color32 White{255, 255, 255, 255};
// The face of a node's bonus badge.
constexpr Color32 BadgeFace{20, 24, 40, 255};

// A node as the switches draw it: a rim with a core.
void NodeMark(TexturePainter& p, Vector2 at, float radius) {
    // A radius of 40 gives a rim from 26.4 to 40 and a core of 15.2, with a clear gap of 11.2
    // between.
    p.FillRing(at, radius, radius * 0.66f, White);
    p.FillCircle(at, radius * 0.38f, White);
}

// A four-pointed spark, the switches' sign for bonus nodes.
std::array<Vector2, 8> Spark(Vector2 at, float reach, float waist) {
    // Tips and waist points alternate around the outline; the star curves inwards only while waist
    // is under half of reach, as 12 is for 50.
    return {{{at.x, at.y + reach},
             {at.x + waist, at.y + waist},
             {at.x + reach, at.y},
             {at.x + waist, at.y - waist},
             {at.x, at.y - reach},
             {at.x - waist, at.y - waist},
             {at.x - reach, at.y},
             {at.x - waist, at.y + waist}}};
}

std::array<Vector2, 4> Bar(Vector2 from, Vector2 to, float thickness) {
    // The direction turned by a quarter, half the thickness long; the two ends must differ, or
    // there is no direction to turn.
    const Vector2 n = Vector2{from.y - to.y, to.x - from.x}.Normalized() * (thickness * 0.5f);
    return {{from + n, to + n, to - n, from - n}};
}

void Paint(TexturePainter& p, Picture picture) {
    const Vector2 mid{64.0f, 64.0f};
    switch (picture) {
    case Picture::SingleStart:
        NodeMark(p, mid, 40.0f);
        break;
    case Picture::DualStart:
        p.FillPolygon(Bar({34.0f, 46.0f}, {94.0f, 82.0f}, 8.0f), White);
        NodeMark(p, {34.0f, 46.0f}, 28.0f);
        NodeMark(p, {94.0f, 82.0f}, 28.0f);
        break;
    case Picture::BonusOn:
        p.FillGlow(mid, 62.0f, 2.0f, {255, 255, 255, 90});
        p.FillPolygon(Spark(mid, 50.0f, 12.0f), White);
        p.FillPolygon(Spark({100.0f, 100.0f}, 16.0f, 4.0f), White);
        break;
    case Picture::BonusOff:
        p.FillPolygon(Spark(mid, 50.0f, 12.0f), {255, 255, 255, 110});
        p.FillPolygon(Bar({22.0f, 22.0f}, {106.0f, 106.0f}, 12.0f), White);
        break;
    case Picture::Swatch:
        // Inside the selection ring, with a gap between them.
        p.FillCircle(mid, 47.0f, {190, 190, 196, 255});
        // Two texels higher and four smaller in radius than the grey disc, so 6 texels of grey
        // show below and 2 above.
        p.FillCircle({64.0f, 66.0f}, 43.0f, White);
        break;
    case Picture::SelectionRing:
        p.FillRing(mid, 63.0f, 55.0f, White);
        break;
    case Picture::CheckMark: {
        const std::array<Vector2, 6> check{{{24.0f, 66.0f},
                                            {38.0f, 80.0f},
                                            {54.0f, 62.0f},
                                            {92.0f, 104.0f},
                                            {106.0f, 90.0f},
                                            {54.0f, 34.0f}}};
        p.FillPolygon(check, White);
        break;
    }
    }
}

// Each picture is painted once per process, on a square of the given side, and then shared.
template <typename Key, typename PaintFunction> SpritePtr Cached(Key key, int side, PaintFunction paint) {
    static std::mutex mutex;
    static std::map<Key, SpritePtr> pictures;
    const std::lock_guard lock(mutex);
    // A first request adds an empty entry here, which the next lines fill; later ones ignore side
    // and paint.
    SpritePtr& sprite = pictures[key];
    if (!sprite) {
        auto texture = Texture::Deferred(side, side, Color32{255, 255, 255, 0}, [paint](Texture& t) {
            TexturePainter painter(t);
            paint(painter);
        });
        texture->name = "selector picture";
        sprite = std::make_shared<const engine::Sprite>("selector picture", std::move(texture));
    }
    return sprite;
}

} // namespace

SpritePtr Get(Picture picture) {
    return Cached(picture, IconSize, [picture](TexturePainter& p) { Paint(p, picture); });
}

SpritePtr BonusBadge(NodeBonusType bonus) {
    return Cached(bonus, BadgeSize, [bonus](TexturePainter& p) {
        const float half = static_cast<float>(BadgeSize) * 0.5f;
        p.FillGlow({half, half}, half, 1.8f, {150, 200, 255, 70});
        SceneArt::PaintBonusShape(p, bonus, BadgeScale, SceneArt::BonusOutlineGrowth, White);
        // Painted last: the dark shape covers all but the grown edge of the light one, which stays
        // as the rim.
        SceneArt::PaintBonusShape(p, bonus, BadgeScale, 0.0f, BadgeFace);
    });
}

} // namespace tarvelle::selectorart
