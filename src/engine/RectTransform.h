// The anchored rectangle of a user-interface element inside its parent's rectangle. Anchors are
// fractions of the parent (equal anchors pin a point, different ones stretch); sizeDelta is the
// size beyond the anchors' span, and anchoredPosition moves the pivot away from its anchor point.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Rect.h"

namespace tarvelle::engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    // Covers the parent exactly.
    void StretchToParent();
    // Sets the size along one axis, keeping the anchors, the pivot and the anchored position.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle inside a parent rectangle (both in the same units).
    [[nodiscard]] Rect RectIn(const Rect& parent) const;
    // In the units of its canvas (canvas pixels before the canvas scale).
    [[nodiscard]] Rect CanvasRect() const;
    // In screen pixels from the lower left corner.
    [[nodiscard]] Rect ScreenRect() const;
};

} // namespace tarvelle::engine
