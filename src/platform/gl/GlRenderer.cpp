/*
 * Draws a frame's quads and points with two GLES2 programs that share one atlas texture, one
 * vertex buffer and one fixed index list. Render lets the builder fill its streams, then compares
 * them and the atlas's upload count with the last drawn frame. When only changes are to be drawn,
 * nothing differs and no draw was requested, it returns before touching the screen. Otherwise it
 * uploads the quads' corners followed by the points and walks the runs in draw order, changing
 * program where the kind changes. ReadPixels and WritePng take their size from the latest Render,
 * so they belong after it. The GL context has to be current throughout, from construction to
 * destruction.
 */
#include "platform/gl/GlRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/gl/SystemLibraryAllocations.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <stb_image_write.h>
#include <stdexcept>
#include <string>
#include <utility>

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

// A point: the square of its side around its centre, the picture laid in it by the atlas
// coordinates of three corners (gl_PointCoord runs from the upper left corner). The quad shader
// with neither glyph nor mask comes to the same texel times colour.
constexpr const char* PointVertexShader = R"(
attribute vec3 a_point;
attribute vec4 a_uvLow;
attribute vec2 a_uvUp;
attribute vec4 a_color;
uniform vec2 u_screen;
varying vec2 v_origin;
varying vec4 v_axes;
varying vec4 v_color;
void main() {
    v_origin = a_uvLow.xy;
    v_axes = vec4(a_uvLow.zw - a_uvLow.xy, a_uvUp - a_uvLow.xy);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    gl_PointSize = a_point.z;
    gl_Position = vec4(a_point.xy / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// gl_PointCoord.y grows downwards while v_axes.zw points up, hence 1.0 - y. At the point's upper
// left, (0, 0), uv is the origin plus the whole up axis, which is a_uvUp; at its lower right, (1,
// 1), it is the origin plus the right axis, a_uvLow.zw.
constexpr const char* PointFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_atlas;
varying vec2 v_origin;
varying vec4 v_axes;
varying vec4 v_color;
void main() {
    vec2 uv = v_origin + v_axes.xy * gl_PointCoord.x + v_axes.zw * (1.0 - gl_PointCoord.y);
    gl_FragColor = texture2D(u_atlas, uv) * v_color;
}
)";

// Render enables these locations with a loop from Position to Params, so they must stay
// consecutive with those two at the ends.
enum Attribute : GLuint { Position = 0, Uv = 1, MaskUv = 2, ColorAttribute = 3, Params = 4 };
// Locations 0 to 3 are shared with the quads' attributes, so changing between the programs only
// has to turn Params on or off.
enum PointAttribute : GLuint { PointPlace = 0, PointUvLow = 1, PointUvUp = 2, PointColor = 3 };

// The caller owns the returned shader. A failed compile deletes it before throwing, with at most
// 1023 characters of the driver's log in the message.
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

GLuint Link(const char* vertexSource, const char* fragmentSource,
            std::initializer_list<std::pair<GLuint, const char*>> attributes) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Bound locations take effect at the next link, so this has to come before glLinkProgram.
    for (const auto& [location, name] : attributes) {
        glBindAttribLocation(program, location, name);
    }
    glLinkProgram(program);
    // Shaders attached to a program are only marked for deletion here; GL frees them together with
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("The renderer's shaders do not link: ") + log);
    }
    return program;
}

// The offset is in bytes from the start of the bound array buffer to the run's first point, which
// lets glDrawArrays start at 0.
void PointAttributes(std::size_t offset) {
    const auto stride = static_cast<GLsizei>(sizeof(PointVertex));
    const auto at = [&](std::size_t field) {
        return reinterpret_cast<const void*>(offset + field); // NOLINT: GL buffer offsets
    };
    glVertexAttribPointer(PointPlace, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PointVertex, x)));
    // Four shorts starting at u take in u, v, uRight and vRight, so these fields must stay
    // adjacent and in this order. Normalizing maps 65535 to 1.0.
    glVertexAttribPointer(PointUvLow, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride, at(offsetof(PointVertex, u)));
    glVertexAttribPointer(PointUvUp, 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, at(offsetof(PointVertex, uUp)));
    glVertexAttribPointer(PointColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PointVertex, color)));
}

// GLES2 has no base vertex for indexed draws, so a batch is reached by moving the attribute
// pointers while its indices start again at 0. Quad 16384, for example, begins at vertex 65536,
// byte 1,572,864.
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
    // The four bytes from text onwards arrive as 0 to 1, so a text value of 255 selects the glyph
    // branch fully. The shader ignores the fourth.
    glVertexAttribPointer(Params, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, text)));
}

} // namespace

