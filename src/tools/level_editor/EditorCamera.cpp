/*
 * Changes the view by moving an orthographic camera and setting its half-height. Panning and
 * fitting share one conversion from pixels to world units, while zooming measures its shift
 * through the camera itself. The camera's z is kept throughout, and the half-height set here stays
 * between MinSize and MaxSize.
 */
#include "tools/level_editor/EditorCamera.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "tools/level_editor/NodeEdScript.h"

#include <algorithm>
#include <limits>

namespace tarvelle {

// The same in both directions: a half-height of 10 on a screen 1000 pixels high gives 0.02 units
// per pixel.
float EditorCamera::WorldPerPixel() const {
    return 2.0f * _camera->orthographicSize / GetEngine().GetScreen().Size().y;
}

engine::Vector2 EditorCamera::MapCentre() const {
    if (_mapArea == nullptr) {
        return GetEngine().GetScreen().Size() * 0.5f;
    }
    return _mapArea->ScreenRect().Center();
}

void EditorCamera::PanByScreenDelta(engine::Vector2 delta) {
    if (_camera == nullptr) {
        return;
    }
    const float scale = WorldPerPixel();
    const engine::Vector3 position = _camera->Object().Position();
    // Subtracted, because the camera must go against the drag for the world to go with it.
    _camera->Object().SetPosition({position.x - delta.x * scale, position.y - delta.y * scale, position.z});
}

void EditorCamera::Zoom(float factor, engine::Vector2 screenPoint) {
    // Written as a negated test so that NaN is refused along with zero and negative factors.
    if (_camera == nullptr || !(factor > 0.0f)) {
        return;
    }
    const engine::Vector3 before = _camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    _camera->orthographicSize = std::clamp(_camera->orthographicSize / factor, MinSize, MaxSize);
    const engine::Vector3 after = _camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    const engine::Vector3 position = _camera->Object().Position();
    // Shifts by what the new size did to the point. At a size limit nothing changes, so the shift
    // is zero.
    _camera->Object().SetPosition(
        {position.x + before.x - after.x, position.y + before.y - after.y, position.z});
}

void EditorCamera::ZoomAtCentre(float factor) {
    Zoom(factor, MapCentre());
}

void EditorCamera::Fit(const std::vector<NodeEdScript*>& nodes) {
    if (_camera == nullptr || nodes.empty()) {
        return;
    }
    // Starts inside out, so the first marker sets both corners.
    constexpr float Far = std::numeric_limits<float>::max();
    engine::Vector2 low{Far, Far};
    engine::Vector2 high{-Far, -Far};
    for (const NodeEdScript* node : nodes) {
        const engine::Vector3 p = node->Object().Position();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const engine::Vector2 screen = GetEngine().GetScreen().Size();
    engine::Rect area{0.0f, 0.0f, screen.x, screen.y};
    if (_mapArea != nullptr) {
        area = _mapArea->ScreenRect();
    }
    if (_topCover != nullptr && _topCover->Object().ActiveInHierarchy()) {
        // The lower of the two edges, so a cover above the area cannot make it taller.
        const float top = std::min(area.y + area.height, _topCover->ScreenRect().y);
        area.height = std::max(1.0f, top - area.y);
    }
    const float width = std::max(area.width, 1.0f);
    const float height = std::max(area.height, 1.0f);
    // The half-height that shows the box in the area's width and in its height.
    const float byHeight = 0.5f * (high.y - low.y + 2.0f * FitMargin) * screen.y / height;
    // Scaled by screen.y here too, since the half-height spans the whole screen. A box 10 units
    // wide gets margins to 13.2; on a screen 1000 pixels high with an area 800 wide that needs
    // 8.25.
    const float byWidth = 0.5f * (high.x - low.x + 2.0f * FitMargin) * screen.y / width;
    _camera->orthographicSize = std::clamp(std::max(byHeight, byWidth), MinSize, MaxSize);
    // Puts the box's centre under the area's centre.
    const engine::Vector2 middle = (low + high) * 0.5f;
    // Read only after the new size is set, because the offset must be in the new scale.
    const float scale = WorldPerPixel();
    const engine::Vector2 offset = (area.Center() - screen * 0.5f) * scale;
    const float z = _camera->Object().Position().z;
    _camera->Object().SetPosition({middle.x - offset.x, middle.y - offset.y, z});
}

} // namespace tarvelle
