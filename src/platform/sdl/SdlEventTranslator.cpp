/*
 * Maps each SDL event to pointer, back-key, focus and pause calls on the engine, and leaves in
 * WindowRequests what the window and the loop must do themselves. Handle is the way in: it notes
 * whether the event ends a rest, then acts by the event's type. Positions are scaled by the sizes
 * SetGeometry stored, so these must be set before events are handled and again after a size
 * change. Mouse and touch share one pointer: while _finger or _mouseHeld is set, a press from the
 * other is ignored.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include "engine/Engine.h"

#include <algorithm>
#include <utility>

namespace tarvelle::platform {

void SdlEventTranslator::SetGeometry(int windowWidth, int windowHeight, int drawableWidth,
                                     int drawableHeight) {
    // Sizes below 1 count as 1, so a window without area neither divides by zero in MouseToScreen
    // nor squeezes all positions to one point.
    _windowWidth = static_cast<float>(std::max(windowWidth, 1));
    _windowHeight = static_cast<float>(std::max(windowHeight, 1));
    _drawableWidth = static_cast<float>(std::max(drawableWidth, 1));
    _drawableHeight = static_cast<float>(std::max(drawableHeight, 1));
}

// SDL counts y down from the top, the screen up from the bottom. With a window of 800 x 600 and a
// drawable of 1600 x 1200, the mouse at (100, 50) gives (200, 1200 - 100) = (200, 1100).
engine::Vector2 SdlEventTranslator::MouseToScreen(int x, int y) const {
    const float sx = _drawableWidth / _windowWidth;
    const float sy = _drawableHeight / _windowHeight;
    return {static_cast<float>(x) * sx, _drawableHeight - static_cast<float>(y) * sy};
}

// SDL gives a finger's position as fractions of the window, so only the drawable size is needed:
// (0.25, 0.25) on 1600 x 1200 gives (400, 900).
engine::Vector2 SdlEventTranslator::TouchToScreen(float x, float y) const {
    return {x * _drawableWidth, (1.0f - y) * _drawableHeight};
}

// Several events can report the same state, such as a window restored and then maximised; the
// engine hears only of a change.
void SdlEventTranslator::NotifyPause(engine::Engine& engine, bool paused) {
    if (paused != _paused) {
        _paused = paused;
        engine.NotifyPause(paused);
    }
}

bool SdlEventTranslator::WakesARest(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        // A window opened or closed over this one makes a motion where the pointer already was
        // (the first one tells where that is).
        const std::pair<int, int> at{event.motion.x, event.motion.y};
        // Stores the new position and yields the old one. After (10, 10), a motion to (10, 10)
        // gives false and one to (11, 10) gives true.
        const std::optional<std::pair<int, int>> before = std::exchange(_lastMotion, at);
        return before.has_value() && *before != at;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    // Any key counts, also a held key's repeats and keys that Handle has no use for.
    case SDL_KEYDOWN:
    case SDL_APP_DIDENTERFOREGROUND:
        return true;
    case SDL_WINDOWEVENT:
        // Focus passing to another window, or one covering this, changes nothing shown here (a
        // window uncovered is drawn again without waking).
        return event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED ||
               event.window.event == SDL_WINDOWEVENT_RESIZED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
    default:
        return false;
    }
}

void SdlEventTranslator::Handle(const SDL_Event& event, engine::Engine& engine, WindowRequests& requests) {
    engine::Input& input = engine.GetInput();
    requests.activity = requests.activity || WakesARest(event);
    switch (event.type) {
    case SDL_QUIT:
        requests.quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        NotifyPause(engine, true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        NotifyPause(engine, false);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            NotifyPause(engine, true);
            break;
        // Either event may bring a new size along with the end of the pause, so the geometry is
        // read again too.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            NotifyPause(engine, false);
            requests.resized = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            requests.resized = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            requests.exposed = true;
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as finger events too; the copies SDL makes of them as mouse events are dropped.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !_finger) {
            _mouseHeld = true;
            input.PressPointer(MouseToScreen(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && !_finger) {
            input.MovePointer(MouseToScreen(event.motion.x, event.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // The release goes on only if its press did; a button pressed while a finger was down
        // never set _mouseHeld.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && _mouseHeld) {
            _mouseHeld = false;
            input.ReleasePointer(MouseToScreen(event.button.x, event.button.y));
        }
        break;
    case SDL_FINGERDOWN:
        // Further fingers are ignored until the tracked one lifts, so the pointer does not jump
        // between them.
        if (!_finger && !_mouseHeld) {
            _finger = event.tfinger.fingerId;
            input.PressPointer(TouchToScreen(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        // An empty _finger equals no id, so a motion from an untracked finger is dropped here as
        // well.
        if (_finger == event.tfinger.fingerId) {
            input.MovePointer(TouchToScreen(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERUP:
        if (_finger == event.tfinger.fingerId) {
            _finger.reset();
            input.ReleasePointer(TouchToScreen(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_KEYDOWN:
        // Repeats of a held key would go back through several screens or keep switching
        // fullscreen.
        if (event.key.repeat != 0) {
            break;
        }
        if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
            event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
            input.PressBackKey();
        } else if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
            requests.toggleFullscreen = true;
        }
        break;
    default:
        break;
    }
}

} // namespace tarvelle::platform
