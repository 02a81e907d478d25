/*
 * Checks how touch, mouse, key and page visibility events turn into the engine's pointer, back key
 * and pause events. The tests call the translator directly and read the outcome from the input
 * state of the engine it was built with. Presses and releases count for one frame: engine.Step
 * clears them, while a held pointer stays held. Tests therefore step between phases, so that a
 * flag seen later can only come from the calls after the step.
 */
#include "platform/web/WebInputTranslator.h"

#include "engine/Component.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::platform {
namespace {

// The canvas of a phone at a device pixel ratio of 2.5: 400 x 800 CSS pixels, 1000 x 2000 pixels.
class WebInputTranslatorTest : public ::testing::Test {
protected:
    WebInputTranslatorTest() { translator.SetGeometry(400.0, 800.0, 1000, 2000); }

    [[nodiscard]] const engine::Input& Input() { return engine.GetInput(); }

    engine::Engine engine;
    // Built from the engine, so it must stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    WebInputTranslator translator{engine};
};

// Hears the application events a page's visibility sends.
class PauseProbe : public engine::Component {
public:
    // Kept in order of arrival, so a test can check the sequence and notice a repeated event.
    std::vector<std::string> events;

protected:
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focus) override { events.push_back(focus ? "focus" : "blur"); }
};

TEST_F(WebInputTranslatorTest, CssPixelsFromTheTopLeftBecomeScreenPixelsFromTheLowerLeft) {
    struct Case {
        double x, y;
        engine::Vector2 screen;
    };
    // Both axes scale by 2.5 and y is flipped. For 100, 200 that gives x = 250 and y = 2000 - 500
    // = 1500; for y = 799 it gives 2000 - 1997.5 = 2.5.
    for (const Case& c : std::vector<Case>{
             {0, 0, {0, 2000}}, {400, 800, {1000, 0}}, {100, 200, {250, 1500}}, {12.4, 799, {31, 2.5f}}}) {
        const engine::Vector2 screen = translator.CssToScreen(c.x, c.y);
        EXPECT_FLOAT_EQ(screen.x, c.screen.x) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(screen.y, c.screen.y) << c.x << ", " << c.y;
        const engine::Vector2 back = translator.ScreenToCss(screen);
        // The way back passes through float coordinates, so a value such as 12.4 returns only
        // approximately.
        EXPECT_NEAR(back.x, c.x, 1e-3);
        EXPECT_NEAR(back.y, c.y, 1e-3);
    }
}

