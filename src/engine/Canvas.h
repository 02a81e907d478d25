// The root of a user-interface tree: it covers the whole screen, scales its elements for the
// screen size, and orders canvases (a higher sorting order draws on top). Every Canvas is a root of
// its own, nested ones included: it covers the screen and draws by its own sorting order.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

#include <vector>

namespace tarvelle::engine {

enum class CanvasScaleMode {
    // One canvas unit is scaleFactor screen pixels.
    ConstantPixelSize = 0,
    // Scales so that a layout made for the reference resolution fits: by the width's ratio when
    // matchWidthOrHeight is 0, the height's when it is 1, a geometric blend in between.
    ScaleWithScreenSize = 1,
};

class Canvas final : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    [[nodiscard]] float ScaleFactor() const;
    // The canvas in its own units: from (0, 0) to the screen size divided by the scale.
    [[nodiscard]] Rect Extent() const;
    [[nodiscard]] Rect ToScreen(const Rect& canvasRect) const;
    [[nodiscard]] Vector2 ScreenToCanvasPoint(Vector2 screen) const;

    // The layout rectangle of any object, in its canvas's units: a canvas object covers its canvas,
    // an object with a RectTransform is placed in its parent's rectangle, any other object takes its
    // parent's. Outside every canvas the screen is the parent.
    [[nodiscard]] static Rect LayoutRectOf(const SceneObject& object);
    // The rectangle an object is placed in: its parent's layout rectangle, or the screen.
    [[nodiscard]] static Rect ParentRectOf(const SceneObject& object);

    // The engine's active and enabled canvases, lowest sorting order first (ties in waking order).
    static void CollectActive(Engine& engine, std::vector<Canvas*>& out);

    // Calls visit(SceneObject&, const Rect& screenRect) for this canvas's active objects in draw
    // order: parents before children, earlier siblings before later ones. Objects of nested canvases
    // are left to those. The visitor must not change the hierarchy.
    template <typename Visit> void VisitInDrawOrder(Visit&& visit) const {
        SceneObject& root = Object();
        if (!root.ActiveInHierarchy() || root.IsDestroyed()) {
            return;
        }
        const Rect extent = Extent();
        const float scale = ScaleFactor();
        visit(root, Scaled(extent, scale));
        const auto& children = root.Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            VisitSubtree(*children[i], extent, scale, visit);
        }
    }

protected:
    void Awake() final;
    void OnDestroy() final;

private:
    static Rect Scaled(const Rect& r, float scale) {
        return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    }

    template <typename Visit>
    static void VisitSubtree(SceneObject& object, const Rect& parentRect, float scale, Visit& visit) {
        if (!object.ActiveInHierarchy() || object.IsDestroyed() || object.GetComponent<Canvas>() != nullptr) {
            return;
        }
        const RectTransform* rt = object.GetComponent<RectTransform>();
        const Rect rect = rt != nullptr ? rt->RectIn(parentRect) : parentRect;
        visit(object, Scaled(rect, scale));
        const auto& children = object.Children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            VisitSubtree(*children[i], rect, scale, visit);
        }
    }
};

} // namespace tarvelle::engine
