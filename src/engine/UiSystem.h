// Delivers the primary pointer to the user interface: a press goes to the topmost raycast target
// under the pointer and from there to the nearest control on it or above it; the release goes to
// the control that was pressed, and a click follows when it happens over that same control.
// The game asks IsPointerOverUi() to leave presses on panels alone. One per engine.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

#include <functional>
#include <vector>

namespace tarvelle::engine {

class Canvas;
class Graphic;
class Selectable;

class UiSystem : public Component {
public:
    // Any raycast target under the pointer's current position, on any active canvas.
    [[nodiscard]] bool IsPointerOverUi() const;
    // The raycast target drawn on top at a screen point: later canvases (by sorting order) over
    // earlier ones, later siblings over earlier ones, children over parents. Only active objects
    // and enabled graphics count.
    [[nodiscard]] Graphic* RaycastTopmost(Vector2 screen) const;
    // The control that a press at the screen point would reach; null when none.
    [[nodiscard]] Selectable* ControlAt(Vector2 screen) const;
    // The control pressed and not yet released.
    [[nodiscard]] Selectable* HeldControl() const { return _held.Get(); }

    // Runs at the start of every Update, where the interface hands out the frame's presses: a
    // replay gives the match the requests its interface made at this same point of the frame.
    std::function<void()> onUpdate;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Release();

    Handle<Selectable> _held;
    mutable std::vector<Canvas*> _canvases; // reused every query
};

} // namespace tarvelle::engine
