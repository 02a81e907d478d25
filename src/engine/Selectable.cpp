/*
 * Derives a control's look from its interactable flag and two pointer flags on every call, so no
 * cached state can go stale; Disabled outranks a press that is still held.
 */
#include "engine/Selectable.h"

namespace tarvelle::engine {

SelectionState Selectable::State() const {
    if (!interactable) {
        return SelectionState::Disabled;
    }
    return _held && _pointerInside ? SelectionState::Pressed : SelectionState::Normal;
}

Color Selectable::StateColor() const {
    switch (State()) {
    case SelectionState::Pressed:
        return colors.pressedColor;
    case SelectionState::Disabled:
        return colors.disabledColor;
    case SelectionState::Normal:
        break;
    }
    return colors.normalColor;
}

} // namespace tarvelle::engine
