// Turns the engine's render data into textured quads and points in screen pixels, in draw
// order: world renderers through the main camera (by sorting order, then farther first, then
// creation order), then the user-interface canvases, then the immediate-mode labels.
// Everything reads the one atlas, so the GPU draws the stream in as few calls as its 16-bit
// indices and the changes between quads and points allow. A particle, and a sprite whose picture
// is round, is one point of its side in pixels instead of a quad's four corners (a quarter of the
// vertices and half the triangles), as long as its centre is on the screen (a point whose centre is
// off it is not drawn at all) and it is no larger than the GPU's largest point. Building a frame
// allocates nothing once the buffers have grown to the scene.
//
// Sprite masks clip in the shader: a masked quad is cut to the rectangle of each mask it
// overlaps, and each of its corners carries where it falls on the mask's image, whose alpha the
// shader tests against the mask's cutoff.
#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Renderer.h"
#include "platform/gl/Font.h"
#include "platform/gl/TextLayout.h"
#include "platform/gl/TextureAtlas.h"

#include <cstdint>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tarvelle::engine {
class Camera;
class Canvas;
class Component;
class Engine;
class Graphic;
class LineRenderer;
class ParticleSystem;
class Sprite;
class SpriteMask;
class SpriteRenderer;
class TextMesh;
} // namespace tarvelle::engine

namespace tarvelle::platform {

// One corner of a quad, as the shader reads it.
struct Vertex {
    float x = 0.0f; // screen pixels from the lower left corner
    float y = 0.0f;
    std::uint16_t u = 0; // atlas coordinates, 0 to 65535
    std::uint16_t v = 0;
    std::uint16_t maskU = 0; // where the corner falls on its mask's image (the white block if unmasked)
    std::uint16_t maskV = 0;
    engine::Color32 color;
    std::uint8_t text = 0;      // 255: the texel is a glyph distance, not a colour
    std::uint8_t cutoff = 0;    // mask alpha cutoff
    std::uint8_t smoothing = 0; // half the width of a glyph's edge in distance values, over 0.5
    std::uint8_t unused = 0;
};
static_assert(sizeof(Vertex) == 24, "the shader's attribute layout expects 24-byte vertices");

// A square drawn as one point: its centre and side, and where three of its corners fall on the
// atlas (the picture may lie turned by quarters or mirrored in the square).
struct PointVertex {
    float x = 0.0f; // screen pixels from the lower left corner
    float y = 0.0f;
    float size = 0.0f;   // side in pixels
    std::uint16_t u = 0; // the lower left corner on the screen
    std::uint16_t v = 0;
    std::uint16_t uRight = 0; // the lower right corner
    std::uint16_t vRight = 0;
    std::uint16_t uUp = 0; // the upper left corner
    std::uint16_t vUp = 0;
    engine::Color32 color;
};
static_assert(sizeof(PointVertex) == 28, "the point shader's attribute layout expects 28-byte points");

// A stretch of the draw order made of one kind of primitive: quads (counted in quads, from the
// first quad) or points.
struct DrawRun {
    enum class Kind : std::uint8_t { Quads, Points };
    Kind kind = Kind::Quads;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

class FrameBuilder {
public:
    // 16-bit indices reach 65,536 vertices: a draw call takes at most this many quads.
    static constexpr std::size_t QuadsPerBatch = 16384;
    // The image drawn for particles of systems without a sprite.
    static constexpr const char* DefaultParticleName = "Default-Particle";

    // Atlas coordinates as a vertex holds them.
    struct CornerUv {
        std::uint16_t u = 0;
        std::uint16_t v = 0;
    };

    // A corner of a quad being cut by a mask: screen position, atlas and mask-image coordinates.
    struct ClipCorner {
        engine::Vector2 p;
        engine::Vector2 uv;
        engine::Vector2 st;
    };
    // A quad cut by the four sides of a rectangle has at most eight corners.
    static constexpr std::size_t MaxClipCorners = 12;

    // An object's local x, y plane in world space (or on the screen): origin and the images of the
    // unit axes.
    struct Frame2D {
        engine::Vector2 origin;
        engine::Vector2 x;
        engine::Vector2 y;
        [[nodiscard]] engine::Vector2 operator()(engine::Vector2 local) const {
            return origin + x * local.x + y * local.y;
        }
    };

    FrameBuilder(TextureAtlas& atlas, const Font& font);

    void Build(engine::Engine& engine);
    // The largest point the GPU draws, in pixels; 0 (the default) draws everything as quads.
    void SetLargestPoint(float pixels) { _largestPoint = pixels; }

    [[nodiscard]] std::span<const Vertex> Vertices() const { return _vertices; }
    [[nodiscard]] std::span<const PointVertex> Points() const { return _points; }
    // Quads and points in draw order.
    [[nodiscard]] std::span<const DrawRun> Runs() const { return _runs; }
    [[nodiscard]] std::size_t QuadCount() const { return _vertices.size() / 4; }
    [[nodiscard]] std::size_t PointCount() const { return _points.size(); }
    // The draw calls of the frame: one per run, and more for runs of quads longer than a batch.
    [[nodiscard]] std::size_t BatchCount() const;
    [[nodiscard]] engine::Color ClearColor() const { return _clearColor; }
    [[nodiscard]] engine::Vector2 ScreenSize() const { return _screen; }

private:
    struct Item {
        std::uint64_t key = 0;      // sorting order, then farther first, as one unsigned number
        std::uint32_t sequence = 0; // creation order, for ties
        std::uint32_t frame = 0;    // the renderer's frame in the world, in _frames
        engine::Renderer* renderer = nullptr;
    };
    // World point → (s, t) over a mask's image, 0 to 1 inside it.
    struct Mask {
        const engine::SpriteMask* mask = nullptr;
        AtlasRegion region;
        float m[6] = {};
        engine::Vector2 lo;
        engine::Vector2 hi;
        std::uint8_t cutoff = 0;
    };

