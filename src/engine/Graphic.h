// Base of the visible user-interface elements: a colour, and whether pointer presses stop at it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace tarvelle::engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Presses on it stop here (and go to the button or slider it belongs to), even when it is
    // fully transparent; turn it off for decoration that must let presses through.
    bool raycastTarget = true;

    // The rectangle of its object; null when the object has none (it then covers its parent's).
    [[nodiscard]] RectTransform* GetRectTransform() const;
};

} // namespace tarvelle::engine
