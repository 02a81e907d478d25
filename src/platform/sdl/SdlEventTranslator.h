// Turns SDL events into the engine's input and application events: the left mouse button or the
// first finger down is the primary pointer, Escape and the phone's back key are the back key,
// focus, minimising and the phone's background switch are focus and pause notifications.
// Positions become screen pixels from the lower left corner, whatever the display's density.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/Math.h"

#include <SDL.h>
#include <optional>
#include <utility>

namespace tarvelle::platform {

// What the program itself must do about an event.
struct WindowRequests {
    bool quit = false;
    bool toggleFullscreen = false;
    bool resized = false;
    // The player's input, or the window shown or resized, came: a resting loop wakes for it.
    bool activity = false;
    // The window's contents were lost and must be drawn again.
    bool exposed = false;
};

class SdlEventTranslator {
public:
    // The window's size in the units of mouse events and its drawable size in pixels; they differ
    // on high-density displays.
    void SetGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

    void Handle(const SDL_Event& event, engine::Engine& engine, WindowRequests& requests);

    [[nodiscard]] engine::Vector2 MouseToScreen(int x, int y) const;
    [[nodiscard]] engine::Vector2 TouchToScreen(float x, float y) const;

private:
    [[nodiscard]] bool WakesARest(const SDL_Event& event);
    void NotifyPause(engine::Engine& engine, bool paused);

    float _windowWidth = 1.0f;
    float _windowHeight = 1.0f;
    float _drawableWidth = 1.0f;
    float _drawableHeight = 1.0f;
    std::optional<SDL_FingerID> _finger;
    bool _mouseHeld = false;
    bool _paused = false;
    std::optional<std::pair<int, int>> _lastMotion;
};

} // namespace tarvelle::platform
