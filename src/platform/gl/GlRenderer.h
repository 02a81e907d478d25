// Draws the engine's frames with OpenGL ES 2.0 (and so WebGL 1): one atlas texture, one shader for
// quads and one for points, one vertex buffer drawn in as few calls as the runs of each need.
// Needs a current GL context from construction to destruction.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/FrameRenderer.h"
#include "platform/gl/AtlasTexture.h"
#include "platform/gl/FrameBuilder.h"
#include "platform/gl/RenderAssets.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tarvelle::platform {

struct FrameStats {
    int drawCalls = 0;
    std::size_t quads = 0;
    std::size_t points = 0;
    // False when the frame's picture was the one already on screen, so nothing was drawn.
    bool drawn = false;
    // Whether the picture differs from the last one drawn (a frame drawn on request may not).
    bool changed = false;
};

class GlRenderer final : public engine::FrameRenderer {
public:
    explicit GlRenderer(const std::filesystem::path& fontFile);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(engine::Engine& engine) override;

    [[nodiscard]] const FrameStats& LastFrame() const { return _stats; }
    // Frames that drew a picture, since the renderer was made.
    [[nodiscard]] long long FramesDrawn() const { return _framesDrawn; }
    // On: a frame whose picture is the one drawn last draws nothing (the window keeps showing
    // it, so the buffers need no swap). Off (the default), every frame draws.
    void SetDrawOnlyChanges(bool on) { _drawOnlyChanges = on; }
    // The next frame draws even when its picture is the last one: the window's contents were
    // lost, or its pixels are to be read.
    void RequestDraw() { _drawRequested = true; }
    [[nodiscard]] RenderAssets& Assets() { return _assets; }
    [[nodiscard]] const FrameBuilder& Builder() const { return _builder; }

    // The pixels drawn so far in this frame (call before the buffers are swapped): RGBA rows from
    // the top, the screen's size.
    void ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Writes them as a PNG; false (and an error logged) when the file cannot be written.
    bool WritePng(const std::filesystem::path& file) const;

private:
    // Whether the frame just built shows what the last drawn one showed; keeps it for the next.
    bool SameAsLastDrawn();

    // Made before the assets, which write their images into it as they place them.
    AtlasTexture _atlasTexture;
    RenderAssets _assets;
    FrameBuilder _builder;
    FrameStats _stats;
    unsigned _program = 0;
    unsigned _pointProgram = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::size_t _vertexCapacity = 0; // bytes
    int _screenUniform = -1;
    int _pointScreenUniform = -1;
    int _width = 0;
    int _height = 0;
    std::vector<Vertex> _lastDrawn;
    std::vector<PointVertex> _lastPoints;
    std::vector<DrawRun> _lastRuns;
    engine::Color _lastClear;
    engine::Vector2 _lastScreen;
    bool _drawOnlyChanges = false;
    bool _drawRequested = true;
    long long _framesDrawn = 0;
    // The atlas's uploads when the last picture was drawn: new pixels may show under unchanged
    // vertices.
    unsigned long long _uploadsAtLastDraw = 0;
};

} // namespace tarvelle::platform
