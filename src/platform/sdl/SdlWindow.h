// The game's window with its OpenGL ES 2.0 context: resizable, fullscreen on request, drawn at the
// display's full pixel density. Events are read here and handed to the engine each frame.
#pragma once

#include "engine/EngineFwd.h"
#include "engine/Math.h"
#include "platform/gl/SystemLibraryAllocations.h"
#include "platform/sdl/SdlEventTranslator.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace tarvelle::platform {

// A scripted pointer event of the primary (left) button.
enum class PostedPointer { Down, Move, Up };

struct WindowOptions {
    std::string title = "Tarvelle";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Never shown: tests and benchmarks draw into it all the same.
    bool hidden = false;
    bool vsync = true;
};

class SdlWindow {
public:
    // Throws std::runtime_error with SDL's reason when there is no display or no GLES2 context.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Whether a window can be opened at all here (a display is reachable).
    [[nodiscard]] static bool DisplayAvailable();

    // Reads the pending events into the engine's input and notifications; sets the screen size.
    WindowRequests PumpEvents(engine::Engine& engine);
    // Puts the drawable size and density into the engine's screen.
    void UpdateScreen(engine::Engine& engine);
    void ToggleFullscreen();
    // Puts an event into the window's own event queue, so it passes the event translator like one
    // from the device. Positions are window points from the top left, as mouse events carry them.
    void PostPointer(PostedPointer kind, engine::Vector2 windowPoint);
    void PostBackKey();
    // The window point over a screen pixel position (pixels from the lower left).
    [[nodiscard]] engine::Vector2 ScreenToWindowPoint(engine::Vector2 screen) const;
    [[nodiscard]] bool IsFullscreen() const;
    void Swap();

    [[nodiscard]] int DrawableWidth() const;
    [[nodiscard]] int DrawableHeight() const;
    [[nodiscard]] SDL_Window* Handle() const { return _window; }

private:
    // The window's size in points and its drawable size in pixels; they differ on dense displays.
    struct Geometry {
        int windowWidth = 0;
        int windowHeight = 0;
        int drawableWidth = 0;
        int drawableHeight = 0;
    };
    [[nodiscard]] Geometry CurrentGeometry() const;

    // The GL driver hangs allocations of its own off the context as it draws and keeps them.
    SystemLibraryAllocations _driverAllocations;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    SdlEventTranslator _translator;
};

} // namespace tarvelle::platform
