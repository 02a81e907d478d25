// Round sprites drawn as points must cover the pixels their quads cover, with the same colours:
// the same scene is drawn with the picture marked round (one point) and not (a quad) and the
// pixels are compared.
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarvelle::platform {
namespace {

using namespace engine;

// A 16-pixel picture whose halves and corner differ, so a picture laid the wrong way shows.
std::shared_ptr<Texture> Marked() {
    auto texture = std::make_shared<Texture>(16, 16, Color32{255, 255, 255, 255});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const auto r = static_cast<std::uint8_t>(x < 8 ? 230 : 40);
            const auto g = static_cast<std::uint8_t>(y < 8 ? 200 : 60);
            const auto b = static_cast<std::uint8_t>(x + y < 6 ? 255 : 20);
            texture->SetPixel(x, y, {r, g, b, 255});
        }
    }
    return texture;
}

struct Case {
    const char* name;
    Vector2 at; // world units; the screen is 4 units high
    float scale;
    bool flipX;
};

std::vector<std::uint8_t> Draw(const Case& c, bool round) {
    WindowOptions options;
    options.width = 320;
    options.height = 200;
    options.hidden = true;
    options.vsync = false;
    SdlWindow window(options);
    Engine engine;
    window.UpdateScreen(engine);
    GlRenderer renderer(RenderAssets::DefaultFontFile(Resources::FindPackagedRoot()));
    engine.SetRenderer(&renderer);
    SceneObject& eye = engine.CreateObject("Camera");
    eye.SetPosition({0.0f, 0.0f, -10.0f});
    auto& camera = eye.AddComponent<Camera>();
    camera.orthographicSize = 2.0f;
    camera.backgroundColor = Color{0.0f, 0.0f, 0.3f, 1.0f};
    auto sprite = std::make_shared<Sprite>("Marked", Marked(), 16.0f);
    sprite->SetRound(round);
    SceneObject& object = engine.CreateObject("Unit");
    object.SetPosition(Vector3(c.at));
    object.SetLocalScale({c.scale, c.scale, 1.0f});
    auto& drawn = object.AddComponent<SpriteRenderer>();
    drawn.sprite = sprite;
    drawn.flipX = c.flipX;
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(renderer.LastFrame().points, round && c.name != std::string("off the edge") ? 1u : 0u);
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    renderer.ReadPixels(pixels, width, height);
    return pixels;
}

TEST(GlRendererPointsTest, ARoundSpriteDrawnAsAPointCoversThePixelsOfItsQuad) {
    if (!SdlWindow::DisplayAvailable()) {
        GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
    }
    // 50 pixels a unit: sides of 25 and 18.3 pixels, centres on and between pixels.
    const Case cases[] = {{"whole pixels", {0.0f, 0.0f}, 0.5f, false},
                          {"between pixels", {0.317f, -0.421f}, 0.366f, false},
                          {"mirrored", {-1.13f, 0.77f}, 0.366f, true},
                          {"off the edge", {3.25f, 0.5f}, 0.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> quad = Draw(c, false);
        const std::vector<std::uint8_t> point = Draw(c, true);
        ASSERT_EQ(quad.size(), point.size());
        // The same pixels covered; a texel read at a point's coordinates may round one step apart.
        std::size_t uncovered = 0;
        std::size_t lit = 0;
        int largest = 0;
        for (std::size_t i = 0; i < quad.size(); i += 4) {
            const bool inQuad = quad[i] != 0 || quad[i + 1] != 0;
            const bool inPoint = point[i] != 0 || point[i + 1] != 0;
            uncovered += inQuad != inPoint ? 1 : 0;
            lit += inQuad ? 1 : 0;
            for (std::size_t k = 0; k < 3; ++k) {
                largest = std::max(largest, std::abs(int{quad[i + k]} - int{point[i + k]}));
            }
        }
        EXPECT_GT(lit, 100u) << "the sprite is on the screen";
        EXPECT_EQ(uncovered, 0u);
        EXPECT_LE(largest, 2) << "the picture is laid as in the quad";
    }
}

} // namespace
} // namespace tarvelle::platform
