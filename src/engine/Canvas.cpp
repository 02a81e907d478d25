/*
 * Computes the scale of a canvas from the screen size, lays objects out by walking up their
 * parents, and lists an engine's canvases in draw order. Layout works in canvas units, which
 * ToScreen turns into pixels by multiplying with ScaleFactor. The scale is worked out anew on each
 * call, so a changed screen or reference size shows at once.
 */
#include "engine/Canvas.h"

#include "engine/Engine.h"
#include "engine/InstanceRegistry.h"

#include <algorithm>
#include <cmath>

namespace tarvelle::engine {

void Canvas::Awake() {
    InstanceRegistry<Canvas>::Add(*this, GetEngine());
}

void Canvas::OnDestroy() {
    InstanceRegistry<Canvas>::Remove(*this, GetEngine());
}

float Canvas::ScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    const Vector2 screen = GetEngine().GetScreen().Size();
    // The negated tests also turn away NaN, and they keep the ratios below from dividing by zero.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f)) {
        return 1.0f;
    }
    const float byWidth = std::log2(screen.x / referenceResolution.x);
    const float byHeight = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms multiplies ratios: with the width twice the reference and the height
    // equal to it, the logs are 1 and 0, and a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

Rect Canvas::Extent() const {
    const Vector2 screen = GetEngine().GetScreen().Size();
    const float scale = ScaleFactor();
    return {0.0f, 0.0f, screen.x / scale, screen.y / scale};
}

Rect Canvas::ToScreen(const Rect& canvasRect) const {
    return Scaled(canvasRect, ScaleFactor());
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const {
    return screen / ScaleFactor();
}

Rect Canvas::LayoutRectOf(const SceneObject& object) {
    // Checked before the RectTransform, so a canvas nested in another starts afresh from the
    // screen and ends the walk upward.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        return canvas->Extent();
    }
    const Rect parent = ParentRectOf(object);
    const RectTransform* rt = object.GetComponent<RectTransform>();
    return rt != nullptr ? rt->RectIn(parent) : parent;
}

Rect Canvas::ParentRectOf(const SceneObject& object) {
    if (const SceneObject* up = object.Parent()) {
        return LayoutRectOf(*up);
    }
    const Vector2 screen = object.GetEngine().GetScreen().Size();
    return {0.0f, 0.0f, screen.x, screen.y};
}

void Canvas::CollectActive(Engine& engine, std::vector<Canvas*>& out) {
    InstanceRegistry<Canvas>::Collect(engine, out, [](const Canvas& c) { return c.IsActiveAndEnabled(); });
    // Insertion sort: stable, and free of the buffer a library stable sort may allocate.
    for (std::size_t i = 1; i < out.size(); ++i) {
        for (std::size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j) {
            std::swap(out[j - 1], out[j]);
        }
    }
}

} // namespace tarvelle::engine
