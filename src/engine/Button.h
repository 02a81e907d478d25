// A pressable control. Pointer down and up are reported whether or not it is interactable, so a
// hold can be timed on any button; a click (press and release over it) needs it interactable.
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
    void OnPointerDown(Vector2 /*screen*/) override { onPointerDown.Invoke(); }
    void OnPointerUp(Vector2 /*screen*/) override { onPointerUp.Invoke(); }
    void OnPointerClick(Vector2 /*screen*/) override {
        if (IsInteractable()) {
            onClick.Invoke();
        }
    }
};

} // namespace tarvelle::engine
