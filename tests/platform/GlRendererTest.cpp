// Draws real frames in a hidden window (under Xvfb in CI) and reads the pixels back.
#include "platform/gl/GlRenderer.h"

#include "PlatformTestSupport.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TexturePainter.h"
#include "engine/UiSystem.h"
#include "platform/sdl/SdlWindow.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <stb_image.h>
#include <vector>

namespace tarvelle::platform {
namespace {

using namespace engine;

constexpr float Frame = 1.0f / 60.0f;

// Opens a real window for each test, so every test depends on a display. Open builds the scene,
// Draw renders one frame into pixels, and the helpers below read colours out of it.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here keeps the test body from running. TearDown still runs, and resetting the
        // empty pointers does nothing.
        if (!SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }
    void TearDown() override {
        // The renderer draws through the window's graphics context, so it goes first and the
        // window last. The engine holds only a plain pointer to the renderer and must not be
        // stepped between these lines.
        renderer.reset();
        engine.reset();
        window.reset();
    }

    void Open(int windowWidth, int windowHeight) {
        // Clears what an earlier call left, in the same order as TearDown. Assigning the new
        // window straight away would replace the old one while the old renderer still existed.
        renderer.reset();
        engine.reset();
        window.reset();
        WindowOptions options;
        options.width = windowWidth;
        options.height = windowHeight;
        options.hidden = true;
        // Frames need not wait for the display's refresh.
        options.vsync = false;
        window = std::make_unique<SdlWindow>(options);
        engine = std::make_unique<Engine>();
        // Gives the engine the size of the window, which the camera needs to place world points on
        // the screen.
        window->UpdateScreen(*engine);
        renderer = std::make_unique<GlRenderer>(RenderAssets::DefaultFontFile(Resources::FindPackagedRoot()));
        // The engine draws through this pointer on each Step but doesn't own it.
        engine->SetRenderer(renderer.get());
        SceneObject& eye = engine->CreateObject("Camera");
        eye.SetPosition({0.0f, 0.0f, -10.0f});
        camera = &eye.AddComponent<Camera>();
        // The view is 4 world units high: 45 pixels per unit in a window 180 high, 80 in one 320
        // high.
        camera->orthographicSize = 2.0f;
        camera->backgroundColor = Color{0.0f, 0.0f, 0.5f, 1.0f};
    }
    void Draw() {
        // Stepping the engine also draws the frame. ReadPixels then fills the pixels and sets
        // width and height, so PixelAt has nothing to read before the first Draw.
        engine->Step(Frame);
        renderer->ReadPixels(pixels, width, height);
    }
    // Screen pixels from the lower left corner.
    [[nodiscard]] Color32 PixelAt(Vector2 screen) const {
        // Points off the screen are moved to the nearest edge pixel, which keeps the index within
        // the buffer.
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        const int y = std::clamp(static_cast<int>(screen.y), 0, height - 1);
        // Rows are stored from the top, while screen y counts from the bottom. With a height of
        // 180, y = 0 is row 179. Each pixel takes four bytes.
        const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    [[nodiscard]] Color32 PixelAtWorld(Vector2 world) const {
        return PixelAt(camera->WorldToScreenPoint(Vector3(world)).XY());
    }
    // Leaves alpha out. The tolerance covers rounding, as with the background's blue: 0.5 × 255 =
    // 127.5 may be read as 127 or 128.
    static void ExpectColour(Color32 actual, Color32 expected, int tolerance = 3) {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
    }
    SpriteRenderer& AddSprite(Vector2 at, const std::shared_ptr<const Sprite>& sprite, Color color,
                              int order) {
        SceneObject& object = engine->CreateObject("Sprite");
        object.SetPosition(Vector3(at));
        auto& renderer2 = object.AddComponent<SpriteRenderer>();
        renderer2.sprite = sprite;
        renderer2.color = color;
        renderer2.sortingOrder = order;
        return renderer2;
    }

    // Declared first so that it is destroyed last, after the renderer and the engine.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlRenderer> renderer;
    Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(GlRendererTest, SpritesAndMaskedFillsShowWhereTheCameraPutsThemAtEitherAspect) {
    for (const auto& [w, h] : {std::pair{320, 180}, std::pair{180, 320}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Open(w, h);
        auto square = std::make_shared<Sprite>(
            "Square", std::make_shared<Texture>(8, 8, Color32{255, 255, 255, 255}), 8.0f);
        auto disc = std::make_shared<Sprite>("Disc", TexturePainter::Disc(128), 128.0f);
        AddSprite({0.6f, 0.9f}, square, Color{1.0f, 0.0f, 0.0f}, 0);
        // Same place, lower sorting order. If the order were ignored, yellow would show where red
        // is expected, since this one is made later.
        AddSprite({0.6f, 0.9f}, square, Color{1.0f, 1.0f, 0.0f}, -1); // under the red one
        SceneObject& node = engine->CreateObject("Node");
        node.SetPosition({-0.6f, -0.9f, 0.0f});
        node.AddComponent<SpriteMask>().sprite = disc;
        AddSprite({-0.6f, -0.9f}, square, Color{0.0f, 1.0f, 0.0f}, 1).maskInteraction =
            SpriteMaskInteraction::VisibleInsideMask;
        Draw();
        EXPECT_EQ(width, w);
        EXPECT_EQ(height, h);
        ExpectColour(PixelAtWorld({0.6f, 0.9f}), {255, 0, 0, 255});
        ExpectColour(PixelAtWorld({0.6f + 0.45f, 0.9f - 0.45f}), {255, 0, 0, 255});
        // The sprite ends 0.5 from its centre. In the tall window the view is only 2.25 units
        // wide, so x = 1.16 lies beyond its right edge at 1.125 and PixelAt takes the last column,
        // 179. The sprite's edge at 1.1 falls on column 178, so that pixel is still background.
        ExpectColour(PixelAtWorld({0.6f + 0.56f, 0.9f}), {0, 0, 128, 255}); // just outside the sprite
        ExpectColour(PixelAtWorld({-0.6f, -0.9f}), {0, 255, 0, 255});
        // 0.3 is within the disc's radius of 0.5. The next point is about 0.64 from the centre, so
        // it is inside the square but outside the disc.
        ExpectColour(PixelAtWorld({-0.6f + 0.3f, -0.9f}), {0, 255, 0, 255});
        // The fill's corner lies outside the mask's circle.
        ExpectColour(PixelAtWorld({-0.6f + 0.45f, -0.9f + 0.45f}), {0, 0, 128, 255});
        ExpectColour(PixelAt({1.0f, 1.0f}), {0, 0, 128, 255});
        // Sprites with different textures and a masked one share a single draw call.
        EXPECT_EQ(renderer->LastFrame().drawCalls, 1);
    }
}

TEST_F(GlRendererTest, TheTopmostOfStackedPanelsIsDrawnOnTopAndTakesTheClick) {
    Open(400, 300);
    SceneObject& system = engine->CreateObject("UI");
    auto& ui = system.AddComponent<UiSystem>();
    SceneObject& canvasObject = engine->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // With anchors and pivot at the lower left corner, the rectangle's numbers are screen pixels,
    // and the points tested below can be read off them.
    auto panel = [&](const char* name, Rect at, Color color) -> SceneObject& {
        SceneObject& object = engine->CreateObject(name, &canvasObject);
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {at.x, at.y};
        rect.sizeDelta = {at.width, at.height};
        object.AddComponent<Panel>().color = color;
        return object;
    };
    SceneObject& under = panel("Under", {50, 50, 200, 150}, Color{1.0f, 0.0f, 0.0f});
    auto& button = under.AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    SceneObject& over = panel("Over", {150, 100, 200, 150}, Color{0.0f, 1.0f, 0.0f});
    Draw();
    // Under covers 50 to 250 by 50 to 200, Over 150 to 350 by 100 to 250. They share 150 to 250 by
    // 100 to 200, which holds this point; the next lies in Under alone.
    const Vector2 overlap{200.0f, 150.0f};
    const Vector2 underOnly{80.0f, 70.0f};
    ExpectColour(PixelAt(overlap), {0, 255, 0, 255});
    ExpectColour(PixelAt(underOnly), {255, 0, 0, 255});
    // Over was made later under the same canvas and so lies on top. The raycast has to agree with
    // what the pixels just showed.
    EXPECT_EQ(&ui.RaycastTopmost(overlap)->Object(), &over);
    EXPECT_EQ(&ui.RaycastTopmost(underOnly)->Object(), &under);

    // Clicks come in as window events: mouse y runs down from the top of the window.
    auto click = [&](Vector2 screen) {
        // Press and release are both queued before the one pump below, so a click that begins and
        // ends within a single frame has to count.
        for (const Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<Sint32>(screen.x);
            // Turns y over: with a height of 300, screen y 70 becomes 230 in the window.
            event.button.y = static_cast<Sint32>(static_cast<float>(height) - screen.y);
            SDL_PushEvent(&event);
        }
        // Pumping hands the queued events to the engine, and the step after it lets the interface
        // act on them.
        window->PumpEvents(*engine);
        engine->Step(Frame);
    };
    click(overlap);
    EXPECT_EQ(clicks, 0) << "the panel on top keeps the press from the button beneath";
    // Shows that the button does work, so the zero before came from the panel in front and not
    // from lost input.
    click(underOnly);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GlRendererTest, TextFillsItsRectangleAndTheScreenshotKeepsThePixels) {
    Open(300, 120);
    SceneObject& canvasObject = engine->CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    SceneObject& label = engine->CreateObject("Label", &canvasObject);
    auto& rect = label.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = {20.0f, 30.0f};
    rect.sizeDelta = {200.0f, 60.0f};
    auto& text = label.AddComponent<Text>();
    text.text = "Hello";
    text.fontSize = 40;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    Draw();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // White on a background without red, so the red channel alone tells the glyphs. Half
            // strength leaves out the faint pixels at their edges.
            const bool lit = PixelAt({static_cast<float>(x), static_cast<float>(y)}).r > 128;
            const bool inRect = x >= 20 && x < 220 && y >= 30 && y < 90;
            (inRect ? inside : outside) += lit ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 300) << "the glyphs cover a good part of their box";
    EXPECT_EQ(outside, 0);
    const Vector2 size = TextLayout::Measure(renderer->Assets().GetFont(), "Hello", {40.0f});
    // Centred: the lit columns span about the measured width around the rectangle's middle.
    int left = width;
    int right = 0;
    for (int x = 0; x < width; ++x) {
        for (int y = 30; y < 90; ++y) {
            if (PixelAt({static_cast<float>(x), static_cast<float>(y)}).r > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The rectangle runs from 20 to 220, so its middle is at 120.
    EXPECT_NEAR(static_cast<float>(left + right) * 0.5f, 120.0f, 4.0f);
    EXPECT_NEAR(static_cast<float>(right - left), size.x, 8.0f);

    testing::TempFolder folder;
    const auto file = folder.Path() / "frame.png";
    ASSERT_TRUE(renderer->WritePng(file));
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds, so the bytes line up with those
    // in pixels.
    unsigned char* loaded = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        differing +=
            loaded[i] != pixels[i] || loaded[i + 1] != pixels[i + 1] || loaded[i + 2] != pixels[i + 2];
    }
    EXPECT_EQ(differing, 0) << "the file holds the frame, top row first";
    stbi_image_free(loaded);
}

TEST_F(GlRendererTest, F11SwitchesFullscreenAndTheScreenFollowsTheDrawableSize) {
    Open(320, 200);
    auto pressF11 = [&] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = SDL_SCANCODE_F11;
        // The key press goes through SDL's queue, the way a real one would reach PumpEvents.
        SDL_PushEvent(&event);
        window->PumpEvents(*engine);
    };
    ASSERT_FALSE(window->IsFullscreen());
    pressF11();
    EXPECT_TRUE(window->IsFullscreen());
    // A second pump takes in events that the switch itself has caused, before the screen size is
    // compared.
    window->PumpEvents(*engine);
    EXPECT_EQ(engine->GetScreen().width, window->DrawableWidth());
    EXPECT_EQ(engine->GetScreen().height, window->DrawableHeight());
    Draw();
    EXPECT_EQ(width, window->DrawableWidth()) << "frames are drawn at the new size";
    // The same key also leads back to a normal window.
    pressF11();
    EXPECT_FALSE(window->IsFullscreen());
}

} // namespace
} // namespace tarvelle::platform
