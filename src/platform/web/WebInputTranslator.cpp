/*
 * Turns browser events into one engine pointer, back key presses and pause or focus notices.
 * _finger and _mouseHeld say who holds the pointer; a press is accepted only when both are free,
 * so the engine never gets two presses without a release between them. Every event sets _activity
 * before any check, so even an ignored one wakes a resting game.
 */
#include "platform/web/WebInputTranslator.h"

#include "engine/Engine.h"

#include <algorithm>
#include <string_view>

namespace tarvelle::platform {

namespace {

// DOM mouse events number the main button 0.
constexpr int LeftButton = 0;

} // namespace

// Each size is kept at 1 or more because the conversions divide by them, and a canvas without
// layout can measure 0.
void WebInputTranslator::SetGeometry(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight) {
    _cssWidth = std::max(cssWidth, 1.0);
    _cssHeight = std::max(cssHeight, 1.0);
    _pixelWidth = std::max(pixelWidth, 1);
    _pixelHeight = std::max(pixelHeight, 1);
}

// Scales and flips the y axis. With 400 by 800 CSS pixels over 800 by 1600 screen pixels, (100,
// 200) becomes x = 200 and y = 1600 - 400 = 1200; ScreenToCss turns that back into (100, 200).
engine::Vector2 WebInputTranslator::CssToScreen(double x, double y) const {
    return {static_cast<float>(x * _pixelWidth / _cssWidth),
            static_cast<float>(_pixelHeight - y * _pixelHeight / _cssHeight)};
}

engine::Vector2 WebInputTranslator::ScreenToCss(engine::Vector2 screen) const {
    return {static_cast<float>(screen.x * _cssWidth / _pixelWidth),
            static_cast<float>((_pixelHeight - screen.y) * _cssHeight / _pixelHeight)};
}

bool WebInputTranslator::TouchStart(long identifier, double x, double y) {
    _activity = true;
    // A second finger is ignored, and does not take over when the first lifts: it would have to
    // touch down anew.
    if (!_finger && !_mouseHeld) {
        _finger = identifier;
        _engine->GetInput().PressPointer(CssToScreen(x, y));
    }
    return true;
}

bool WebInputTranslator::TouchMove(long identifier, double x, double y) {
    _activity = true;
    // An empty _finger equals no identifier, so moves of fingers that never became the pointer
    // fall through.
    if (_finger == identifier) {
        _engine->GetInput().MovePointer(CssToScreen(x, y));
    }
    return true;
}

bool WebInputTranslator::TouchEnd(long identifier, double x, double y) {
    _activity = true;
    if (_finger == identifier) {
        _finger.reset();
        _engine->GetInput().ReleasePointer(CssToScreen(x, y));
    }
    return true;
}

bool WebInputTranslator::MouseDown(int button, double x, double y) {
    _activity = true;
    // Browsers follow a tap with copies of it as mouse events; the finger has already pressed.
    if (button != LeftButton || _finger || _mouseHeld) {
        return false;
    }
    _mouseHeld = true;
    _engine->GetInput().PressPointer(CssToScreen(x, y));
    return true;
}

bool WebInputTranslator::MouseMove(double x, double y) {
    _activity = true;
    // Moves pass without a held button too, so the engine's pointer follows a hovering mouse.
    if (_finger) {
        return false;
    }
    _engine->GetInput().MovePointer(CssToScreen(x, y));
    return true;
}

bool WebInputTranslator::MouseUp(int button, double x, double y) {
    _activity = true;
    if (button != LeftButton || !_mouseHeld) {
        return false;
    }
    _mouseHeld = false;
    _engine->GetInput().ReleasePointer(CssToScreen(x, y));
    return true;
}

bool WebInputTranslator::KeyDown(const char* code, bool repeat) {
    _activity = true;
    const std::string_view key = code != nullptr ? code : "";
    if (key == "Escape") {
        // A held key repeats; only its first event counts, yet repeats are still claimed so the
        // browser does not act on them.
        if (!repeat) {
            _engine->GetInput().PressBackKey();
        }
        return true;
    }
    if (key == "F11") {
        // An earlier request not yet taken survives a repeat event.
        _fullscreenRequested = _fullscreenRequested || !repeat;
        return true;
    }
    return false;
}

void WebInputTranslator::BackNavigation() {
    _activity = true;
    _engine->GetInput().PressBackKey();
}

void WebInputTranslator::VisibilityChanged(bool hidden) {
    _activity = true;
    if (hidden == _hidden) {
        return;
    }
    _hidden = hidden;
    if (hidden) {
        // A pointer held while the page goes away never sees its release.
        if (_finger || _mouseHeld) {
            // Cleared here, so a late touchend or mouseup for the same press does not release a
            // second time. The release uses the last known position, which ends a drag where it
            // was, and comes before the pause.
            _finger.reset();
            _mouseHeld = false;
            _engine->GetInput().ReleasePointer(_engine->GetInput().PointerPosition());
        }
        _engine->NotifyPause(true);
    } else {
        _engine->NotifyPause(false);
        _engine->NotifyFocus(true);
    }
}

} // namespace tarvelle::platform
