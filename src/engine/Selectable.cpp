/*
 * Works out a control's state from its flags, and the colour a graphic is finally drawn in.
 * DrawnColor climbs from the graphic's object through its parents and asks the enabled controls it
 * meets for their State, or for their StateColor when the graphic is their face. Nothing is
 * cached, so a changed flag shows at the next call.
 */
#include "engine/Selectable.h"

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/SceneObject.h"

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

namespace {

Color Tinted(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

Color DrawnColor(const Graphic& graphic) {
    Color color = graphic.color;
    bool faded = false;
    for (const SceneObject* object = &graphic.Object(); object != nullptr; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            const auto* control = dynamic_cast<const Selectable*>(component.get());
            if (control == nullptr || !control->IsActiveAndEnabled()) {
                continue;
            }
            if (control->targetGraphic == &graphic) {
                color = Tinted(color, control->StateColor());
            } else if (!faded && control->State() == SelectionState::Disabled) {
                // Only the nearest such disabled control recolours the graphic, so nested ones do
                // not fade it twice: with the default colours an alpha of 0.5 becomes 0.5 * 0.7 =
                // 0.35, once.
                const Color content = control->colors.disabledContentColor;
                color = {content.r, content.g, content.b, color.a * content.a};
                faded = true;
            }
        }
        if (object->GetComponent<Canvas>() != nullptr) {
            break; // controls do not reach across canvases
        }
    }
    return color;
}

} // namespace tarvelle::engine
