#include "platform/gl/GlRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/gl/SystemLibraryAllocations.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stb_image_write.h>
#include <stdexcept>
#include <string>

namespace tarvelle::platform {

namespace {

// GLSL ES 1.00, the language of WebGL 1.
constexpr const char* VertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec2 a_maskUv;
attribute vec4 a_color;
attribute vec4 a_params;
uniform vec2 u_screen;
varying vec2 v_uv;
varying vec2 v_maskUv;
varying vec4 v_color;
varying vec3 v_params;
void main() {
    v_uv = a_uv;
    v_maskUv = a_maskUv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_params = a_params.xyz;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// params: x is 1 for glyph distances, y the mask cutoff, z twice the glyph edge's half-width.
// The unmasked read the atlas's white block, whose alpha passes any cutoff.
constexpr const char* FragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_atlas;
varying vec2 v_uv;
varying vec2 v_maskUv;
varying vec4 v_color;
varying vec3 v_params;
void main() {
    vec4 texel = texture2D(u_atlas, v_uv);
    float halfWidth = max(v_params.z * 0.5, 0.002);
    float edge = smoothstep(0.5 - halfWidth, 0.5 + halfWidth, texel.a);
    vec4 base = mix(texel, vec4(edge), v_params.x);
    float maskAlpha = texture2D(u_atlas, v_maskUv).a;
    float inside = smoothstep(v_params.y, v_params.y + 0.1, maskAlpha);
    gl_FragColor = base * v_color * inside;
}
)";

enum Attribute : GLuint { Position = 0, Uv = 1, MaskUv = 2, ColorAttribute = 3, Params = 4 };

GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("The renderer's shader does not compile: ") + log);
    }
    return shader;
}

void Attributes(std::size_t firstVertex) {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const auto at = [&](std::size_t offset) {
        return reinterpret_cast<const void*>(firstVertex * sizeof(Vertex) +
                                             offset); // NOLINT: GL buffer offsets
    };
    glVertexAttribPointer(Position, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    glVertexAttribPointer(Uv, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, at(offsetof(Vertex, u)));
    glVertexAttribPointer(MaskUv, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, at(offsetof(Vertex, maskU)));
    glVertexAttribPointer(ColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, color)));
    glVertexAttribPointer(Params, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, text)));
}

} // namespace

GlRenderer::GlRenderer(const std::filesystem::path& fontFile)
    : _atlasTexture(RenderAssets::AtlasSide),
      _assets(fontFile, RenderAssets::AtlasSide,
              [this](const AtlasBlock& block) { _atlasTexture.Upload(block); }),
      _builder(_assets.Atlas(), _assets.GetFont()) {
    const SystemLibraryAllocations driver; // shader compilers keep what they build
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShader);
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glBindAttribLocation(_program, Position, "a_position");
    glBindAttribLocation(_program, Uv, "a_uv");
    glBindAttribLocation(_program, MaskUv, "a_maskUv");
    glBindAttribLocation(_program, ColorAttribute, "a_color");
    glBindAttribLocation(_program, Params, "a_params");
    glLinkProgram(_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(_program, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("The renderer's shaders do not link: ") + log);
    }
    _screenUniform = glGetUniformLocation(_program, "u_screen");
    _atlasUniform = glGetUniformLocation(_program, "u_atlas");

    // Every quad is two triangles over its four corners; one index list serves every batch.
    std::vector<GLushort> indices(FrameBuilder::QuadsPerBatch * 6);
    for (std::size_t q = 0; q < FrameBuilder::QuadsPerBatch; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {base,
                                  static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 3),
                                  base};
        std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &_vertexBuffer);
}

GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteProgram(_program);
}

bool GlRenderer::SameAsLastDrawn() {
    const auto vertices = _builder.Vertices();
    const engine::Color clear = _builder.ClearColor();
    const engine::Vector2 screen = _builder.ScreenSize();
    const bool same = vertices.size() == _lastDrawn.size() && clear.r == _lastClear.r && clear.g == _lastClear.g &&
                      clear.b == _lastClear.b && screen.x == _lastScreen.x && screen.y == _lastScreen.y &&
                      (vertices.empty() ||
                       std::memcmp(vertices.data(), _lastDrawn.data(), vertices.size_bytes()) == 0);
    if (!same) {
        // Grows to the busiest frame once; a steady picture copies into the same storage.
        _lastDrawn.assign(vertices.begin(), vertices.end());
        _lastClear = clear;
        _lastScreen = screen;
    }
    return same;
}

void GlRenderer::Render(engine::Engine& engine) {
    const engine::Screen& screen = engine.GetScreen();
    _width = screen.width;
    _height = screen.height;
    _assets.Atlas().BeginFrame();
    _builder.Build(engine);
    // New pixels in the atlas may show under unchanged vertices.
    const bool atlasChanged = _atlasTexture.Uploads() != _uploadsAtLastDraw;
    const bool same = _drawOnlyChanges && SameAsLastDrawn();
    const bool changed = !same || atlasChanged;
    if (!changed && !_drawRequested) {
        _stats.drawn = false;
        _stats.changed = false;
        _stats.drawCalls = 0;
        return;
    }
    _drawRequested = false;
    _uploadsAtLastDraw = _atlasTexture.Uploads();
    ++_framesDrawn;

    glViewport(0, 0, std::max(_width, 1), std::max(_height, 1));
    const engine::Color clear = _builder.ClearColor();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    _stats = {};
    _stats.drawn = true;
    _stats.changed = changed;
    _stats.quads = _builder.QuadCount();
    const auto vertices = _builder.Vertices();
    if (vertices.empty()) {
        return;
    }
    glUseProgram(_program);
    const engine::Vector2 size = _builder.ScreenSize();
    glUniform2f(_screenUniform, size.x, size.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture.Id());
    glUniform1i(_atlasUniform, 0);

    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const std::size_t bytes = vertices.size_bytes();
    if (bytes > _vertexCapacity) {
        _vertexCapacity = std::max(bytes, _vertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    for (GLuint a = Position; a <= Params; ++a) {
        glEnableVertexAttribArray(a);
    }
    const std::size_t quads = _builder.QuadCount();
    for (std::size_t first = 0; first < quads; first += FrameBuilder::QuadsPerBatch) {
        const std::size_t count = std::min(FrameBuilder::QuadsPerBatch, quads - first);
        Attributes(first * 4);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++_stats.drawCalls;
    }
}

void GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = std::max(_width, 1);
    height = std::max(_height, 1);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads from the bottom row; images start at the top.
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy_n(a, row, swap.data());
        std::copy_n(b, row, a);
        std::copy_n(swap.data(), row, b);
    }
}

bool GlRenderer::WritePng(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    ReadPixels(rgba, width, height);
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255; // the window has no transparency
    }
    if (stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        engine::Log::Error("The screenshot '" + file.string() + "' could not be written.");
        return false;
    }
    return true;
}

} // namespace tarvelle::platform
