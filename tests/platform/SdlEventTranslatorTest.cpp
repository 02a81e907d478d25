/*
 * Feeds hand-built SDL events to one translator and checks both places where the results land:
 * input state and component notifications in the engine, and flags in WindowRequests. The fixture
 * holds these objects, and its helpers each fill in one kind of event and pass it on through Send.
 * Press and key flags describe a single frame, so the tests run engine.Step between events whose
 * effects must be told apart. Positions are expected in drawable pixels from the lower left
 * corner, while SDL counts from the upper left.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include "engine/Component.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::platform {
namespace {

using engine::Vector2;

// Both callbacks append to the same list, so a test can check how focus and pause changes are
// ordered against each other and that none is repeated.
class NotificationRecorder final : public engine::Component {
public:
    std::vector<std::string> seen;

protected:
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

// GoogleTest builds a new fixture for each test, so held fingers, pause state and request flags do
// not leak from one test to the next.
class SdlEventTranslatorTest : public ::testing::Test {
protected:
    engine::Engine engine;
    SdlEventTranslator translator;
    WindowRequests requests;

    void SetUp() override {
        // A high-density window: 640 x 360 points drawn with 1280 x 720 pixels.
        translator.SetGeometry(640, 360, 1280, 720);
    }
    void Send(const SDL_Event& event) { translator.Handle(event, engine, requests); }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. The button argument has no effect for motion.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        Send(e);
    }
    // Finger positions are fractions of the window from 0 to 1, not points as for the mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Send(e);
    }
    void Key(SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        Send(e);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Send(e);
    }
    void ExpectPointer(Vector2 expected) {
        EXPECT_FLOAT_EQ(engine.GetInput().PointerPosition().x, expected.x);
        EXPECT_FLOAT_EQ(engine.GetInput().PointerPosition().y, expected.y);
    }
};

TEST_F(SdlEventTranslatorTest, TheLeftButtonIsThePointerInPixelsFromTheLowerLeft) {
    // Two pixels per point and a flipped y: (100, 50) becomes x = 200 and y = 720 - 100 = 620.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    EXPECT_TRUE(engine.GetInput().PointerDown());
    ExpectPointer({200.0f, 720.0f - 100.0f});
    Mouse(SDL_MOUSEMOTION, 320, 180);
    ExpectPointer({640.0f, 360.0f});
    EXPECT_TRUE(engine.GetInput().PointerHeld());
    Mouse(SDL_MOUSEBUTTONUP, 640, 360);
    EXPECT_TRUE(engine.GetInput().PointerUp());
    ExpectPointer({1280.0f, 0.0f});
    // A new frame clears the press above; without it PointerDown could still be true from the left
    // button.
    engine.Step(1.0f / 60.0f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(engine.GetInput().PointerDown()) << "only the left button";
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    EXPECT_FALSE(engine.GetInput().PointerDown()) << "a touch's mouse copy is not a second press";
}

TEST_F(SdlEventTranslatorTest, TheFirstFingerIsThePointerAndLaterFingersAreIgnored) {
    // A quarter across is 0.25 * 1280 = 320, and a quarter down is 720 - 180 = 540.
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    EXPECT_TRUE(engine.GetInput().PointerDown());
    ExpectPointer({320.0f, 540.0f});
    engine.Step(1.0f / 60.0f);
    // Finger 8 would put the pointer at (1152, 72) if it were followed, so an unchanged position
    // shows it was ignored.
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    EXPECT_FALSE(engine.GetInput().PointerDown());
    ExpectPointer({320.0f, 540.0f});
    Finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    EXPECT_TRUE(engine.GetInput().PointerHeld()) << "the second finger's release leaves the first held";
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    ExpectPointer({640.0f, 360.0f});
    Mouse(SDL_MOUSEMOTION, 0, 0);
    ExpectPointer({640.0f, 360.0f}); // the mouse does not move a pointer held by a finger
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    EXPECT_TRUE(engine.GetInput().PointerUp());
    EXPECT_FALSE(engine.GetInput().PointerHeld());
}

TEST_F(SdlEventTranslatorTest, EscapeAndThePhonesBackKeyAreTheBackKeyAndF11AsksForFullscreen) {
    struct Case {
        SDL_Scancode code;
        Uint8 repeat;
        bool back;
        bool fullscreen;
    };
    // The second Escape entry is the auto-repeat of a held key, which must not count as another
    // press.
    const std::vector<Case> cases = {{SDL_SCANCODE_ESCAPE, 0, true, false},
                                     {SDL_SCANCODE_AC_BACK, 0, true, false},
                                     {SDL_SCANCODE_ESCAPE, 1, false, false},
                                     {SDL_SCANCODE_F11, 0, false, true},
                                     {SDL_SCANCODE_SPACE, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        // The flags outlive a case, so the fullscreen request from F11 would otherwise still be
        // set when Space is checked.
        requests = {};
        // The step also ends the back key press of the case before.
        engine.Step(1.0f / 60.0f);
        Key(c.code, c.repeat);
        EXPECT_EQ(engine.GetInput().BackKeyDown(), c.back);
        EXPECT_EQ(requests.toggleFullscreen, c.fullscreen);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    EXPECT_TRUE(requests.quit);
}

TEST_F(SdlEventTranslatorTest, FocusAndMinimisingReachTheComponentsOncePerChange) {
    auto& recorder = engine.CreateObject("Recorder").AddComponent<NotificationRecorder>();
    engine.Step(1.0f / 60.0f);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    // A second minimise and the background event arrive while already paused, so neither may add
    // another "pause".
    Window(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    Send(background);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    const std::vector<std::string> expected = {"blur", "pause", "resume", "focus"};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_TRUE(requests.resized);
}

} // namespace
} // namespace tarvelle::platform
