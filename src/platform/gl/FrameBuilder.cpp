/*
 * Turns the engine's scene into vertex lists and an ordered list of runs, each of quads or of
 * points. Build is the entry: it takes the camera's projection, collects the enabled renderers
 * with a sort key and a frame, sorts them, and hands each to the Draw method of its kind; canvases
 * follow and labels come last, so they lie on top. The Draw methods work out corners in screen
 * pixels and end in Quad, Point or Polygon, which append vertices and extend the current run. Runs
 * must keep the order of the calls, since that order is the draw order.
 */
#include "platform/gl/FrameBuilder.h"

#include "engine/BitCopy.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/ImmediateGui.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Selectable.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <typeinfo>

namespace tarvelle::platform {

using engine::Color;
using engine::Color32;
using engine::Vector2;

namespace {

// Rounded by adding a half before truncating: four of these run for every corner.
std::uint16_t Unit16(float t) {
    // 1.0 becomes 65535.5 and truncates to 65535; 0.5 becomes 32768.
    return static_cast<std::uint16_t>(std::clamp(t, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

std::uint8_t Unit8(float t) {
    return static_cast<std::uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Color::ToColor32 without a library call per channel: a channel is at most 255, so adding a half
// in double precision is exact and truncating it rounds as std::lround does.
std::uint8_t Byte(float channel) {
    const float v = std::clamp(channel, 0.0f, 1.0f) * 255.0f;
    // clamp lets NaN through, and converting NaN to an integer is undefined, so it is caught
    // before the cast.
    if (!(v >= 0.0f)) {
        return 0; // not a number
    }
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) + 0.5));
}

Color32 ColorBytes(const Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

FrameBuilder::CornerUv Corner16(Vector2 uv) {
    return {Unit16(uv.x), Unit16(uv.y)};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The edge half-width, in distance values, of glyphs drawn at this many screen pixels per raster pixel.
std::uint8_t TextSmoothing(float screenPixelsPerRasterPixel) {
    // Written as a negated test so that NaN, like zero or a negative scale, takes the widest edge
    // instead of reaching the division.
    if (!(screenPixelsPerRasterPixel > 0.0f)) {
        return 255;
    }
    const float halfWidth = 0.5f * (Font::ValuesPerPixel / 255.0f) / screenPixelsPerRasterPixel;
    // The byte holds twice the half-width, which comes to ValuesPerPixel divided by the scale: 21
    // at scale 1, 43 at half size, 11 at double size. Below a scale of about 0.084 it stays at
    // 255.
    return Unit8(halfWidth * 2.0f);
}

using Frame2D = FrameBuilder::Frame2D;

// A turn about z by an object's local rotation, worked out once for several points: the same
// arithmetic as Vector2::Rotated, quarter turns exact, so the points land where it puts them.
class Turn {
public:
    explicit Turn(float degrees) {
        if (degrees == 0.0f) {
            _mode = Mode::None;
        } else if (degrees == 90.0f || degrees == -270.0f) {
            _mode = Mode::Left;
        } else if (degrees == -90.0f || degrees == 270.0f) {
            _mode = Mode::Right;
        } else if (degrees == 180.0f || degrees == -180.0f) {
            _mode = Mode::Half;
        } else {
            // Only the exact angles above get an exact turn; 450 degrees, for instance, comes here
            // and goes through sine and cosine. _mode keeps its default, Any.
            const float r = degrees * std::numbers::pi_v<float> / 180.0f;
            _c = std::cos(r);
            _s = std::sin(r);
        }
    }
    [[nodiscard]] Vector2 operator()(Vector2 v) const {
        switch (_mode) {
        case Mode::None:
            return v;
        case Mode::Left:
            return {-v.y, v.x};
        case Mode::Right:
            return {v.y, -v.x};
        case Mode::Half:
            return {-v.x, -v.y};
        case Mode::Any:
            break;
        }
        return {v.x * _c - v.y * _s, v.x * _s + v.y * _c};
    }

private:
    enum class Mode : std::uint8_t { None, Left, Right, Half, Any };
    Mode _mode = Mode::Any;
    float _c = 1.0f;
    float _s = 0.0f;
};

// The object's local origin and unit axes in the world, up its parents in one walk: the same
// arithmetic as SceneObject::TransformPoint for each of the three points, with one sine and
// cosine per level instead of three. With z, the world z of the object's position as
// SceneObject::Position gives it (z takes no part in turns: only the scales and places up the
// parents); without frame, z alone.
void PlaceOf(const engine::SceneObject& object, Frame2D* frame, float& z) {
    Vector2 points[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    z = object.LocalPosition().z;
    for (const engine::SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        const engine::Vector3 scale = o->LocalScale();
        const engine::Vector3 position = o->LocalPosition();
        // The object's own local z is the starting value, so its own scale and place are left out.
        // A local z of 2 under a parent with z scale 3 at z 1 gives 2 * 3 + 1 = 7.
        if (o != &object) {
            z = z * scale.z + position.z;
        }
        if (frame == nullptr) {
            continue;
        }
        const Turn turn(o->LocalRotation());
        for (Vector2& p : points) {
            // Scale, then turn, then move, level by level from the object outwards; another order
            // would shear or shift children of scaled or turned parents.
            const Vector2 rotated = turn({p.x * scale.x, p.y * scale.y});
            p = {rotated.x + position.x, rotated.y + position.y};
        }
    }
    // The axes are stored as differences from the origin, so they carry the turn, scale and
    // mirroring of all levels but no position.
    if (frame != nullptr) {
        *frame = {points[0], points[1] - points[0], points[2] - points[0]};
    }
}

Frame2D FrameOf(const engine::SceneObject& object) {
    Frame2D frame;
    float z = 0.0f;
    PlaceOf(object, &frame, z);
    return frame;
}

// Sorting order then farther first as one unsigned key: ascending keys are the draw order.
std::uint64_t DrawKey(int order, float z) {
    // Flipping the sign bit makes signed orders compare correctly as unsigned: -1 becomes
    // 0x7FFFFFFF and 0 becomes 0x80000000.
    const std::uint32_t orderBits = static_cast<std::uint32_t>(order) ^ 0x80000000u;
    // -0 and 0 are one distance; flipping the bits of a float this way orders it as an integer.
    const std::uint32_t bits = engine::BitCopy<std::uint32_t>(z == 0.0f ? 0.0f : z);
    // Negative floats grow in magnitude as their bits grow, so all their bits are flipped; the
    // others only get the top bit set, which puts them above every negative.
    const std::uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    // The distance half is inverted so that larger z sorts first: z 2 gives 0x3FFFFFFF and z 1
    // gives 0x407FFFFF. The order sits in the upper half and therefore outranks any distance.
    return static_cast<std::uint64_t>(orderBits) << 32 | static_cast<std::uint32_t>(~ascending);
}

} // namespace

// The font is held by reference and must outlive the builder. The white place is remembered
// because unmasked vertices use it as their mask coordinate, and the default particle is looked up
// once here; it may be null, which DrawParticles checks.
FrameBuilder::FrameBuilder(TextureAtlas& atlas, const Font& font) : _atlas(atlas), _font(font) {
    _whiteUv = {atlas.White().u0, atlas.White().v0};
    _whiteU = Unit16(_whiteUv.x);
    _whiteV = Unit16(_whiteUv.y);
    _defaultParticle = atlas.FindNamed(DefaultParticleName);
    _vertices.reserve(4096);
    _points.reserve(4096);
    _runs.reserve(64);
    _items.reserve(1024);
    _frames.reserve(1024);
    _masks.reserve(64);
    _canvases.reserve(16);
}

// Valid only after Build has set the origin and axes from a camera. Canvases and labels are
// already in screen pixels and do not pass through here.
Vector2 FrameBuilder::ToScreen(Vector2 world) const {
    return _origin + _axisX * world.x + _axisY * world.y;
}

// Keeps the place and the lengths of the axes but drops turns and mirroring. An x axis of (0, 2)
// at 50 pixels per unit becomes (100, 0). The camera's x axis sets the scale for both directions.
FrameBuilder::Frame2D FrameBuilder::UprightFrame(const Frame2D& world) const {
    const float pixelsPerUnit = _axisX.Magnitude();
    return {ToScreen(world.origin),
            {world.x.Magnitude() * pixelsPerUnit, 0.0f},
            {0.0f, world.y.Magnitude() * pixelsPerUnit}};
}

AtlasRegion FrameBuilder::RegionOf(const engine::Sprite* sprite) {
    // Answered before the cache is consulted, so the null that Build stores in _lastSprite can
    // never pass for a hit.
    if (sprite == nullptr) {
        return _atlas.White();
    }
    if (sprite == _lastSprite) {
        return _lastSpriteRegion;
    }
    // A texture keeps its place within a frame: the atlas only takes over places not drawn in it.
    _lastSprite = sprite;
    // A sprite's own texture wins over an image registered under its name; a sprite with neither
    // is drawn from the white place, as a plain block of its colour.
    if (sprite->SharedTexture()) {
        _lastSpriteRegion = _atlas.RegionOf(sprite->SharedTexture());
    } else if (const AtlasRegion* named = _atlas.FindNamed(sprite->Name())) {
        _lastSpriteRegion = *named;
    } else {
        _lastSpriteRegion = _atlas.White();
    }
    return _lastSpriteRegion;
}

// Remembers the last colour only, which pays off when neighbours in the draw order share one. A
// colour with a NaN channel never equals itself and is converted again each time.
Color32 FrameBuilder::Bytes(const Color& color) {
    if (!(color.r == _lastColor.r && color.g == _lastColor.g && color.b == _lastColor.b &&
          color.a == _lastColor.a)) {
        _lastColor = color;
        _lastBytes = ColorBytes(color);
    }
    return _lastBytes;
}

// Tests the box around the corners, so a turned quad near a screen corner can count as visible
// though it misses the screen. A box that just touches an edge counts as visible too.
bool FrameBuilder::OffScreen(const Vector2 (&p)[4]) const {
    const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return x1 < 0.0f || y1 < 0.0f || x0 > _screen.x || y0 > _screen.y;
}

void FrameBuilder::Write(Vector2 p, Vector2 uv, Vector2 maskUv, Color32 color, std::uint8_t text,
                         std::uint8_t cutoff, std::uint8_t smoothing) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.u = Unit16(uv.x);
    v.v = Unit16(uv.y);
    v.maskU = Unit16(maskUv.x);
    v.maskV = Unit16(maskUv.y);
    v.color = color;
    v.text = text;
    v.cutoff = cutoff;
    v.smoothing = smoothing;
    _vertices.push_back(v);
}

// Corners run lower left, lower right, upper right, upper left, and the coordinate arrays follow
// that order. Callers mirror a picture by passing a region with its u or v ends swapped. Mask
// coordinate and cutoff are set to the unmasked values.
void FrameBuilder::Quad(const Vector2 (&p)[4], const AtlasRegion& uv, Color32 color, std::uint8_t text,
                        std::uint8_t smoothing) {
    // Most of a frame is these plain quads: their coordinates are turned into integers once.
    const std::uint16_t u0 = Unit16(uv.u0);
    const std::uint16_t u1 = Unit16(uv.u1);
    const std::uint16_t v0 = Unit16(uv.v0);
    const std::uint16_t v1 = Unit16(uv.v1);
    const std::uint16_t us[4] = {u0, u1, u1, u0};
    const std::uint16_t vs[4] = {v0, v0, v1, v1};
    const std::size_t first = _vertices.size();
    _vertices.resize(first + 4);
    Vertex* out = _vertices.data() + first;
    for (int i = 0; i < 4; ++i) {
        Vertex& v = out[i];
        v.x = p[i].x;
        v.y = p[i].y;
        v.u = us[i];
        v.v = vs[i];
        v.maskU = _whiteU;
        v.maskV = _whiteV;
        v.color = color;
        v.text = text;
        v.cutoff = 0;
        v.smoothing = smoothing;
    }
    EndQuad();
}

// For quads whose corners differ in colour or in texture coordinates, such as the stretches of a
// line.
void FrameBuilder::Quad(const Vector2 (&p)[4], const Vector2 (&uv)[4], const Color32 (&colors)[4]) {
    for (int i = 0; i < 4; ++i) {
        Write(p[i], uv[i], _whiteUv, colors[i], 0, 0, 0);
    }
    EndQuad();
}

// Call it after exactly four vertices: the quad's index comes from the vertex count, so 16
// vertices mean that quad 3 was just finished. A new run opens with count 0 whenever the last one
// holds points, which keeps quads and points in the order they were drawn.
void FrameBuilder::EndQuad() {
    const std::size_t quad = _vertices.size() / 4 - 1;
    if (_runs.empty() || _runs.back().kind != DrawRun::Kind::Quads) {
        _runs.push_back({DrawRun::Kind::Quads, static_cast<std::uint32_t>(quad), 0});
    }
    ++_runs.back().count;
}

std::size_t FrameBuilder::BatchCount() const {
    std::size_t batches = 0;
    for (const DrawRun& run : _runs) {
        // Rounds up, so a run with one quad more than QuadsPerBatch counts as two batches. A run
        // of points counts as one whatever its length.
        batches += run.kind == DrawRun::Kind::Quads ? (run.count + QuadsPerBatch - 1) / QuadsPerBatch : 1;
    }
    return batches;
}

// Returns false with nothing written when the point cannot be used, so the caller can draw the
// same shape as a quad. Three corners' coordinates are enough, because the fourth follows from
// them however the picture is turned or mirrored.
bool FrameBuilder::Point(Vector2 centre, float side, CornerUv lowerLeft, CornerUv lowerRight, CornerUv upperLeft,
                         Color32 color) {
    // A point is drawn whole or, when its centre leaves the screen, not at all.
    if (!(side > 0.0f && side <= _largestPoint && centre.x >= 0.0f && centre.y >= 0.0f &&
          centre.x < _screen.x && centre.y < _screen.y)) {
        return false;
    }
    PointVertex& point = _points.emplace_back();
    point.x = centre.x;
    point.y = centre.y;
    point.size = side;
    point.u = lowerLeft.u;
    point.v = lowerLeft.v;
    point.uRight = lowerRight.u;
    point.vRight = lowerRight.v;
    point.uUp = upperLeft.u;
    point.vUp = upperLeft.v;
    point.color = color;
    if (_runs.empty() || _runs.back().kind != DrawRun::Kind::Points) {
        // The run starts at the point just added; its count is raised below, for a new run and a
        // continued one alike.
        _runs.push_back({DrawRun::Kind::Points, static_cast<std::uint32_t>(_points.size() - 1), 0});
    }
    ++_runs.back().count;
    return true;
}

namespace {

// Whether a quad's sides from p[0] are of one length and at right angles: a square, however turned.
bool IsSquare(const Vector2 (&p)[4], float& side) {
    const Vector2 a = p[1] - p[0];
    const Vector2 b = p[3] - p[0];
    const float aa = Vector2::Dot(a, a);
    const float bb = Vector2::Dot(b, b);
    constexpr float Tolerance = 1e-4f;
    side = std::sqrt(aa);
    return std::abs(aa - bb) <= Tolerance * aa && std::abs(Vector2::Dot(a, b)) <= Tolerance * aa;
}

} // namespace

bool FrameBuilder::SquareAsPoint(const Vector2 (&p)[4], const CornerUv (&uv)[4], Color32 color) {
    float side = 0.0f;
    if (!IsSquare(p, side)) {
        return false;
    }
    const Vector2 a = p[1] - p[0];
    // Along the screen's axes to a part in ten thousand: the square's corners are the point's.
    constexpr float Tolerance = 1e-4f;
    // One component of the side must be almost zero. Quarter turns pass as well as unturned
    // squares, because it does not matter which component it is.
    if (std::min(std::abs(a.x), std::abs(a.y)) > Tolerance * side) {
        return false;
    }
    const Vector2 centre = (p[0] + p[2]) * 0.5f;
    // Finds the corner that lies in a given quarter of the square on screen, so turned and
    // mirrored quads keep their picture the right way round. After a quarter turn to the left,
    // p[0] sits at the lower right and its coordinates are used there.
    auto at = [&](bool right, bool up) {
        for (int i = 0; i < 4; ++i) {
            if ((p[i].x > centre.x) == right && (p[i].y > centre.y) == up) {
                return uv[i];
            }
        }
        return uv[0];
    };
    return Point(centre, side, at(false, false), at(true, false), at(false, true), color);
}

// Writes a clipped convex polygon as a fan around its first corner. Five corners give the quads
// (0, 1, 2, 3) and (0, 3, 4, 4), the second ending in a triangle without area. Fewer than three
// corners mean that clipping left nothing.
void FrameBuilder::Polygon(std::span<const ClipCorner> corners, const Mask& mask, Color32 color) {
    if (corners.size() < 3) {
        return;
    }
    // Maps positions over the mask image, 0 to 1 each way, into its place in the atlas. Clipping
    // has already kept them in that range, so the mask's neighbours are not sampled.
    auto maskUv = [&](Vector2 st) {
        return Vector2{mask.region.u0 + (mask.region.u1 - mask.region.u0) * st.x,
                       mask.region.v0 + (mask.region.v1 - mask.region.v0) * st.y};
    };
    auto put = [&](const ClipCorner& c) { Write(c.p, c.uv, maskUv(c.st), color, 0, mask.cutoff, 0); };
    // Quads (0, i, i+1, i+2) are two triangles of the fan; an odd last one repeats a corner.
    for (std::size_t i = 1; i + 1 < corners.size(); i += 2) {
        const std::size_t last = std::min(i + 2, corners.size() - 1);
        put(corners[0]);
        put(corners[i]);
        put(corners[i + 1]);
        put(corners[last]);
        EndQuad();
    }
}

void FrameBuilder::Build(engine::Engine& engine) {
    // Clearing keeps the vectors' capacity, so later frames of a similar size need no new memory.
    _vertices.clear();
    _points.clear();
    _runs.clear();
    _screen = engine.GetScreen().Size();
    engine::Camera* camera = engine::Camera::Main(engine);
    _haveCamera = camera != nullptr;
    _clearColor = camera != nullptr ? camera->backgroundColor : Color{0.0f, 0.0f, 0.0f, 1.0f};
    // A region is cached for one frame only; the sprite last drawn may have another place in the
    // atlas by the next.
    _lastSprite = nullptr;
    if (camera != nullptr) {
        // The projection is sampled at the world's origin and at one unit along x and y.
        // Everything in the world is then placed with these three vectors; a renderer's z decides
        // the draw order but not its place on screen.
        const Vector2 o = camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f}).XY();
        _origin = o;
        _axisX = camera->WorldToScreenPoint({1.0f, 0.0f, 0.0f}).XY() - o;
        _axisY = camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f}).XY() - o;
        CollectWorld(engine);
        for (const Item& item : _items) {
            const Frame2D& frame = _frames[item.frame];
            // The casts below rely on Kind telling the true class of the renderer.
            switch (item.renderer->Kind()) {
            case engine::RendererKind::Sprite:
                DrawSprite(static_cast<const engine::SpriteRenderer&>(*item.renderer), frame);
                break;
            case engine::RendererKind::Line:
                DrawLine(static_cast<const engine::LineRenderer&>(*item.renderer));
                break;
            case engine::RendererKind::Particles:
                DrawParticles(static_cast<const engine::ParticleSystem&>(*item.renderer), frame);
                break;
            case engine::RendererKind::Text:
                DrawTextMesh(static_cast<const engine::TextMesh&>(*item.renderer), frame);
                break;
            case engine::RendererKind::Mask:
                break; // never collected as items
            }
        }
    }
    // Runs without a camera too: the world is then left out, while canvases and labels are still
    // drawn.
    engine::Canvas::CollectActive(engine, _canvases);
    for (const engine::Canvas* canvas : _canvases) {
        DrawCanvas(*canvas);
    }
    DrawLabels(engine);
}