// The upload callback writes to _atlasTexture, so that member has to exist before _assets can call
// it. The builder keeps references to the atlas and font in _assets and therefore has to be
// constructed after them.
GlRenderer::GlRenderer(const std::filesystem::path& fontFile)
    : _atlasTexture(RenderAssets::AtlasSide),
      _assets(fontFile, RenderAssets::AtlasSide,
              [this](const AtlasBlock& block) { _atlasTexture.Upload(block); }),
      _builder(_assets.Atlas(), _assets.GetFont()) {
    const SystemLibraryAllocations driver; // shader compilers keep what they build
    _program = Link(VertexShader, FragmentShader,
                    {{Position, "a_position"},
                     {Uv, "a_uv"},
                     {MaskUv, "a_maskUv"},
                     {ColorAttribute, "a_color"},
                     {Params, "a_params"}});
    _pointProgram = Link(
        PointVertexShader, PointFragmentShader,
        {{PointPlace, "a_point"}, {PointUvLow, "a_uvLow"}, {PointUvUp, "a_uvUp"}, {PointColor, "a_color"}});
    _screenUniform = glGetUniformLocation(_program, "u_screen");
    _pointScreenUniform = glGetUniformLocation(_pointProgram, "u_screen");
    // glUniform1i acts on the current program, so each program is made current in turn. Sampler
    // value 0 matches the GL_TEXTURE0 unit that Render binds the atlas to.
    glUseProgram(_program);
    glUniform1i(glGetUniformLocation(_program, "u_atlas"), 0);
    glUseProgram(_pointProgram);
    glUniform1i(glGetUniformLocation(_pointProgram, "u_atlas"), 0);
    glUseProgram(0);
    // Points as large as the GPU draws them; the builder draws larger squares as quads.
    GLfloat pointSizes[2] = {1.0f, 1.0f};
    // GL writes the smallest size and then the largest, so element 1 is the limit.
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    _builder.SetLargestPoint(pointSizes[1]);

    // Every quad is two triangles over its four corners; one index list serves every batch.
    std::vector<GLushort> indices(FrameBuilder::QuadsPerBatch * 6);
    for (std::size_t q = 0; q < FrameBuilder::QuadsPerBatch; ++q) {
        // The last quad has base 16383 * 4 = 65532 and its fourth corner is 65535, the highest
        // 16-bit index. A larger QuadsPerBatch would wrap here.
        const auto base = static_cast<GLushort>(q * 4);
        // The triangles share the diagonal between corners 0 and 2: quad 1 gives 4, 5, 6 and 6, 7,
        // 4.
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
    glDeleteProgram(_pointProgram);
}

// Compares and stores in one step: a difference replaces the remembered frame, so a second call
// for the same build returns true. After false, the caller must draw, or the remembered frame no
// longer matches the screen.
bool GlRenderer::SameAsLastDrawn() {
    const auto vertices = _builder.Vertices();
    const auto points = _builder.Points();
    const auto runs = _builder.Runs();
    const engine::Color clear = _builder.ClearColor();
    const engine::Vector2 screen = _builder.ScreenSize();
    // Comparing bytes works because neither vertex type has padding. Values such as 0.0 and -0.0
    // count as different, which costs only a redraw.
    auto equal = [](auto now, const auto& last) {
        return now.size() == last.size() &&
               (now.empty() || std::memcmp(now.data(), last.data(), now.size_bytes()) == 0);
    };
    // The clear colour's alpha is left out because Render clears with alpha 1. Runs are compared
    // by field, since DrawRun has padding after kind whose bytes mean nothing.
    const bool same = clear.r == _lastClear.r && clear.g == _lastClear.g && clear.b == _lastClear.b &&
                      screen.x == _lastScreen.x && screen.y == _lastScreen.y && equal(vertices, _lastDrawn) &&
                      equal(points, _lastPoints) &&
                      std::equal(runs.begin(), runs.end(), _lastRuns.begin(), _lastRuns.end(),
                                 [](const DrawRun& x, const DrawRun& y) {
                                     return x.kind == y.kind && x.first == y.first && x.count == y.count;
                                 });
    if (!same) {
        // Grows to the busiest frame once; a steady picture copies into the same storage.
        _lastDrawn.assign(vertices.begin(), vertices.end());
        _lastPoints.assign(points.begin(), points.end());
        _lastRuns.assign(runs.begin(), runs.end());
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
    // Building comes before the upload count is read, so atlas blocks uploaded meanwhile count as
    // a change in this same frame.
    _builder.Build(engine);
    // New pixels in the atlas may show under unchanged vertices.
    const bool atlasChanged = _atlasTexture.Uploads() != _uploadsAtLastDraw;
    // With _drawOnlyChanges off, the comparison and its copying are skipped and the frame counts
    // as changed.
    const bool same = _drawOnlyChanges && SameAsLastDrawn();
    const bool changed = !same || atlasChanged;
    if (!changed && !_drawRequested) {
        // The quad and point counts keep the figures of the last drawn frame; only these three are
        // updated.
        _stats.drawn = false;
        _stats.changed = false;
        _stats.drawCalls = 0;
        return;
    }
    // A request is good for one draw. If nothing else changed, that frame is reported as drawn but
    // not changed.
    _drawRequested = false;
    _uploadsAtLastDraw = _atlasTexture.Uploads();
    ++_framesDrawn;

    glViewport(0, 0, std::max(_width, 1), std::max(_height, 1));
    const engine::Color clear = _builder.ClearColor();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Draw order alone decides what covers what, and mirrored quads, whose winding is reversed,
    // must still show.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The vertex shaders have already multiplied colour by alpha, so the source factor is one.
    // White at alpha 0.5 over a grey of 0.2 gives 0.5 + 0.2 * 0.5 = 0.6.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    _stats = {};
    _stats.drawn = true;
    _stats.changed = changed;
    _stats.quads = _builder.QuadCount();
    _stats.points = _builder.PointCount();
    const auto vertices = _builder.Vertices();
    const auto points = _builder.Points();
    // An empty scene still shows its clear colour, with no draw calls counted.
    if (vertices.empty() && points.empty()) {
        return;
    }
    const engine::Vector2 size = _builder.ScreenSize();
    // Uniforms belong to a program, so both need the screen size. The quad program comes last
    // because the run loop starts with it current.
    glUseProgram(_pointProgram);
    glUniform2f(_pointScreenUniform, size.x, size.y);
    glUseProgram(_program);
    glUniform2f(_screenUniform, size.x, size.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlasTexture.Id());

    // The quads' corners, then the points, in one buffer.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    const std::size_t quadBytes = vertices.size_bytes();
    const std::size_t bytes = quadBytes + points.size_bytes();
    // Capacity is in bytes and at least doubles, so a slowly growing scene seldom reallocates. The
    // new storage is empty, which is fine as both parts are uploaded in full below.
    if (bytes > _vertexCapacity) {
        _vertexCapacity = std::max(bytes, _vertexCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (!vertices.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadBytes), vertices.data());
    }
    if (!points.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(quadBytes),
                        static_cast<GLsizeiptr>(points.size_bytes()), points.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    // Enabled again for each drawn frame, since one that ended with points leaves Params off.
    for (GLuint a = Position; a <= Params; ++a) {
        glEnableVertexAttribArray(a);
    }
    // Must agree with the current program and the state of the Params array; each switch below
    // changes all three together.
    bool drawingQuads = true;
    for (const DrawRun& run : _builder.Runs()) {
        if (run.kind == DrawRun::Kind::Points) {
            if (drawingQuads) {
                glUseProgram(_pointProgram);
                glDisableVertexAttribArray(Params); // the point shader reads four attributes
                drawingQuads = false;
            }
            // Both kinds use the same locations, so the pointers are set again for each run. After
            // 10 quads (960 bytes), a run starting at point 2 begins at byte 960 + 2 * 28 = 1016.
            PointAttributes(quadBytes + run.first * sizeof(PointVertex));
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(run.count));
            ++_stats.drawCalls;
            continue;
        }
        if (!drawingQuads) {
            glUseProgram(_program);
            glEnableVertexAttribArray(Params);
            drawingQuads = true;
        }
        const std::size_t end = std::size_t{run.first} + run.count;
        // A run of 20,000 quads starting at quad 100 becomes two calls: 16,384 quads from 100,
        // then 3,616 from 16,484.
        for (std::size_t first = run.first; first < end; first += FrameBuilder::QuadsPerBatch) {
            const std::size_t count = std::min(FrameBuilder::QuadsPerBatch, end - first);
            Attributes(first * 4);
            // With an index buffer bound, the null pointer means byte offset 0: each batch uses
            // the front of the shared list.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
            ++_stats.drawCalls;
        }
    }
}

// Reads whatever the bound framebuffer holds at the time, at the size of the latest Render, and
// resizes the caller's buffer to fit.
void GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = std::max(_width, 1);
    height = std::max(_height, 1);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    // Rows must follow each other without gaps, as the row offsets below assume. The setting stays
    // on the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL reads from the bottom row; images start at the top.
    std::vector<std::uint8_t> swap(row);
    // Rows are exchanged in pairs from the outside in. With a height of 5, rows 0 and 4 and rows 1
    // and 3 swap, and row 2 stays.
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
    // stb returns 0 on failure, which is logged and reported as false rather than thrown. The last
    // argument is the row length in bytes.
    if (stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        engine::Log::Error("The screenshot '" + file.string() + "' could not be written.");
        return false;
    }
    return true;
}

} // namespace tarvelle::platform
