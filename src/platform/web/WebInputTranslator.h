// Turns the page's touch, mouse, key and visibility events into the engine's input and
// application events: the first finger down is the primary pointer until it lifts, the left mouse
// button is the pointer on desktops (and is ignored while a finger is down), Escape and the
// browser's back are the back key, a hidden page pauses and a shown one regains focus.
// Positions arrive in CSS pixels from the canvas's top left and leave as screen pixels from the
// lower left. Free of the browser's headers, so the desktop tests drive it too.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/Math.h"

#include <optional>
#include <utility>

namespace tarvelle::platform {

class WebInputTranslator {
public:
    explicit WebInputTranslator(engine::Engine& engine) : _engine(&engine) {}

    // The engine the events go to from now on (a replay's while one is watched).
    void SetEngine(engine::Engine& engine) { _engine = &engine; }

    // The canvas's size in CSS pixels and its drawing buffer in pixels.
    void SetGeometry(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight);

    [[nodiscard]] engine::Vector2 CssToScreen(double x, double y) const;
    [[nodiscard]] engine::Vector2 ScreenToCss(engine::Vector2 screen) const;

    // Each returns whether the event was the game's (the page should not act on it itself).
    bool TouchStart(long identifier, double x, double y);
    bool TouchMove(long identifier, double x, double y);
    // A lifted or cancelled finger; a cancelled drag still ends where it was.
    bool TouchEnd(long identifier, double x, double y);
    bool MouseDown(int button, double x, double y);
    bool MouseMove(double x, double y);
    bool MouseUp(int button, double x, double y);
    // A key by its DOM `code`: "Escape" is the back key, "F11" asks for fullscreen.
    bool KeyDown(const char* code, bool repeat);
    void BackNavigation();
    void VisibilityChanged(bool hidden);

    [[nodiscard]] bool FingerDown() const { return _finger.has_value(); }
    [[nodiscard]] bool Hidden() const { return _hidden; }
    // Whether fullscreen was asked for since the last call.
    [[nodiscard]] bool TakeFullscreenRequest() { return std::exchange(_fullscreenRequested, false); }
    // Whether any event came since the last call: a resting game wakes for it.
    [[nodiscard]] bool TakeActivity() { return std::exchange(_activity, false); }

private:
    engine::Engine* _engine;
    double _cssWidth = 1.0;
    double _cssHeight = 1.0;
    double _pixelWidth = 1.0;
    double _pixelHeight = 1.0;
    std::optional<long> _finger;
    bool _mouseHeld = false;
    bool _hidden = false;
    bool _fullscreenRequested = false;
    bool _activity = false;
};

} // namespace tarvelle::platform