// Stores a matrix that takes a world point straight to a position over the mask's image, so
// DrawSprite can clip in that space against plain limits of 0 and 1, however the mask is turned.
void FrameBuilder::AddMask(const engine::SpriteMask& mask) {
    if (!mask.sprite) {
        return;
    }
    Mask m;
    m.mask = &mask;
    m.region = RegionOf(mask.sprite.get());
    m.cutoff = Unit8(mask.alphaCutoff);
    // Local → world is origin + x·lx + y·ly; invert it, then local → (s, t) over the image.
    const Frame2D f = FrameOf(mask.Object());
    const float det = f.x.x * f.y.y - f.y.x * f.x.y;
    // A mask scaled flat has no inverse and covers no area, so it is left out of the list.
    if (std::abs(det) < 1e-12f) {
        return;
    }
    const engine::Sprite& s = *mask.sprite;
    // Local units to fractions of the image: 100 pixels at 50 per unit are 2 units wide, so sx is
    // 0.5, and a local x of 1 with the pivot at 0.5 lands on 1, the right edge.
    const float sx = s.PixelsPerUnit() / static_cast<float>(s.Width());
    const float sy = s.PixelsPerUnit() / static_cast<float>(s.Height());
    const float i00 = f.y.y / det;
    const float i01 = -f.y.x / det;
    const float i10 = -f.x.y / det;
    const float i11 = f.x.x / det;
    // The first three numbers give s and the last three t. For an unturned, unscaled mask at x 10
    // with sx 0.5 and pivot 0.5, they are 0.5, 0 and -4.5, so world x 11 gives s = 1.
    m.m[0] = i00 * sx;
    m.m[1] = i01 * sx;
    m.m[2] = s.Pivot().x - (i00 * f.origin.x + i01 * f.origin.y) * sx;
    m.m[3] = i10 * sy;
    m.m[4] = i11 * sy;
    m.m[5] = s.Pivot().y - (i10 * f.origin.x + i11 * f.origin.y) * sy;
    // The world box lets DrawSprite pass over masks that are nowhere near a sprite before it does
    // any clipping.
    const engine::Bounds b = mask.WorldBounds();
    m.lo = b.Min().XY();
    m.hi = b.Max().XY();
    _masks.push_back(m);
}