    // What a component of a panel is for drawing: not a graphic, a graphic that draws nothing
    // here, an image or text.
    enum class Widget : std::uint8_t { None, Plain, Image, Text };
    [[nodiscard]] Widget WidgetOf(const engine::Component& component);
    void CollectWorld(engine::Engine& engine);
    void SortItems();
    void AddMask(const engine::SpriteMask& mask);
    // Whether drawing the renderer takes its frame in the world.
    [[nodiscard]] static bool NeedsFrame(const engine::Renderer& renderer);
    void DrawSprite(const engine::SpriteRenderer& sprite, const Frame2D& frame);
    void DrawLine(const engine::LineRenderer& line);
    void DrawParticles(const engine::ParticleSystem& system, const Frame2D& frame);
    void DrawTextMesh(const engine::TextMesh& text, const Frame2D& frame);
    void DrawCanvas(const engine::Canvas& canvas);
    void DrawLabels(engine::Engine& engine);
    void DrawScreenText(std::string_view text, const engine::Rect& rect, float pixelSize, float lineSpacing,
                        engine::Vector2 anchor, engine::Color32 color);

    // The sprite's place in the atlas; the last sprite's is remembered for the frame, as runs of
    // renderers draw the same picture.
    [[nodiscard]] AtlasRegion RegionOf(const engine::Sprite* sprite);
    // Color::ToColor32 of a renderer's colour; the last one is remembered, as neighbours share it.
    [[nodiscard]] engine::Color32 Bytes(const engine::Color& color);
    [[nodiscard]] engine::Vector2 ToScreen(engine::Vector2 world) const;
    // A world frame on the screen at its origin's place and with its axes' lengths, laid along the
    // screen's axes: upright, whatever turns the object or the camera.
    [[nodiscard]] Frame2D UprightFrame(const Frame2D& world) const;
    // Writes a quad given in screen pixels; corners counter-clockwise from the lower left.
    void Quad(const engine::Vector2 (&p)[4], const AtlasRegion& uv, engine::Color32 color,
              std::uint8_t text = 0, std::uint8_t smoothing = 0);
    void Quad(const engine::Vector2 (&p)[4], const engine::Vector2 (&uv)[4],
              const engine::Color32 (&colors)[4]);
    // A convex polygon in screen pixels with mask coordinates, as a fan of quads.
    void Polygon(std::span<const ClipCorner> corners, const Mask& mask, engine::Color32 color);
    void Write(engine::Vector2 p, engine::Vector2 uv, engine::Vector2 maskUv, engine::Color32 color,
               std::uint8_t text, std::uint8_t cutoff, std::uint8_t smoothing);
    // Counts the four corners just written as a quad of the draw order.
    void EndQuad();
    // Writes an upright square of the given side as a point, with the atlas coordinates at its lower
    // left, lower right and upper left corners on the screen; false (nothing written) when it must be
    // drawn as a quad.
    bool Point(engine::Vector2 centre, float side, CornerUv lowerLeft, CornerUv lowerRight, CornerUv upperLeft,
               engine::Color32 color);
    // A square quad (corners counter-clockwise from p[0], whose atlas coordinates are uv[0]) as a
    // point when it lies along the screen's axes.
    bool SquareAsPoint(const engine::Vector2 (&p)[4], const CornerUv (&uv)[4], engine::Color32 color);
    [[nodiscard]] bool OffScreen(const engine::Vector2 (&p)[4]) const;

    TextureAtlas& _atlas;
    const Font& _font;
    std::vector<Vertex> _vertices;
    std::vector<PointVertex> _points;
    std::vector<DrawRun> _runs;
    float _largestPoint = 0.0f;
    std::vector<Item> _items;
    std::vector<Frame2D> _frames;
    std::vector<Item> _sortScratch;
    std::vector<Mask> _masks;
    std::vector<engine::Canvas*> _canvases;
    std::vector<std::pair<const std::type_info*, Widget>> _widgets;
    engine::Color _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Vector2 _screen;
    bool _haveCamera = false;
    // World → screen: origin and the images of the unit axes.
    engine::Vector2 _origin;
    engine::Vector2 _axisX;
    engine::Vector2 _axisY;
    engine::Vector2 _whiteUv;
    std::uint16_t _whiteU = 0;
    std::uint16_t _whiteV = 0;
    const AtlasRegion* _defaultParticle = nullptr;
    // Remembered within a frame (see RegionOf and Bytes).
    const engine::Sprite* _lastSprite = nullptr;
    AtlasRegion _lastSpriteRegion;
    engine::Color _lastColor{0.0f, 0.0f, 0.0f, 0.0f};
    engine::Color32 _lastBytes{0, 0, 0, 0};
};

} // namespace tarvelle::platform
