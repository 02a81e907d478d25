/*
 * Builds the sprites and line materials in code, without reading image files. Paint fills one
 * SceneArt, and Get keeps it for the calling thread. Many textures are deferred: their painters
 * run later, so they hold copies of their inputs. Icon and owner shapes are lists of polygons on a
 * 64-texel square with y growing upwards; FillShape grows them, then scales them, then fills them.
 * The same bonus shapes serve the badge sprites and PaintBonusShape, so an edit to one changes
 * both. Node parts, icons and marks are painted mainly in white with varying alpha, which leaves
 * their colour to a tint.
 */
#include "scenes/SceneArt.h"

#include "engine/Texture.h"
#include "engine/TexturePainter.h"
#include "scenes/SkyPicture.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

namespace tarvelle {

namespace {

using engine::Color;
using engine::Color32;
using engine::Texture;
using engine::TexturePainter;
using engine::Vector2;

constexpr Color32 White{255, 255, 255, 255};
constexpr float Pi = std::numbers::pi_v<float>;

Color32 WithAlpha(Color32 c, std::uint8_t a) {
    c.a = a;
    return c;
}

SceneArt::SpritePtr MakeSprite(const std::string& name, std::shared_ptr<Texture> texture,
                               Vector2 pivot = {0.5f, 0.5f}) {
    texture->name = name;
    // Read before the call below: function arguments have no fixed order of evaluation, so the
    // move could empty the pointer before its width was read. Used as pixels per unit, the width
    // makes the sprite one unit across.
    const auto width = static_cast<float>(texture->Width());
    return std::make_shared<const engine::Sprite>(name, std::move(texture), width, pivot);
}

// A picture that looks the same however it is turned: the units, thousands of them in a fight, are
// then drawn as single points.
SceneArt::SpritePtr MakeRoundSprite(const std::string& name, std::shared_ptr<Texture> texture) {
    texture->name = name;
    const auto width = static_cast<float>(texture->Width());
    // Created non-const because SetRound must change it; returning it as a SpritePtr then makes it
    // read-only.
    auto sprite = std::make_shared<engine::Sprite>(name, std::move(texture), width);
    sprite->SetRound(true);
    return sprite;
}

// A square picture on clear white, painted when its pixels are first needed.
std::shared_ptr<Texture> Deferred(int size, Texture::Painter paint) {
    // The clear pixels are white because filtering mixes neighbouring texels: clear black could
    // leave a dark fringe around a tinted shape.
    return Texture::Deferred(size, size, Color32{255, 255, 255, 0}, std::move(paint));
}

// A thin bright ring with a faint halo on both sides.
std::shared_ptr<Texture> SoftRing(int size) {
    return Deferred(size, [size](Texture& texture) {
        TexturePainter p(texture);
        const float h = static_cast<float>(size) * 0.5f;
        const Vector2 c{h, h};
        // Painted from wide and faint to narrow and solid, so the bright core lies on top of both
        // halo layers. At size 128 the core runs from radius 53.8 to 57.6.
        p.FillRing(c, h * 0.99f, h * 0.72f, WithAlpha(White, 22));
        p.FillRing(c, h * 0.95f, h * 0.78f, WithAlpha(White, 50));
        p.FillRing(c, h * 0.90f, h * 0.84f, White);
    });
}

// Outer and inner are fractions of half the picture's size; sweep is the length of a dash in
// degrees. Half the sweep is taken off each start so that the first dash is centred at the top (90
// degrees). With 12 dashes of 16 degrees the step is 30: the first covers 82 to 98, the next 112
// to 128.
std::shared_ptr<Texture> DashRing(int size, int dashes, float outer, float inner, float sweep,
                                  Color32 color) {
    return Deferred(size, [=](Texture& texture) {
        TexturePainter p(texture);
        const float h = static_cast<float>(size) * 0.5f;
        const float step = 360.0f / static_cast<float>(dashes);
        for (int i = 0; i < dashes; ++i) {
            p.FillRingSegment({h, h}, h * outer, h * inner,
                              90.0f + step * static_cast<float>(i) - sweep * 0.5f, sweep, color);
        }
    });
}

std::shared_ptr<Texture> ShieldMarkTexture(int size, int marks) {
    // Gaps of about the same width on every ring, whatever its mark count.
    constexpr float GapDegrees = 7.0f;
    // A ring of 3 marks gives 120 - 7 = 113 degrees, one of 16 gives 22.5 - 7 = 15.5. The sweep
    // must stay above zero, which holds up to 51 marks. Only one mark is painted, since the ring
    // is made by turning copies of it.
    const float sweep = 360.0f / static_cast<float>(marks) - GapDegrees;
    return DashRing(size, 1, 0.86f, 0.76f, sweep, White);
}

std::shared_ptr<Texture> Liquid(int size) {
    return Deferred(size, [size](Texture& texture) {
        const auto s = static_cast<float>(size);
        std::vector<Vector2> corners{{0.0f, 0.0f}, {s, 0.0f}};
        constexpr int Steps = 16;
        // Runs from right to left, carrying on from the lower right corner, so the outline goes
        // round once without crossing itself. The wave swings between 0.84 and 0.96 of the height
        // and stays inside the picture.
        for (int i = Steps; i >= 0; --i) {
            const float x = s * static_cast<float>(i) / Steps;
            corners.push_back({x, s * 0.9f + s * 0.06f * std::sin(2.0f * Pi * 1.5f * x / s)});
        }
        TexturePainter(texture).FillPolygon(corners, White);
    });
}

std::shared_ptr<Texture> UnitDrop(int size) {
    return Deferred(size, [size](Texture& texture) {
        TexturePainter p(texture);
        const float h = static_cast<float>(size) * 0.5f;
        p.FillGlow({h, h}, h, 1.6f, WithAlpha(White, 150));
        p.FillCircle({h, h}, h * 0.42f, White);
    });
}

// Moves every edge of a polygon outwards by the distance (corners mitred, long spikes cut).
std::vector<Vector2> Grown(const std::vector<Vector2>& corners, float distance) {
    // Sums twice the signed area; its sign tells which way the corners run, so callers may list
    // them in either direction. Neighbouring corners must differ, or the edge between them has no
    // direction.
    float area = 0.0f;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = corners[i];
        const Vector2 b = corners[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    const float outwards = area > 0.0f ? 1.0f : -1.0f; // counter-clockwise polygons grow to the right
    std::vector<Vector2> grown;
    grown.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping at the first corner.
        const Vector2 prev = corners[(i + n - 1) % n];
        const Vector2 here = corners[i];
        const Vector2 next = corners[(i + 1) % n];
        const Vector2 e1 = (here - prev).Normalized();
        const Vector2 e2 = (next - here).Normalized();
        const Vector2 n1{e1.y * outwards, -e1.x * outwards};
        const Vector2 n2{e2.y * outwards, -e2.x * outwards};
        const Vector2 bisector = (n1 + n2).Normalized();
        const float cosHalf = Vector2::Dot(bisector, n1);
        // A corner must move further than its edges, by distance / cosHalf. At a square's corner
        // (10, 0) with distance 3, cosHalf is 0.707, so it moves 4.24 along the diagonal to (13,
        // -3). The floor of 0.2 keeps the division away from zero; the cap of twice the distance
        // takes over once cosHalf falls below 0.5.
        const float miter = std::min(distance / std::max(cosHalf, 0.2f), distance * 2.0f);
        grown.push_back(here + bisector * miter);
    }
    return grown;
}

using Shape = std::vector<std::vector<Vector2>>;

// Icon shapes on a 64-pixel square.
Shape PlusShape() {
    constexpr float a = 8.0f;  // half the arm width
    constexpr float l = 22.0f; // arm reach from the centre
    constexpr float c = 32.0f;
    // The arms reach from 10 to 54 on both axes, which leaves room for the outline: grown by 4
    // texels, the plus runs from 6 to 58.
    return {{{c - a, c - l},
             {c + a, c - l},
             {c + a, c - a},
             {c + l, c - a},
             {c + l, c + a},
             {c + a, c + a},
             {c + a, c + l},
             {c - a, c + l},
             {c - a, c + a},
             {c - l, c + a},
             {c - l, c - a},
             {c - a, c - a}}};
}

Shape ChevronsShape() {
    auto chevron = [](float x) {
        return std::vector<Vector2>{{x, 12.0f},         {x + 11.0f, 12.0f}, {x + 25.0f, 32.0f},
                                    {x + 11.0f, 52.0f}, {x, 52.0f},         {x + 14.0f, 32.0f}};
    };
    // The two are 9 texels apart horizontally at every height. Growing by 4 moves each slanted
    // edge about 4.9 texels sideways, so in the badge's outline the chevrons run together.
    return {chevron(8.0f), chevron(28.0f)};
}

Shape ShieldShape() {
    // The first corner is the tip at the bottom; the others mirror each other about x = 32 except
    // the top one, which lies on that line.
    return {{{32.0f, 8.0f}, {49.0f, 24.0f}, {51.0f, 50.0f}, {32.0f, 57.0f}, {13.0f, 50.0f}, {15.0f, 24.0f}}};
}

// Growth is applied before the scale, so it is measured in badge texels: a growth of 4 at scale 3
// reaches 12 pixels. Each polygon is copied first, which leaves the caller's shape as it was.
void FillShape(TexturePainter& p, const Shape& shape, float scale, float grow, Color32 color) {
    for (const auto& polygon : shape) {
        std::vector<Vector2> corners = grow > 0.0f ? Grown(polygon, grow) : polygon;
        for (Vector2& corner : corners) {
            corner = corner * scale;
        }
        p.FillPolygon(corners, color);
    }
}

// The numbers are the values of NodeBonusType that PaintBonusShape casts and the slots that Paint
// fills. Another value gives an empty shape, for which FillShape draws nothing.
Shape BonusShape(int bonusType) {
    switch (bonusType) {
    case 1:
        return PlusShape();
    case 2:
        return ChevronsShape();
    case 3:
        return ShieldShape();
    default:
        return {};
    }
}

std::shared_ptr<Texture> PaintShape(const Shape& shape, float grow) {
    // The shape is captured as a copy because the caller's may be gone when the painter runs.
    return Deferred(64, [shape, grow](Texture& texture) {
        TexturePainter p(texture);
        FillShape(p, shape, 1.0f, grow, White);
    });
}

// Owner marks on the same 64-pixel square, centred, of about the same area so none looks heavier.
std::vector<Vector2> RegularPolygon(int corners, float radius, float startDegrees, float centreY = 32.0f) {
    std::vector<Vector2> out;
    for (int i = 0; i < corners; ++i) {
        const float a =
            (startDegrees + 360.0f * static_cast<float>(i) / static_cast<float>(corners)) * Pi / 180.0f;
        out.push_back({32.0f + radius * std::cos(a), centreY + radius * std::sin(a)});
    }
    return out;
}

Shape StarShape() {
    std::vector<Vector2> corners;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between tips and notches, starting with a tip at
        // the top; the five tips are therefore 72 degrees apart.
        const float radius = i % 2 == 0 ? 25.0f : 12.0f;
        const float a = (90.0f + 36.0f * static_cast<float>(i)) * Pi / 180.0f;
        corners.push_back({32.0f + radius * std::cos(a), 32.0f + radius * std::sin(a)});
    }
    return {corners};
}

// A plus turned by 45 degrees, so it is not mistaken for the production bonus icon.
Shape SaltireShape() {
    Shape plus = PlusShape();
    constexpr float Turn = 0.25f * Pi;
    for (Vector2& v : plus.front()) {
        // The offset is taken before v is overwritten, as both new coordinates need both old ones.
        // The corner (40, 54) has the offset (8, 22) and lands at about (22.1, 53.2).
        const Vector2 d{v.x - 32.0f, (v.y - 32.0f)};
        v = {32.0f + d.x * std::cos(Turn) - d.y * std::sin(Turn),
             32.0f + d.x * std::sin(Turn) + d.y * std::cos(Turn)};
    }
    return plus;
}

// The order is the index into ownerMarks and unitMarks and must match the names listed in Paint.
// Square and diamond are the same four-cornered polygon, begun at 45 and at 0 degrees.
std::array<Shape, SceneArt::OwnerMarkCount> OwnerShapes() {
    // The triangle sits a little low, so its tip and its base keep the same room to the edge.
    return {Shape{RegularPolygon(40, 19.0f, 0.0f)},
            Shape{RegularPolygon(3, 26.0f, 90.0f, 29.0f)},
            Shape{RegularPolygon(4, 24.0f, 45.0f)},
            Shape{RegularPolygon(4, 24.0f, 0.0f)},
            StarShape(),
            SaltireShape()};
}

// Scales about the centre (32, 32), so the shape stays in place; the scale in FillShape works from
// the corner (0, 0) and would shift it.
Shape ScaledShape(Shape shape, float factor) {
    for (auto& polygon : shape) {
        for (Vector2& v : polygon) {
            v = {32.0f + (v.x - 32.0f) * factor, 32.0f + (v.y - 32.0f) * factor};
        }
    }
    return shape;
}

// A unit in its owner's shape: a soft halo, a dark rim that keeps the outline sharp on any light,
// and the white shape the owner's colour tints.
std::shared_ptr<Texture> UnitMark(const Shape& shape) {
    return Deferred(64, [shape](Texture& texture) {
        TexturePainter p(texture);
        p.FillGlow({32.0f, 32.0f}, 32.0f, 1.6f, WithAlpha(White, 120));
        // Shrunk first to make up for part of the rim: the circle's radius goes from 19 to 18.05,
        // and the rim ends near 21. The rim is a whole larger shape, so the white one must be
        // painted after it, leaving 3 dark texels around.
        const Shape small = ScaledShape(shape, 0.95f);
        FillShape(p, small, 1.0f, 3.0f, {14, 16, 30, 230});
        FillShape(p, small, 1.0f, 0.0f, White);
    });
}

// A line's look across its width (the texture's height): a bright core and a soft falloff.
std::shared_ptr<const engine::Material> LineMaterial(const std::string& name, float core, float halo) {
    constexpr int Across = 16;
    auto texture = Texture::Deferred(4, Across, Color32{255, 255, 255, 0}, [core, halo](Texture& t) {
        for (int y = 0; y < Across; ++y) {
            const float d =
                std::abs((static_cast<float>(y) + 0.5f) / Across - 0.5f) * 2.0f; // 0 centre, 1 edge
            // Rows lie at distances 0.0625, 0.1875, 0.3125 and so on from the centre, in steps of
            // 0.125. With a core of 0.22 the two nearest rows on each side are solid.
            const float coreAlpha = d < core ? 1.0f : 0.0f;
            const float haloAlpha = halo * std::max(0.0f, 1.0f - d) * std::max(0.0f, 1.0f - d);
            // Core and halo together can exceed 1, so the sum is capped before it goes into eight
            // bits. With a halo of 0.5, the row at 0.3125 gets 0.5 * 0.6875 * 0.6875 = 0.236, an
            // alpha of 60.
            const auto alpha =
                static_cast<std::uint8_t>(std::lround(255.0f * std::min(1.0f, coreAlpha + haloAlpha)));
            // The columns are alike, so the picture can be stretched along a line without showing.
            for (int x = 0; x < 4; ++x) {
                t.SetPixel(x, y, WithAlpha(White, alpha));
            }
        }
    });
    texture->name = name;
    auto material = std::make_shared<engine::Material>();
    material->name = name;
    material->texture = std::move(texture);
    return material;
}

SceneArt Paint() {
    SceneArt art;
    art.disc = MakeSprite("Disc", TexturePainter::Disc(64));
    art.glow = MakeSprite("Glow", TexturePainter::Glow(64, 2.2f));
    // The radii are fractions of the full width, hence the factor 2 on the half size of 64. The
    // outer radius is 64 - 1 = 63, one texel short of the border, and the inner one 52.48.
    art.coreRing = MakeSprite("Core Ring", Deferred(128, [](Texture& texture) {
                                  TexturePainter(texture).FillRing({64.0f, 64.0f},
                                                                   64.0f * SceneArt::CoreOuter * 2.0f - 1.0f,
                                                                   64.0f * SceneArt::CoreInner * 2.0f, White);
                              }));
    art.softRing = MakeSprite("Soft Ring", SoftRing(128));
    art.dashRing = MakeSprite("Production Ring", DashRing(128, 12, 0.80f, 0.68f, 16.0f, White));
    art.disabledRing = MakeSprite("Disabled Ring", DashRing(128, 10, 0.96f, 0.86f, 22.0f, White));
    art.liquid = MakeSprite("Liquid", Liquid(32), {0.5f, 1.0f});
    art.unitDrop = MakeRoundSprite("Drop", UnitDrop(32));
    // These are the only ring sizes ShieldMark can return; a node with another count of marks
    // needs its number added here.
    for (const int marks : {3, 8, 10, 16}) {
        art.shieldMarks.emplace_back(
            marks, MakeSprite("Shield Mark " + std::to_string(marks), ShieldMarkTexture(128, marks)));
    }
    const char* names[] = {"Production", "Speed", "Shields"};
    for (std::size_t i = 0; i < 3; ++i) {
        const Shape shape = BonusShape(static_cast<int>(i) + 1);
        // Slot 0 stays null for a node without a bonus, so readers of the arrays must allow for
        // that.
        art.bonusBackgrounds[i + 1] = MakeSprite(std::string(names[i]) + " Icon", PaintShape(shape, 0.0f));
        art.bonusOutlines[i + 1] =
            MakeSprite(std::string(names[i]) + " Outline", PaintShape(shape, SceneArt::BonusOutlineGrowth));
    }
    const char* markNames[] = {"Circle", "Triangle", "Square", "Diamond", "Star", "Saltire"};
    const auto ownerShapes = OwnerShapes();
    for (std::size_t i = 0; i < SceneArt::OwnerMarkCount; ++i) {
        const std::string name = std::string(markNames[i]) + " Mark";
        art.ownerMarks[i] = MakeSprite(name, PaintShape(ownerShapes[i], 0.0f));
        art.unitMarks[i] = MakeSprite(name + " Unit", UnitMark(ownerShapes[i]));
    }
    constexpr int SkySize = 128;
    art.backgrounds = {
        MakeSprite("Sky Night", MakeSky(SkySize, {7, 10, 24, 255}, {18, 26, 56, 255},
                                        {{{0.28f, 0.78f}, 0.6f, {70, 100, 190, 255}, 0.30f},
                                         {{0.82f, 0.22f}, 0.5f, {100, 70, 170, 255}, 0.22f}})),
        MakeSprite("Sky Violet", MakeSky(SkySize, {12, 9, 26, 255}, {30, 20, 54, 255},
                                         {{{0.72f, 0.72f}, 0.6f, {130, 80, 180, 255}, 0.26f},
                                          {{0.2f, 0.2f}, 0.5f, {60, 90, 170, 255}, 0.20f}})),
        MakeSprite("Sky Teal", MakeSky(SkySize, {5, 14, 24, 255}, {12, 34, 50, 255},
                                       {{{0.5f, 0.82f}, 0.6f, {50, 140, 160, 255}, 0.24f},
                                        {{0.14f, 0.34f}, 0.45f, {70, 80, 160, 255}, 0.20f}})),
        MakeSprite("Sky Indigo", MakeSky(SkySize, {9, 9, 22, 255}, {24, 30, 66, 255},
                                         {{{0.5f, 0.56f}, 0.75f, {80, 90, 180, 255}, 0.26f}})),
    };
    // Close to white: the colour under a node is read from the untinted picture.
    art.backgroundTints = {
        {1.0f, 1.0f, 1.0f}, {0.93f, 0.97f, 1.0f}, {1.0f, 0.95f, 0.98f}, {0.95f, 1.0f, 0.98f}};
    // With 16 rows, cores of 0.22 and 0.3 both give four solid rows, so the default and attacked
    // edges differ only in their halo. The targeted edge's 0.45 gives eight.
    art.edgeDefault = LineMaterial("Edge", 0.22f, 0.5f);
    art.edgeTargeted = LineMaterial("Edge Targeted", 0.45f, 1.0f);
    art.edgeAttacked = LineMaterial("Edge Attacked", 0.3f, 0.8f);
    return art;
}

} // namespace

