// A pressable control. A press that lands while it is interactable reports pointer down and, later,
// pointer up, so a hold can be timed even if the button turns off meanwhile; a click (press and
// release over it) needs it interactable at both ends. A press on a non-interactable button stops
// there and reports nothing, also when the button turns on before the release.
#pragma once

#include "engine/EventList.h"
#include "engine/Selectable.h"

namespace tarvelle::engine {

class Button : public Selectable {
public:
    EventList<> onClick;
    EventList<> onPointerDown;
    EventList<> onPointerUp;

protected:
    void OnPointerDown(Vector2 /*screen*/) override {
        _pressTaken = IsInteractable();
        if (_pressTaken) {
            onPointerDown.Invoke();
        }
    }
    void OnPointerUp(Vector2 /*screen*/) override {
        if (_pressTaken) {
            onPointerUp.Invoke();
        }
    }
    void OnPointerClick(Vector2 /*screen*/) override {
        if (_pressTaken && IsInteractable()) {
            onClick.Invoke();
        }
    }

private:
    bool _pressTaken = false;
};

} // namespace tarvelle::engine
