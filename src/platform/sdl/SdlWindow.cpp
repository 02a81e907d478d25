/*
 * Holds SDL's video subsystem, one window and its OpenGL ES context for the object's lifetime, and
 * carries events from SDL to the engine. PumpEvents first refreshes the screen's size and density,
 * then passes each queued event to the translator, so positions are scaled by the current
 * geometry. PostPointer and PostBackKey put scripted input into the same queue, where the next
 * pump treats it like the player's. PostPointer takes window points, which ScreenToWindowPoint
 * makes from screen pixels.
 */
#include "platform/sdl/SdlWindow.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/gl/SystemLibraryAllocations.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvelle::platform {

namespace {

// The density SDL reports before it knows better; desktop screens are about this.
constexpr float FallbackDpi = 96.0f;

std::runtime_error SdlFailure(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

} // namespace

// Finds out by starting the video subsystem for a moment; if it runs already, the answer is yes
// and nothing is touched.
bool SdlWindow::DisplayAvailable() {
    const SystemLibraryAllocations systemLibraries;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // Balances the start above, since SDL counts starts and stops; a window made later starts
    // video itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// A step that fails undoes the earlier ones before it throws, because the destructor does not run
// for an object whose constructor threw.
SdlWindow::SdlWindow(const WindowOptions& options) {
    // Set before video starts. The first keeps SDL from making mouse events out of touches, the
    // second has Android's back button arrive as a key event instead of leaving the app.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlFailure("The window cannot open: no display is reachable");
    }
    // These must precede SDL_CreateWindow, which chooses the window's pixel format by them; later
    // changes would not reach this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (_window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlFailure("The window cannot open");
    }
    _context = SDL_GL_CreateContext(_window);
    if (_context == nullptr) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlFailure("The window has no OpenGL ES 2.0 context");
    }
    SDL_GL_MakeCurrent(_window, _context);
    // A refusal matters only if vertical sync was wanted; then the pacer's waits alone hold the
    // frame rate.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
        engine::Log::Info("The display does not wait for vertical sync; frames are paced by the clock.");
    }
}

// Undone in reverse order: the context belongs to the window, and the window needs the video
// subsystem.
SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::DrawableWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int SdlWindow::DrawableHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

SdlWindow::Geometry SdlWindow::CurrentGeometry() const {
    Geometry g;
    SDL_GetWindowSize(_window, &g.windowWidth, &g.windowHeight);
    SDL_GL_GetDrawableSize(_window, &g.drawableWidth, &g.drawableHeight);
    return g;
}

// The translator and the engine's screen take their sizes from one reading, so pointer positions
// and the screen they fall on agree.
void SdlWindow::UpdateScreen(engine::Engine& engine) {
    const auto [windowWidth, windowHeight, drawableWidth, drawableHeight] = CurrentGeometry();
    _translator.SetGeometry(windowWidth, windowHeight, drawableWidth, drawableHeight);
    engine::Screen& screen = engine.GetScreen();
    screen.width = drawableWidth;
    screen.height = drawableHeight;
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // No display, a failed query, zero and NaN all lead to the fallback. With 96 and a drawable of
    // 1600 pixels on a window 800 wide, the screen's density becomes 96 * 1600 / 800 = 192.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f)) {
        dpi = FallbackDpi;
    }
    // Reported per window point; the drawable may hold more pixels than that.
    screen.dpi =
        dpi * static_cast<float>(std::max(drawableWidth, 1)) / static_cast<float>(std::max(windowWidth, 1));
}

WindowRequests SdlWindow::PumpEvents(engine::Engine& engine) {
    // Done on each pump, not just on a resize, since a move to another display can change the
    // density alone.
    UpdateScreen(engine);
    WindowRequests requests;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        _translator.Handle(event, engine, requests);
        // Applied at once, so that pointer events queued behind the resize are scaled by the new
        // size. The flag is cleared here and the caller never sees it set.
        if (requests.resized) {
            UpdateScreen(engine);
            requests.resized = false;
        }
    }
    // Waits until the queue is empty, then reads the geometry again, so this frame is already
    // stepped with the size the switch gave.
    if (requests.toggleFullscreen) {
        ToggleFullscreen();
        UpdateScreen(engine);
    }
    return requests;
}

bool SdlWindow::IsFullscreen() const {
    // The desktop mode's flag includes the bit of plain fullscreen, so a nonzero result covers
    // both modes.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The current state is asked of SDL, not remembered, so a failed switch leaves nothing out of step
// and is only logged.
void SdlWindow::ToggleFullscreen() {
    if (SDL_SetWindowFullscreen(_window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::Log::Warning(std::string("Switching fullscreen failed: ") + SDL_GetError());
    }
}

// SDL's mouse events hold whole units, so 10.6 becomes 11. A which of 0 is not SDL_TOUCH_MOUSEID,
// so the translator takes the event for a real mouse.
void SdlWindow::PostPointer(PostedPointer kind, engine::Vector2 windowPoint) {
    SDL_Event event{};
    const auto x = static_cast<Sint32>(std::lround(windowPoint.x));
    const auto y = static_cast<Sint32>(std::lround(windowPoint.y));
    if (kind == PostedPointer::Move) {
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(_window);
        event.motion.which = 0;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.type = kind == PostedPointer::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(_window);
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = kind == PostedPointer::Down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    // Only a negative result is an error; 0 means an event filter dropped the event, and that
    // passes silently.
    if (SDL_PushEvent(&event) < 0) {
        throw SdlFailure("A scripted pointer event cannot be queued");
    }
}

void SdlWindow::PostBackKey() {
    // The translator acts on the key going down; the key going up completes the press as a real
    // keyboard would.
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = SDL_GetWindowID(_window);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        event.key.keysym.sym = SDLK_ESCAPE;
        if (SDL_PushEvent(&event) < 0) {
            throw SdlFailure("A scripted key event cannot be queued");
        }
    }
}

// The inverse of the translator's MouseToScreen. With a window of 800 x 600 and a drawable of 1600
// x 1200, (200, 1100) gives (200 * 0.5, (1200 - 1100) * 0.5) = (100, 50).
engine::Vector2 SdlWindow::ScreenToWindowPoint(engine::Vector2 screen) const {
    const auto [windowWidth, windowHeight, drawableWidth, drawableHeight] = CurrentGeometry();
    const float sx =
        static_cast<float>(std::max(windowWidth, 1)) / static_cast<float>(std::max(drawableWidth, 1));
    const float sy =
        static_cast<float>(std::max(windowHeight, 1)) / static_cast<float>(std::max(drawableHeight, 1));
    return {screen.x * sx, (static_cast<float>(drawableHeight) - screen.y) * sy};
}

void SdlWindow::Swap() {
    SDL_GL_SwapWindow(_window);
}

} // namespace tarvelle::platform