// Has to agree with the Draw methods: a kind that reads its frame must answer true here, or it
// would draw with a frame that was never filled. Lines and particles simulated in the world work
// from world positions and need none, which saves the turns up the parents.
bool FrameBuilder::NeedsFrame(const engine::Renderer& renderer) {
    switch (renderer.Kind()) {
    case engine::RendererKind::Sprite:
        return static_cast<bool>(static_cast<const engine::SpriteRenderer&>(renderer).sprite);
    case engine::RendererKind::Particles: {
        const auto& system = static_cast<const engine::ParticleSystem&>(renderer);
        return system.simulationSpace == engine::ParticleSimulationSpace::Local && !system.Particles().empty();
    }
    case engine::RendererKind::Text:
        return !static_cast<const engine::TextMesh&>(renderer).text.empty();
    case engine::RendererKind::Line:
    case engine::RendererKind::Mask:
        break;
    }
    return false;
}

void FrameBuilder::CollectWorld(engine::Engine& engine) {
    _items.clear();
    _frames.clear();
    _masks.clear();
    engine.ForEachEnabledRenderer(engine::RendererKind::Mask, [&](engine::Renderer& mask, std::size_t) {
        AddMask(static_cast<const engine::SpriteMask&>(mask));
    });
    // Renderers arrive kind by kind, so the order they are collected in says nothing about
    // drawing; the key and the creation number decide that in SortItems.
    for (const engine::RendererKind kind : {engine::RendererKind::Sprite, engine::RendererKind::Line,
                                            engine::RendererKind::Particles, engine::RendererKind::Text}) {
        engine.ForEachEnabledRenderer(kind, [&](engine::Renderer& renderer, std::size_t creation) {
            // The walk up the parents that places the renderer in the draw order also gives the
            // frame it draws in, when it draws in one.
            Item item;
            // Items hold an index and not a pointer, because the frame vector may move as it
            // grows. Each item gets an entry, even one that stays unfilled, so the indices stay in
            // step.
            item.frame = static_cast<std::uint32_t>(_frames.size());
            Frame2D& frame = _frames.emplace_back();
            float z = 0.0f;
            PlaceOf(renderer.Object(), NeedsFrame(renderer) ? &frame : nullptr, z);
            item.key = DrawKey(renderer.sortingOrder, z);
            // Breaks ties: renderers with equal order and distance are drawn in the order of their
            // creation numbers.
            item.sequence = static_cast<std::uint32_t>(creation);
            item.renderer = &renderer;
            _items.push_back(item);
        });
    }
    SortItems();
}

