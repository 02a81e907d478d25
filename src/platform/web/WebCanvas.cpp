/*
 * Ties the page's canvas to the engine. The constructor makes the WebGL context, then registers
 * the browser callbacks with this object as their user data, and sizes the screen last. Touch,
 * mouse, key and visibility callbacks recover the canvas from that pointer and pass the event to
 * the input translator, whose answer for mouse and keys decides whether the browser still acts on
 * it. UpdateScreen keeps drawing buffer, translator and engine screen on one size, so pointer
 * positions and drawing agree.
 */
#include "platform/web/WebCanvas.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdexcept>

namespace tarvelle::platform {

namespace {

// Android reckons 160 pixels per inch at a device pixel ratio of 1, and phones' browsers follow it.
constexpr double DotsPerCssInch = 160.0;

// clang-format off
EM_JS(double, tarvelle_canvas_edge, (const char* selector, int top), {
    const box = document.querySelector(UTF8ToString(selector)).getBoundingClientRect();
    return top ? box.top : box.left;
});
// clang-format on

WebCanvas& CanvasOf(void* user) {
    // The pointer is the one the constructor registered, so the canvas must stay at its address
    // for as long as the callbacks are installed.
    return *static_cast<WebCanvas*>(user);
}

// Every finger the event changed; the translator keeps to the first one down.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    WebCanvas& canvas = CanvasOf(user);
    WebInputTranslator& input = canvas.Translator();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that are merely resting on the screen; handling those would
        // repeat their last event.
        if (touch.isChanged == 0) {
            continue;
        }
        const auto x = static_cast<double>(touch.targetX);
        const auto y = static_cast<double>(touch.targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
            input.TouchStart(touch.identifier, x, y);
            break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            input.TouchMove(touch.identifier, x, y);
            break;
        // Touchend and touchcancel both end the finger, so a cancelled touch cannot leave the
        // pointer pressed.
        default:
            input.TouchEnd(touch.identifier, x, y);
            break;
        }
    }
    // Browsers count a lifted finger as a user's gesture, but not the start of a touch, which may
    // yet become a scroll.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
        canvas.Gesture();
    }
    // Handled here: no scrolling, zooming or copied mouse events.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    WebCanvas& canvas = CanvasOf(user);
    WebInputTranslator& input = canvas.Translator();
    const auto x = static_cast<double>(event->targetX);
    const auto y = static_cast<double>(event->targetY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        canvas.Gesture();
        // EM_TRUE stops the browser's own action. A button the translator turns down, such as the
        // right one, keeps its usual effect.
        return input.MouseDown(event->button, x, y) ? EM_TRUE : EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        return input.MouseUp(event->button, x, y) ? EM_TRUE : EM_FALSE;
    default:
        return input.MouseMove(x, y) ? EM_TRUE : EM_FALSE;
    }
}

EM_BOOL OnKey(int /*type*/, const EmscriptenKeyboardEvent* event, void* user) {
    WebCanvas& canvas = CanvasOf(user);
    const bool handled = canvas.Translator().KeyDown(event->code, event->repeat != 0);
    canvas.Gesture();
    // Taken at once, within this same callback, rather than left for the next frame.
    if (canvas.Translator().TakeFullscreenRequest()) {
        canvas.RequestFullscreen();
    }
    return handled ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* user) {
    CanvasOf(user).VisibilityChanged(event->hidden != 0);
    return EM_FALSE;
}

} // namespace

