/*
 * Turns anchors, pivot and size offsets into rectangles. RectIn does the arithmetic for a given
 * parent, SetSizeWithCurrentAnchors solves the same size equation backwards, and the canvas and
 * screen queries ask Canvas for the layout.
 */
#include "engine/RectTransform.h"

#include "engine/Canvas.h"
#include "engine/SceneObject.h"

namespace tarvelle::engine {

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {};
    sizeDelta = {};
}

// With a parent 400 wide and anchors at 0.25 and 0.75 the span is 200, so a size of 260 stores 60.
// A stretched element still changes size if its parent is resized later.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Rect parentRect = Canvas::ParentRectOf(Object());
    if (axis == RectAxis::Horizontal) {
        sizeDelta.x = size - parentRect.width * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - parentRect.height * (anchorMax.y - anchorMin.y);
    }
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const Vector2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    const Vector2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    const Vector2 span = hi - lo;
    const Vector2 size = span + sizeDelta;
    // The pivot fraction is used twice: here within the anchors' span, below within the element's
    // own size.
    const Vector2 pivotPoint{lo.x + span.x * pivot.x + anchoredPosition.x,
                             lo.y + span.y * pivot.y + anchoredPosition.y};
    return {pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const {
    return Canvas::LayoutRectOf(Object());
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = Object().GetComponentInParent<Canvas>();
    const Rect local = CanvasRect();
    return canvas != nullptr ? canvas->ToScreen(local) : local;
}

} // namespace tarvelle::engine
