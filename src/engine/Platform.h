// What the engine asks of the device it runs on; the base class is the headless platform.
#pragma once

#include "engine/Math.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tarvelle::engine {

class Platform {
public:
    virtual ~Platform() = default;
    // The running platform's name ("Headless", "Linux", "Android", "WebGL", ...).
    [[nodiscard]] virtual std::string Name() const { return "Headless"; }
    // Opens an address in the system browser; the headless platform only logs it.
    virtual void OpenUrl(std::string_view url);
    virtual void Quit() { _quitRequested = true; }
    virtual void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    virtual void SetScreenSleep(bool allowSleep) { _screenSleep = allowSleep; }

    // The game shows a menu (init, pause, the end of a match, options): no match runs, so a
    // played window may draw at a lower rate and rest while nothing moves.
    void SetMenuShown(bool shown) { _menuShown = shown; }
    [[nodiscard]] bool MenuShown() const { return _menuShown; }

    [[nodiscard]] bool QuitRequested() const { return _quitRequested; }
    [[nodiscard]] int TargetFrameRate() const { return _targetFrameRate; }
    [[nodiscard]] bool ScreenSleepAllowed() const { return _screenSleep; }

private:
    bool _quitRequested = false;
    int _targetFrameRate = -1;
    bool _screenSleep = true;
    bool _menuShown = false;
};

// The pixel size and density of the screen the game draws on.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 160.0f;

    // The size in pixels, at least one pixel each way: a minimised window reports zero, and one
    // pixel keeps every conversion that divides by it finite.
    [[nodiscard]] Vector2 Size() const {
        return {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    }
};

} // namespace tarvelle::engine
