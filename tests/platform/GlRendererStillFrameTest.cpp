// A renderer that draws only changes leaves a frame undrawn when its picture is the one drawn
// last, and draws at once whatever changes it (a sprite moved, the screen resized, a request).
#include "platform/gl/GlRenderer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"
#include "platform/sdl/SdlWindow.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvelle::platform {
namespace {

using namespace engine;

constexpr float Frame = 1.0f / 60.0f;

// Window, engine and renderer are built once and shared by both passes and by each step, so a step
// is judged against the picture the steps before it left. The skip comes before the window is
// constructed, so a machine without a display opens nothing.
TEST(GlRendererStillFrameTest, OnlyAChangedPictureIsDrawn) {
    if (!SdlWindow::DisplayAvailable()) {
        GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
    }
    WindowOptions options;
    options.width = 200;
    options.height = 120;
    options.hidden = true;
    options.vsync = false;
    SdlWindow window(options);
    Engine engine;
    window.UpdateScreen(engine);
    GlRenderer renderer(RenderAssets::DefaultFontFile(Resources::FindPackagedRoot()));
    engine.SetRenderer(&renderer);
    SceneObject& eye = engine.CreateObject("Camera");
    eye.SetPosition({0.0f, 0.0f, -10.0f});
    eye.AddComponent<Camera>().orthographicSize = 2.0f;
    SceneObject& square = engine.CreateObject("Square");
    auto& sprite = square.AddComponent<SpriteRenderer>();
    sprite.sprite =
        std::make_shared<Sprite>("Square", std::make_shared<Texture>(8, 8, Color32{255, 255, 255, 255}), 8.0f);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    // The order matters, because the changes pile up. "It stays there" expects no draw just
    // because the move before it was drawn. Hiding the square is itself a change and gets one draw
    // of an empty picture; the next frame is as empty and is left out.
    const std::vector<Step> steps = {
        {"the first frame", [] {}, true},
        {"the same picture", [] {}, false},
        {"still the same", [] {}, false},
        {"the sprite moved", [&] { square.SetPosition({0.3f, 0.0f, 0.0f}); }, true},
        {"it stays there", [] {}, false},
        {"its colour changed", [&] { sprite.color = Color{1.0f, 0.0f, 0.0f}; }, true},
        {"a draw requested", [&] { renderer.RequestDraw(); }, true},
        {"nothing after the request", [] {}, false},
        {"the screen resized", [&] { engine.GetScreen().width = 180; }, true},
        {"hidden", [&] { square.SetActive(false); }, true},
        {"nothing at all to draw, again", [] {}, false},
    };

    for (const bool onlyChanges : {true, false}) {
        renderer.SetDrawOnlyChanges(onlyChanges);
        // The pass before this one ends with the square hidden and the width at 180, so the
        // starting state is put back by hand.
        renderer.RequestDraw();
        square.SetActive(true);
        square.SetPosition({0.0f, 0.0f, 0.0f});
        sprite.color = Color{1.0f, 1.0f, 1.0f};
        engine.GetScreen().width = 200;
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + (onlyChanges ? ", drawing only changes" : ", drawing all"));
            step.change();
            // Read after the change and before the step, so the difference below counts this one
            // frame.
            const long long before = renderer.FramesDrawn();
            engine.Step(Frame);
            const bool drawn = onlyChanges ? step.drawn : true;
            EXPECT_EQ(renderer.LastFrame().drawn, drawn);
            // A requested draw of an unchanged picture is no change.
            const bool requested = std::string(step.what) == "a draw requested";
            // The two flags part at "a draw requested": drawn is true and changed is false. When
            // everything is drawn, both are expected to be true even for a repeated picture.
            EXPECT_EQ(renderer.LastFrame().changed, onlyChanges ? step.drawn && !requested : true);
            EXPECT_EQ(renderer.FramesDrawn(), before + (drawn ? 1 : 0));
            if (!drawn) {
                // A frame left out must report zero, not the count of the last frame that was
                // drawn.
                EXPECT_EQ(renderer.LastFrame().drawCalls, 0);
            }
        }
    }
}

} // namespace
} // namespace tarvelle::platform