// By creation, then by key, each a stable sort of one byte at a time (least significant first)
// over the bytes in which the items differ: a frame's keys mostly differ in a few of them, so
// this is a handful of linear passes where a comparison sort of thousands of items is not.
void FrameBuilder::SortItems() {
    if (_items.size() < 2) {
        return;
    }
    std::uint32_t sequences = 0;
    std::uint64_t keys = 0;
    // Collects every bit in which some item differs from the first. A byte that stays zero is the
    // same in all items, so its pass would change nothing and is skipped.
    for (const Item& item : _items) {
        sequences |= item.sequence ^ _items.front().sequence;
        keys |= item.key ^ _items.front().key;
    }
    _sortScratch.resize(_items.size());
    auto pass = [&](auto digit) {
        // One slot more than there are byte values, because each count is stored one place up.
        // After the sums, starts[d] is the first position for digit d: digits 2, 0, 2 give
        // position 0 to the 0 and positions 1 and 2 to the twos, in their old order.
        std::array<std::uint32_t, 257> starts{};
        for (const Item& item : _items) {
            ++starts[digit(item) + 1];
        }
        for (std::size_t d = 1; d < starts.size(); ++d) {
            starts[d] += starts[d - 1];
        }
        for (const Item& item : _items) {
            _sortScratch[starts[digit(item)]++] = item;
        }
        // The sorted items become the input of the next pass; the scratch vector has the same
        // size, so swapping is enough.
        _items.swap(_sortScratch);
    };
    // The less important value goes first, since each later pass keeps the order of equal bytes.
    // Creation numbers from 0 to 999 differ only in the two lowest bytes and cost two passes.
    for (int shift = 0; shift < 32; shift += 8) {
        if ((sequences >> shift & 0xffu) != 0) {
            pass([shift](const Item& item) { return item.sequence >> shift & 0xffu; });
        }
    }
    for (int shift = 0; shift < 64; shift += 8) {
        if ((keys >> shift & 0xffu) != 0) {
            pass([shift](const Item& item) { return static_cast<std::uint32_t>(item.key >> shift & 0xffu); });
        }
    }
}