TEST_F(WebInputTranslatorTest, TheFirstFingerIsThePointerUntilItLifts) {
    // Fingers are told apart by id, and the first need not be zero.
    translator.TouchStart(7, 100, 200);
    EXPECT_TRUE(Input().PointerDown());
    EXPECT_TRUE(translator.FingerDown());
    engine.Step(0.016f);

    // A second finger neither moves nor lifts the pointer.
    translator.TouchStart(8, 300, 300);
    translator.TouchMove(8, 350, 350);
    translator.TouchEnd(8, 350, 350);
    // The step has cleared the first finger's press, so a true value here would come from the
    // second finger.
    EXPECT_FALSE(Input().PointerDown());
    EXPECT_FALSE(Input().PointerUp());
    EXPECT_TRUE(Input().PointerHeld());
    EXPECT_FLOAT_EQ(Input().PointerPosition().x, 250.0f);

    // Moves apply at once, without a step: x = 120 * 2.5 = 300 and y = 2000 - 550 = 1450.
    translator.TouchMove(7, 120, 220);
    EXPECT_FLOAT_EQ(Input().PointerPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(Input().PointerPosition().y, 1450.0f);
    translator.TouchEnd(7, 130, 230);
    EXPECT_TRUE(Input().PointerUp());
    EXPECT_FALSE(Input().PointerHeld());
    // The release carries its own position, and the pointer goes there: 130 * 2.5 = 325.
    EXPECT_FLOAT_EQ(Input().PointerPosition().x, 325.0f);
    engine.Step(0.016f);

    // Once lifted, the next finger takes over.
    translator.TouchStart(8, 40, 80);
    EXPECT_TRUE(Input().PointerDown());
    EXPECT_FLOAT_EQ(Input().PointerPosition().x, 100.0f);
}

TEST_F(WebInputTranslatorTest, TheLeftMouseButtonIsThePointerButNotWhileAFingerIsDown) {
    // The return value tells whether the translator used the event.
    EXPECT_FALSE(translator.MouseDown(2, 10, 10)); // the right button
    EXPECT_FALSE(Input().PointerDown());
    EXPECT_TRUE(translator.MouseDown(0, 40, 40));
    EXPECT_TRUE(Input().PointerDown());
    EXPECT_TRUE(translator.MouseMove(80, 40));
    EXPECT_FLOAT_EQ(Input().PointerPosition().x, 200.0f);
    // Releasing another button must not end a drag made with the left one.
    EXPECT_FALSE(translator.MouseUp(2, 80, 40));
    EXPECT_TRUE(Input().PointerHeld());
    EXPECT_TRUE(translator.MouseUp(0, 80, 40));
    EXPECT_TRUE(Input().PointerUp());
    engine.Step(0.016f);

    // The mouse events a browser makes of a tap come while or after the finger is down.
    translator.TouchStart(1, 100, 100);
    EXPECT_FALSE(translator.MouseDown(0, 300, 300));
    EXPECT_FALSE(translator.MouseMove(300, 300));
    // Still the finger's place, 100 * 2.5; the refused mouse events left no trace.
    EXPECT_FLOAT_EQ(Input().PointerPosition().x, 250.0f);
    translator.TouchEnd(1, 100, 100);
    // The finger is gone by now, but the mouse press was refused, so there is nothing for this
    // release to end.
    EXPECT_FALSE(translator.MouseUp(0, 300, 300));
}

TEST_F(WebInputTranslatorTest, EscapeIsTheBackKeyAndF11AsksForFullscreen) {
    EXPECT_FALSE(translator.KeyDown("KeyA", false));
    // A missing key code counts as a key without a meaning.
    EXPECT_FALSE(translator.KeyDown(nullptr, false));
    EXPECT_FALSE(Input().BackKeyDown());
    EXPECT_TRUE(translator.KeyDown("Escape", false));
    EXPECT_TRUE(Input().BackKeyDown());
    engine.Step(0.016f);
    // A held key repeats; the game hears it once.
    EXPECT_TRUE(translator.KeyDown("Escape", true));
    EXPECT_FALSE(Input().BackKeyDown());
    // Sets the same flag as Escape, here in a frame where the repeated key had left it clear.
    translator.BackNavigation();
    EXPECT_TRUE(Input().BackKeyDown());

    EXPECT_FALSE(translator.TakeFullscreenRequest());
    EXPECT_TRUE(translator.KeyDown("F11", false));
    EXPECT_TRUE(translator.TakeFullscreenRequest());
    // Taking the request also clears it, so one press of F11 is answered once.
    EXPECT_FALSE(translator.TakeFullscreenRequest());
}

TEST_F(WebInputTranslatorTest, AHiddenPagePausesAndEndsTheDragAndAShownOneRegainsFocus) {
    auto& probe = engine.CreateObject("probe").AddComponent<PauseProbe>();
    engine.Step(0.016f);
    translator.TouchStart(3, 100, 100);
    // Clears the press, so the page is hidden in the middle of a held drag.
    engine.Step(0.016f);

    translator.VisibilityChanged(true);
    // Reporting the same state twice must not pause twice; the list below holds a single pause.
    translator.VisibilityChanged(true);
    // No TouchEnd has arrived: hiding the page lifts the finger itself.
    EXPECT_TRUE(Input().PointerUp());
    EXPECT_FALSE(translator.FingerDown());
    EXPECT_TRUE(translator.Hidden());
    translator.VisibilityChanged(false);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"pause", "resume", "focus"}));
    // The lifted finger of the hidden page ends nothing now.
    engine.Step(0.016f);
    // The step cleared the release made by hiding, so a new one could only come from this late
    // event.
    translator.TouchEnd(3, 100, 100);
    EXPECT_FALSE(Input().PointerUp());
}

} // namespace
} // namespace tarvelle::platform