// An unpainted count throws instead of returning null, so a wrong ring size shows up at the call.
SceneArt::SpritePtr SceneArt::ShieldMark(int markCount) const {
    for (const auto& [count, sprite] : shieldMarks) {
        if (count == markCount) {
            return sprite;
        }
    }
    throw std::invalid_argument("No shield mark is painted for a ring of " + std::to_string(markCount) +
                                " marks; add the count to the painted rings.");
}

int SceneArt::AtlasPixels() const {
    int total = 0;
    auto add = [&total](const SpritePtr& sprite) {
        // Needed for the empty bonus slot 0, which would otherwise be dereferenced.
        if (sprite) {
            total += sprite->Width() * sprite->Height();
        }
    };
    // The sprites are listed by hand: a new member of SceneArt must be added here too, or the
    // total comes out too small.
    for (const SpritePtr& s : {disc, glow, coreRing, softRing, dashRing, liquid, unitDrop, disabledRing}) {
        add(s);
    }
    for (const auto& [count, sprite] : shieldMarks) {
        add(sprite);
    }
    for (std::size_t i = 0; i < bonusBackgrounds.size(); ++i) {
        add(bonusBackgrounds[i]);
        add(bonusOutlines[i]);
    }
    for (std::size_t i = 0; i < OwnerMarkCount; ++i) {
        add(ownerMarks[i]);
        add(unitMarks[i]);
    }
    for (const SpritePtr& s : backgrounds) {
        add(s);
    }
    // Edges are held as materials, so their size is read from the texture: 4 * 16 = 64 pixels
    // each.
    for (const auto& material : {edgeDefault, edgeTargeted, edgeAttacked}) {
        total += material->texture->Width() * material->texture->Height();
    }
    return total;
}

const SceneArt& SceneArt::Get() {
    // The reference stays valid until the calling thread ends, so it must not be kept by one that
    // outlives it. Another thread's first call paints its own set.
    thread_local const SceneArt art = Paint();
    return art;
}

void SceneArt::PaintBonusShape(TexturePainter& painter, NodeBonusType bonus, float scale, float grow,
                               Color32 color) {
    // Painting goes straight into the caller's texture, without touching the sprites or needing
    // Get.
    FillShape(painter, BonusShape(static_cast<int>(bonus)), scale, grow, color);
}

} // namespace tarvelle
