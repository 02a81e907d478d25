// Draws the engine's frames with OpenGL ES 2.0 (and so WebGL 1): one shader, one atlas texture,
// one vertex stream drawn in as few calls as the quads need. Needs a current GL context from
// construction to destruction.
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
};

class GlRenderer final : public engine::FrameRenderer {
public:
    explicit GlRenderer(const std::filesystem::path& fontFile);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Render(engine::Engine& engine) override;

    [[nodiscard]] const FrameStats& LastFrame() const { return _stats; }
    [[nodiscard]] RenderAssets& Assets() { return _assets; }
    [[nodiscard]] const FrameBuilder& Builder() const { return _builder; }

    // The pixels drawn so far in this frame (call before the buffers are swapped): RGBA rows from
    // the top, the screen's size.
    void ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Writes them as a PNG; false (and an error logged) when the file cannot be written.
    bool WritePng(const std::filesystem::path& file) const;

private:
    // Made before the assets, which write their images into it as they place them.
    AtlasTexture _atlasTexture;
    RenderAssets _assets;
    FrameBuilder _builder;
    FrameStats _stats;
    unsigned _program = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    std::size_t _vertexCapacity = 0; // bytes
    int _screenUniform = -1;
    int _atlasUniform = -1;
    int _width = 0;
    int _height = 0;
};

} // namespace tarvelle::platform
