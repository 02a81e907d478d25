// Posts the events of a window script for one frame into the window's own event queue, so they
// pass the same event translation as a mouse. Shared by the game and the level editor windows.
#pragma once

#include "InputScript.h"
#include "platform/sdl/SdlWindow.h"

namespace tarvelle::app {

// screenPoint turns a script position that is not a window point into a screen point (pixels
// from the lower left) for the program's own scene.
template <typename ScreenPoint>
void PostScripted(const InputScript& script, int frame, platform::SdlWindow& window,
                  ScreenPoint&& screenPoint) {
    for (const ScriptEvent& event : script.EventsAt(frame)) {
        if (event.action == ScriptAction::BackKey) {
            window.PostBackKey();
            continue;
        }
        const engine::Vector2 point = event.position.kind == ScriptPosition::Kind::WindowPoint
                                          ? event.position.point
                                          : window.ScreenToWindowPoint(screenPoint(event.position));
        const platform::PostedPointer kind =
            event.action == ScriptAction::Press  ? platform::PostedPointer::Down
            : event.action == ScriptAction::Move ? platform::PostedPointer::Move
                                                 : platform::PostedPointer::Up;
        window.PostPointer(kind, point);
    }
}

} // namespace tarvelle::app
