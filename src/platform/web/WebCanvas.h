// The page's canvas with its WebGL 1 context: its drawing buffer follows the canvas's CSS size
// times the device's pixel ratio through resizes and turns of the phone, and the page's touch,
// mouse, key and visibility events reach the engine through the input translator.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/Math.h"
#include "platform/web/WebInputTranslator.h"

#include <functional>

namespace tarvelle::platform {

class WebCanvas {
public:
    static constexpr const char* Selector = "#canvas";

    // Throws std::runtime_error when the browser gives no WebGL context.
    explicit WebCanvas(engine::Engine& engine);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Sizes the drawing buffer to the canvas and puts its size and density into the engine's
    // screen; cheap when nothing changed, so it runs every frame.
    void UpdateScreen();
    // The engine the canvas's size and events go to from now on (a replay's while one is watched).
    void SetEngine(engine::Engine& engine);
    // Called once, inside the first touch, click or key press: browsers let sound start only then.
    void OnFirstGesture(std::function<void()> callback) { _firstGesture = std::move(callback); }
    // Called when the page is hidden (after the engine was told) and shown again.
    void OnVisibilityChange(std::function<void(bool hidden)> callback) { _visibility = std::move(callback); }

    // A screen position (pixels from the lower left) in CSS pixels from the page's top left.
    [[nodiscard]] engine::Vector2 ScreenToPage(engine::Vector2 screen) const;
    [[nodiscard]] WebInputTranslator& Translator() { return _translator; }

    // Entry points of the browser's event callbacks.
    void Gesture();
    void VisibilityChanged(bool hidden);
    void RequestFullscreen();

private:
    engine::Engine* _engine;
    WebInputTranslator _translator;
    int _context = 0;
    double _cssWidth = 0.0;
    double _cssHeight = 0.0;
    double _pixelRatio = 0.0;
    std::function<void()> _firstGesture;
    std::function<void(bool)> _visibility;
};

} // namespace tarvelle::platform
