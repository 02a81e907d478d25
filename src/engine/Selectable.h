// Base of the user-interface controls the pointer acts on (buttons, sliders): whether it takes
// part, and its visual state. The UiSystem delivers the pointer events.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace tarvelle::engine {

class Graphic;

enum class SelectionState { Normal = 0, Pressed = 1, Disabled = 2 };

// The tints of a control's graphic by state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The colour everything else drawn on a disabled control takes (its label, its icon; their own
    // alpha is kept and multiplied by this one's), so the whole control reads as off, whatever the
    // colours of its face and its label.
    Color disabledContentColor{0.6f, 0.6f, 0.6f, 0.7f};
};

class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic the renderer tints with the state colour; set by the scene.
    Graphic* targetGraphic = nullptr;
    ColorBlock colors;

    [[nodiscard]] bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    // Disabled when not interactable; pressed while the pointer that pressed it is held over it.
    [[nodiscard]] SelectionState State() const;
    [[nodiscard]] Color StateColor() const;
    // Pressed and not yet released, wherever the pointer is now.
    [[nodiscard]] bool IsHeld() const { return _held; }

protected:
    // Positions are screen pixels. Down, drag and up reach a control whether or not it is
    // interactable; each control decides what acting on them needs.
    virtual void OnPointerDown(Vector2 /*screen*/) {}
    // Every frame the pointer stays held after pressing this control.
    virtual void OnPointerDrag(Vector2 /*screen*/) {}
    virtual void OnPointerUp(Vector2 /*screen*/) {}
    // Released over the control it was pressed on.
    virtual void OnPointerClick(Vector2 /*screen*/) {}

private:
    friend class UiSystem;
    bool _held = false;
    bool _pointerInside = false;
};

// The colour a graphic is drawn in: its own, tinted by the state of the control whose face it is
// (a face lies on its control's object or below it), or the control's disabled content colour when
// it lies on a disabled control without being its face. Graphics outside any control keep theirs.
[[nodiscard]] Color DrawnColor(const Graphic& graphic);

} // namespace tarvelle::engine
