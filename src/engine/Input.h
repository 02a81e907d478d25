// Input state of the frame: the primary pointer (mouse or first touch) and the back key.
#pragma once

#include "engine/Math.h"

namespace tarvelle::engine {

// Positions are in screen pixels with the origin at the bottom left, y up.
class Input {
public:
    [[nodiscard]] bool PointerDown() const { return _down; } // pressed during this frame
    [[nodiscard]] bool PointerHeld() const { return _held; }
    [[nodiscard]] bool PointerUp() const { return _up; } // released during this frame
    [[nodiscard]] Vector2 PointerPosition() const { return _position; }
    [[nodiscard]] bool BackKeyDown() const { return _back; }

    // Fed by the platform (or a test) before the frame runs.
    void PressPointer(Vector2 screen) {
        _position = screen;
        _down = true;
        _held = true;
    }
    void MovePointer(Vector2 screen) { _position = screen; }
    void ReleasePointer(Vector2 screen) {
        _position = screen;
        _up = true;
        _held = false;
    }
    void PressBackKey() { _back = true; }

    // Called by the engine when the frame is over: edges last one frame.
    void EndFrame() {
        _down = false;
        _up = false;
        _back = false;
    }

private:
    Vector2 _position;
    bool _down = false;
    bool _held = false;
    bool _up = false;
    bool _back = false;
};

} // namespace tarvelle::engine
