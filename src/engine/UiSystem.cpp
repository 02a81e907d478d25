/*
 * Turns the pointer's state into press, drag, release and click calls on one control at a time. A
 * press finds the topmost graphic under the pointer, climbs to the nearest enabled control and
 * remembers it in _held; drags then go to that control even when the pointer has left it. Release
 * clears the control's flags before forgetting it, so it has to run before _held is given a new
 * control.
 */
#include "engine/UiSystem.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"

namespace tarvelle::engine {

Graphic* UiSystem::RaycastTopmost(Vector2 screen) const {
    Canvas::CollectActive(GetEngine(), _canvases);
    Graphic* top = nullptr;
    for (const Canvas* canvas : _canvases) {
        // Children may reach outside their parent, so no subtree is skipped for missing the point.
        canvas->VisitInDrawOrder([&](SceneObject& object, const Rect& rect) {
            if (!rect.Contains(screen)) {
                return;
            }
            for (const auto& component : object.Components()) {
                auto* graphic = dynamic_cast<Graphic*>(component.get());
                if (graphic != nullptr && graphic->raycastTarget && graphic->IsActiveAndEnabled()) {
                    // Later matches replace earlier ones, so the graphic visited last wins.
                    top = graphic;
                }
            }
        });
    }
    return top;
}

Selectable* UiSystem::ControlAt(Vector2 screen) const {
    const Graphic* hit = RaycastTopmost(screen);
    if (hit == nullptr) {
        return nullptr;
    }
    // Starts at the graphic's own object, so pressing a label inside a button finds the button.
    // Controls behind the topmost graphic are not considered.
    for (const SceneObject* object = &hit->Object(); object != nullptr; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            auto* control = dynamic_cast<Selectable*>(component.get());
            if (control != nullptr && control->IsActiveAndEnabled()) {
                return control;
            }
        }
        if (object->GetComponent<Canvas>() != nullptr) {
            break; // a press does not leave its canvas
        }
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUi() const {
    return RaycastTopmost(GetEngine().GetInput().PointerPosition()) != nullptr;
}

void UiSystem::Release() {
    if (Selectable* held = _held.Get()) {
        held->_held = false;
        held->_pointerInside = false;
    }
    _held.Reset();
}

void UiSystem::OnDisable() {
    // A press cut short this way gets neither an up nor a click call.
    Release();
}

void UiSystem::Update() {
    if (onUpdate) {
        // Runs before the pointer is handled, so interface changes made here already count for
        // this frame's press.
        onUpdate();
    }
    const Input& input = GetEngine().GetInput();
    const Vector2 pointer = input.PointerPosition();
    if (input.PointerDown()) {
        Release(); // a release this system never saw
        if (Selectable* control = ControlAt(pointer)) {
            _held = control;
            control->_held = true;
            control->_pointerInside = true;
            control->OnPointerDown(pointer);
        }
    } else if (Selectable* held = _held.Get();
               held != nullptr && input.PointerHeld() && held->IsActiveAndEnabled()) {
        held->_pointerInside = ControlAt(pointer) == held;
        held->OnPointerDrag(pointer);
    }
    // Not an else branch: a press and release within one frame still produce both calls.
    if (input.PointerUp()) {
        // Fetched before Release empties _held. The up handler therefore runs with the held flags
        // already cleared.
        Selectable* held = _held.Get();
        Release();
        if (held != nullptr && held->IsActiveAndEnabled()) {
            held->OnPointerUp(pointer);
            // The up handler may have changed the interface; look again.
            if (held->IsActiveAndEnabled() && ControlAt(pointer) == held) {
                held->OnPointerClick(pointer);
            }
        }
    }
}

} // namespace tarvelle::engine