namespace {

// Keeps the part of a convex polygon on the inner side of st[axis] = limit.
template <std::size_t N>
std::size_t ClipAgainst(const std::array<FrameBuilder::ClipCorner, N>& in, std::size_t count,
                        std::array<FrameBuilder::ClipCorner, N>& out, int axis, float limit, bool keepBelow) {
    auto side = [&](const FrameBuilder::ClipCorner& c) {
        const float v = axis == 0 ? c.st.x : c.st.y;
        return keepBelow ? limit - v : v - limit;
    };
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& a = in[i];
        const auto& b = in[(i + 1) % count];
        const float da = side(a);
        const float db = side(b);
        if (da >= 0.0f && n < N) {
            out[n++] = a;
        }
        if ((da >= 0.0f) != (db >= 0.0f) && n < N) {
            // The two sides have different signs here, so the divisor is never zero. Distances 1
            // and -3 put the crossing a quarter of the way along.
            const float t = da / (da - db);
            out[n++] = {Vector2::Lerp(a.p, b.p, t), Vector2::Lerp(a.uv, b.uv, t),
                        Vector2::Lerp(a.st, b.st, t)};
        }
    }
    return n;
}

} // namespace

void FrameBuilder::DrawSprite(const engine::SpriteRenderer& renderer, const Frame2D& f) {
    if (!renderer.sprite) {
        return;
    }
    const engine::Sprite& sprite = *renderer.sprite;
    const AtlasRegion region = RegionOf(&sprite);
    const Vector2 size = sprite.WorldSize();
    const Vector2 pivot = sprite.Pivot();
    // The pivot is the local origin: a sprite 2 units wide with its pivot at 0.5 runs from -1 to
    // 1.
    const float left = -pivot.x * size.x;
    const float right = (1.0f - pivot.x) * size.x;
    const float bottom = -pivot.y * size.y;
    const float top = (1.0f - pivot.y) * size.y;
    // Flipping swaps texture coordinates and leaves the corners alone, so the sprite mirrors
    // inside its own rectangle even when the pivot is off centre.
    const float u0 = renderer.flipX ? region.u1 : region.u0;
    const float u1 = renderer.flipX ? region.u0 : region.u1;
    const float v0 = renderer.flipY ? region.v1 : region.v0;
    const float v1 = renderer.flipY ? region.v0 : region.v1;
    const Color32 color = Bytes(renderer.color);
    if (renderer.upright) {
        const Frame2D g = UprightFrame(f);
        const Vector2 p[4] = {g({left, bottom}), g({right, bottom}), g({right, top}), g({left, top})};
        if (!OffScreen(p)) {
            Quad(p, AtlasRegion{u0, v0, u1, v1}, color);
        }
        return;
    }
    // World corners are kept beside the screen ones because the masks' matrices and boxes are in
    // world space.
    const Vector2 world[4] = {f({left, bottom}), f({right, bottom}), f({right, top}), f({left, top})};
    const Vector2 p[4] = {ToScreen(world[0]), ToScreen(world[1]), ToScreen(world[2]), ToScreen(world[3])};
    if (OffScreen(p)) {
        return;
    }
    if (renderer.maskInteraction == engine::SpriteMaskInteraction::None) {
        // A round picture looks the same unturned: a square of it is one point.
        float side = 0.0f;
        // The coordinates are passed as if the square were unturned, which is right only for round
        // pictures. Flips are still included. If Point refuses, for its size or a centre off the
        // screen, the quad below is drawn.
        if (sprite.IsRound() && IsSquare(p, side) &&
            Point((p[0] + p[2]) * 0.5f, side, Corner16({u0, v0}), Corner16({u1, v0}), Corner16({u0, v1}), color)) {
            return;
        }
        Quad(p, AtlasRegion{u0, v0, u1, v1}, color);
        return;
    }
    const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // The sprite's world box, compared with each mask's box below.
    Vector2 lo = world[0];
    Vector2 hi = world[0];
    for (const Vector2 w : world) {
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    // Each mask that overlaps the sprite draws its own clipped piece of it; where no mask
    // overlaps, nothing is drawn.
    for (const Mask& mask : _masks) {
        if (mask.hi.x < lo.x || mask.lo.x > hi.x || mask.hi.y < lo.y || mask.lo.y > hi.y) {
            continue;
        }
        std::array<ClipCorner, MaxClipCorners> a{};
        std::array<ClipCorner, MaxClipCorners> b{};
        for (std::size_t i = 0; i < 4; ++i) {
            const Vector2 w = world[i];
            a[i] = {p[i],
                    uv[i],
                    {mask.m[0] * w.x + mask.m[1] * w.y + mask.m[2],
                     mask.m[3] * w.x + mask.m[4] * w.y + mask.m[5]}};
        }
        // Four cuts keep s and t between 0 and 1. The two arrays take turns as input and output,
        // and the even number of cuts leaves the result in a, which Polygon reads.
        std::size_t n = ClipAgainst(a, 4, b, 0, 0.0f, false);
        n = ClipAgainst(b, n, a, 0, 1.0f, true);
        n = ClipAgainst(a, n, b, 1, 0.0f, false);
        n = ClipAgainst(b, n, a, 1, 1.0f, true);
        Polygon(std::span<const ClipCorner>(a.data(), n), mask, color);
    }
}

void FrameBuilder::DrawLine(const engine::LineRenderer& line) {
    const Vector2 a = line.WorldPosition(0).XY();
    const Vector2 b = line.WorldPosition(1).XY();
    const Vector2 along = b - a;
    const float length = along.Magnitude();
    // Also stops a NaN length, and keeps the division for the normal away from zero.
    if (!(length > 0.0f)) {
        return;
    }
    const Vector2 normal{-along.y / length, along.x / length};
    const AtlasRegion& region =
        line.material && line.material->texture ? _atlas.RegionOf(line.material->texture) : _atlas.White();
    const Color tint = line.material ? line.material->color : Color::White();
    // One quad per stretch between gradient keys, so every key's colour lands where it belongs.
    std::array<float, 20> stops{};
    std::size_t count = 0;
    stops[count++] = 0.0f;
    auto addStop = [&](float t) {
        // Keys at exactly 0 or 1 would repeat the ends. The size check keeps one slot free for the
        // closing 1, so at most 18 stops fit in between and further keys are ignored.
        if (t > 0.0f && t < 1.0f && count + 1 < stops.size()) {
            stops[count++] = t;
        }
    };
    for (const auto& key : line.colorGradient.ColorKeys()) {
        addStop(key.time);
    }
    for (const auto& key : line.colorGradient.AlphaKeys()) {
        addStop(key.time);
    }
    stops[count++] = 1.0f;
    // Colour keys and alpha keys were added one list after the other, so their times may be
    // interleaved.
    std::sort(stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const float t0 = stops[i];
        const float t1 = stops[i + 1];
        // A colour key and an alpha key at the same time leave two equal stops, which would make a
        // quad without length.
        if (t1 <= t0) {
            continue;
        }
        const Vector2 p0 = a + along * t0;
        const Vector2 p1 = a + along * t1;
        // Half the width to each side of the line, in world units, measured at both ends so that a
        // stretch can taper.
        const Vector2 n0 = normal * (line.WidthAt(t0) * 0.5f);
        const Vector2 n1 = normal * (line.WidthAt(t1) * 0.5f);
        const Vector2 p[4] = {ToScreen(p0 - n0), ToScreen(p1 - n1), ToScreen(p1 + n1), ToScreen(p0 + n0)};
        if (OffScreen(p)) {
            continue;
        }
        // The texture is stretched once over the whole line, and each quad takes the part between
        // its stops.
        const float u0 = region.u0 + (region.u1 - region.u0) * t0;
        const float u1 = region.u0 + (region.u1 - region.u0) * t1;
        const Vector2 uv[4] = {{u0, region.v0}, {u1, region.v0}, {u1, region.v1}, {u0, region.v1}};
        const Color32 c0 = ColorBytes(Multiply(line.ColorAt(t0), tint));
        const Color32 c1 = ColorBytes(Multiply(line.ColorAt(t1), tint));
        const Color32 colors[4] = {c0, c1, c1, c0};
        Quad(p, uv, colors);
    }
}

void FrameBuilder::DrawParticles(const engine::ParticleSystem& system, const Frame2D& frame) {
    const auto particles = system.Particles();
    if (particles.empty()) {
        return;
    }
    // Without a sprite the default particle image is used if the atlas had one; otherwise RegionOf
    // turns the null into the white place.
    const AtlasRegion region =
        !system.sprite && _defaultParticle != nullptr ? *_defaultParticle : RegionOf(system.sprite.get());
    const bool local = system.simulationSpace == engine::ParticleSimulationSpace::Local;
    // World-space particles get an identity frame, so one expression places both sorts.
    const Frame2D f = local ? frame : Frame2D{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    const CornerUv uv[4] = {Corner16({region.u0, region.v0}), Corner16({region.u1, region.v0}),
                            Corner16({region.u1, region.v1}), Corner16({region.u0, region.v1})};
    for (const engine::Particle& particle : particles) {
        const Vector2 centre = ToScreen(f(particle.position.XY()));
        // Size is measured along the camera's axes. The object's scale and turn move local
        // particles but neither enlarge nor turn them.
        const Vector2 hx = _axisX * (particle.size * 0.5f);
        const Vector2 hy = _axisY * (particle.size * 0.5f);
        const Vector2 p[4] = {centre - hx - hy, centre + hx - hy, centre + hx + hy, centre - hx + hy};
        if (OffScreen(p)) {
            continue;
        }
        const Color32 color = Bytes(particle.color);
        // Particles on an unrolled camera are usually points; a rolled camera, a large particle or
        // a centre off the screen leads to the quad.
        if (!SquareAsPoint(p, uv, color)) {
            Quad(p, region, color);
        }
    }
}

void FrameBuilder::DrawTextMesh(const engine::TextMesh& mesh, const Frame2D& frame) {
    if (mesh.text.empty()) {
        return;
    }
    TextStyle style;
    style.pixelSize = mesh.fontSize > 0 ? static_cast<float>(mesh.fontSize) : Font::RasterSize;
    style.lineSpacing = mesh.lineSpacing;
    // Turns the enum's number into a fraction of the line's free space: 1 becomes 0.5 and 2
    // becomes 1.
    style.alignment = static_cast<float>(static_cast<int>(mesh.alignment)) * 0.5f;
    const Vector2 block = TextLayout::Measure(_font, mesh.text, style);
    const Vector2 anchor = engine::TextAnchorPoint(mesh.anchor);
    // Where the block's top left corner lies from the object's origin. A block of 200 by 40
    // anchored at its middle starts at (-100, 20).
    const Vector2 offset{-anchor.x * block.x, block.y * (1.0f - anchor.y)};
    // Text reads upright on the screen whatever turns its object or the camera.
    const Frame2D f = UprightFrame(frame);
    const float unit = mesh.characterSize;
    // Screen pixels per layout pixel, for the sharpness of the edges.
    const float screenPerPixel = f.x.Magnitude() * unit;
    // pixelSize over RasterSize takes layout pixels to raster pixels. Size 48 with characterSize
    // 0.1 at 10 screen pixels per unit gives a scale of 1 and a smoothing of 21.
    const std::uint8_t smoothing = TextSmoothing(screenPerPixel * style.pixelSize / Font::RasterSize);
    const Color32 color = Bytes(mesh.color);
    TextLayout::Layout(_font, mesh.text, style, block, [&](const Glyph& glyph, Vector2 pen, float scale) {
        auto corner = [&](float gx, float gy) {
            // Pen and glyph box are in layout pixels with y up; unit then takes them to local
            // units, and the frame to the screen.
            const Vector2 layout{pen.x + gx * scale + offset.x, pen.y + gy * scale + offset.y};
            return f(layout * unit);
        };
        const Vector2 p[4] = {corner(glyph.left, glyph.bottom), corner(glyph.right, glyph.bottom),
                              corner(glyph.right, glyph.top), corner(glyph.left, glyph.top)};
        if (!OffScreen(p)) {
            Quad(p, glyph.region, color, 255, smoothing);
        }
    });
}

// Lays text out in a rectangle given in screen pixels, wrapped at its width. The anchor both
// aligns the lines and places the whole block in the rectangle.
void FrameBuilder::DrawScreenText(std::string_view text, const engine::Rect& rect, float pixelSize,
                                  float lineSpacing, Vector2 anchor, Color32 color) {
    if (text.empty() || !(pixelSize > 0.0f)) {
        return;
    }
    TextStyle style;
    style.pixelSize = pixelSize;
    style.lineSpacing = lineSpacing;
    style.wrapWidth = rect.width;
    style.alignment = anchor.x;
    const Vector2 block = TextLayout::Measure(_font, text, style);
    // An anchor y of 1 puts the block at the top and 0 at the bottom. With y 100, height 200, a
    // block 50 high and anchor 0.5, the top is 300 - 75 = 225, so the block spans 175 to 225
    // around the middle.
    const Vector2 topLeft{rect.x + (rect.width - block.x) * anchor.x,
                          rect.y + rect.height - (rect.height - block.y) * (1.0f - anchor.y)};
    const std::uint8_t smoothing = TextSmoothing(pixelSize / Font::RasterSize);
    TextLayout::Layout(_font, text, style, block, [&](const Glyph& glyph, Vector2 pen, float scale) {
        const float x0 = topLeft.x + pen.x + glyph.left * scale;
        const float x1 = topLeft.x + pen.x + glyph.right * scale;
        const float y0 = topLeft.y + pen.y + glyph.bottom * scale;
        const float y1 = topLeft.y + pen.y + glyph.top * scale;
        const Vector2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        Quad(p, glyph.region, color, 255, smoothing);
    });
}

// A type's answer cannot change while the program runs, so entries stay for good. Types are
// compared by address; a second type_info object for one type would only cost another entry.
FrameBuilder::Widget FrameBuilder::WidgetOf(const engine::Component& component) {
    // Casting every component of every panel each frame is slow; a scene has few component types.
    const std::type_info* type = &typeid(component);
    for (const auto& [known, widget] : _widgets) {
        if (known == type) {
            return widget;
        }
    }
    Widget widget = Widget::None;
    if (const auto* graphic = dynamic_cast<const engine::Graphic*>(&component)) {
        // Plain is a graphic that is neither image nor text; DrawCanvas draws nothing for it.
        widget = dynamic_cast<const engine::Image*>(graphic) != nullptr  ? Widget::Image
                 : dynamic_cast<const engine::Text*>(graphic) != nullptr ? Widget::Text
                                                                         : Widget::Plain;
    }
    _widgets.emplace_back(type, widget);
    return widget;
}

void FrameBuilder::DrawCanvas(const engine::Canvas& canvas) {
    const float scale = canvas.ScaleFactor();
    canvas.VisitInDrawOrder([&](engine::SceneObject& object, const engine::Rect& rect) {
        for (const auto& component : object.Components()) {
            const Widget widget = WidgetOf(*component);
            if (widget == Widget::None || !component->IsActiveAndEnabled()) {
                continue;
            }
            // WidgetOf has found a Graphic by dynamic_cast for each kind but None, so the static
            // casts here and below hold.
            const auto& graphic = static_cast<const engine::Graphic&>(*component);
            const Color color = engine::DrawnColor(graphic);
            if (widget == Widget::Image) {
                const auto* image = static_cast<const engine::Image*>(&graphic);
                engine::Rect r = rect;
                // The size checks keep the divisions by height and aspect meaningful; an empty
                // rectangle is passed on as it is.
                if (image->preserveAspect && image->sprite && r.width > 0.0f && r.height > 0.0f) {
                    const float aspect = static_cast<float>(image->sprite->Width()) /
                                         static_cast<float>(image->sprite->Height());
                    // A rectangle wider than the picture is narrowed and centred, any other is
                    // lowered. A square sprite in 200 by 100 becomes 100 wide and moves 50 to the
                    // right.
                    if (r.width / r.height > aspect) {
                        const float w = r.height * aspect;
                        r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
                    } else {
                        const float h = r.width / aspect;
                        r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
                    }
                }
                const Vector2 p[4] = {
                    {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
                // An image without a sprite becomes a solid rectangle of its colour, since
                // RegionOf answers null with the white place.
                Quad(p, RegionOf(image->sprite.get()), Bytes(color));
            } else if (widget == Widget::Text) {
                const auto* text = static_cast<const engine::Text*>(&graphic);
                // Only the font size is multiplied by the canvas scale; the rectangle is used as
                // it comes.
                DrawScreenText(text->text, rect, static_cast<float>(text->fontSize) * scale,
                               text->lineSpacing, engine::TextAnchorPoint(text->alignment), Bytes(color));
            }
        }
    });
}

void FrameBuilder::DrawLabels(engine::Engine& engine) {
    const engine::Screen& screen = engine.GetScreen();
    for (const engine::ImmediateGui* gui : engine::ImmediateGui::Enabled(engine)) {
        if (gui->IsDestroyed()) {
            continue;
        }
        for (const engine::GuiLabel& label : gui->Labels()) {
            const engine::Rect r = engine::ImmediateGui::ToScreenRect(label.rect, screen);
            // The anchor (0, 1) starts the text at the rectangle's top left corner. Label sizes
            // are used directly as screen pixels, with no canvas scale.
            DrawScreenText(label.text, r, static_cast<float>(label.fontSize), 1.0f, {0.0f, 1.0f},
                           Bytes(label.color));
        }
    }
}

} // namespace tarvelle::platform