WebCanvas::WebCanvas(engine::Engine& engine) : _engine(&engine), _translator(engine) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // An opaque canvas: whatever alpha the game leaves in the buffer, the page behind does not
    // show through.
    attributes.alpha = EM_FALSE;
    // Without depth and stencil buffers on the canvas, what lies on top is settled by drawing
    // order alone.
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(Selector, &attributes);
    // Valid handles are positive; errors come back as zero or negative values. Throwing here,
    // before any callback is registered, leaves none pointing at an object that was never
    // finished.
    if (context <= 0) {
        throw std::runtime_error("This browser gives the page no WebGL context (error " +
                                 std::to_string(static_cast<int>(context)) +
                                 "). Turn on hardware acceleration or WebGL in its settings.");
    }
    _context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);

    emscripten_set_touchstart_callback(Selector, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(Selector, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(Selector, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(Selector, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(Selector, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(Selector, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(Selector, this, EM_TRUE, OnMouse);
    // Keys are heard on the window, because a canvas gets key events only while it has the focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    UpdateScreen();
}

WebCanvas::~WebCanvas() {
    // Takes away every handler set through Emscripten's HTML5 interface, not just this canvas's
    // own. It comes before the context goes, so no event reaches a canvas half torn down.
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
}

void WebCanvas::UpdateScreen() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(Selector, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Setting a canvas's size clears its drawing buffer even when the size is the same, so an
    // unchanged canvas is left alone.
    if (cssWidth == _cssWidth && cssHeight == _cssHeight && ratio == _pixelRatio) {
        return;
    }
    _cssWidth = cssWidth;
    _cssHeight = cssHeight;
    _pixelRatio = ratio > 0.0 ? ratio : 1.0;
    // Rounded to whole pixels and kept at 1 or more. A canvas of 412 by 732 CSS pixels at ratio
    // 2.625 gives 1081.5 by 1921.5, so 1082 by 1922 pixels, and a density of 160 * 2.625 = 420.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * _pixelRatio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * _pixelRatio)));
    emscripten_set_canvas_element_size(Selector, width, height);
    _translator.SetGeometry(cssWidth, cssHeight, width, height);
    engine::Screen& screen = _engine->GetScreen();
    screen.width = width;
    screen.height = height;
    screen.dpi = static_cast<float>(DotsPerCssInch * _pixelRatio);
}

void WebCanvas::SetEngine(engine::Engine& engine) {
    _engine = &engine;
    _translator.SetEngine(engine);
    // The next update gives the new engine the canvas's size.
    _cssWidth = 0.0;
    // Clearing the remembered size makes the comparison in UpdateScreen fail, which would
    // otherwise return early and leave the new engine's screen unset.
    _cssHeight = 0.0;
    UpdateScreen();
}

engine::Vector2 WebCanvas::ScreenToPage(engine::Vector2 screen) const {
    const engine::Vector2 css = _translator.ScreenToCss(screen);
    // The canvas's edges are measured on each call, so a changed layout is followed: with the left
    // edge at 20, a canvas x of 100 becomes 120.
    const double left = tarvelle_canvas_edge(Selector, 0);
    const double top = tarvelle_canvas_edge(Selector, 1);
    return {css.x + static_cast<float>(left), css.y + static_cast<float>(top)};
}

void WebCanvas::Gesture() {
    if (_firstGesture) {
        // Moved to a local and cleared before the call, so a gesture raised during the callback
        // cannot run it twice, and a callback it installs is not wiped afterwards.
        auto callback = std::move(_firstGesture);
        _firstGesture = nullptr;
        callback();
    }
}

// The translator drops a repeated state, but the listener is called for each browser event, so it
// must bear hearing the same state twice.
void WebCanvas::VisibilityChanged(bool hidden) {
    _translator.VisibilityChanged(hidden);
    if (_visibility) {
        _visibility(hidden);
    }
}

// Works as a toggle: leaves fullscreen when some element already has it, and enters it otherwise.
void WebCanvas::RequestFullscreen() {
    // The whole page goes fullscreen (its layout keeps the canvas filling it); the request is
    // made inside the key's own event, as browsers demand.
    // clang-format off
    EM_ASM({
        const page = document.documentElement;
        const request = document.fullscreenElement ? document.exitFullscreen() : page.requestFullscreen();
        if (request) {
            // A refusal arrives later as a rejected promise and ends as a console warning. Older
            // browsers return no promise, hence the check before it.
            request.catch(function (error) { console.warn("Fullscreen was refused: " + error.message); });
        }
    });
    // clang-format on
}

} // namespace tarvelle::platform
