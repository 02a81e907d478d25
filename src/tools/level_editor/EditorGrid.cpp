/*
 * Lays a fixed pool of lines over the camera's view as a grid. Each frame compares the camera's
 * position, its size and the screen with those of the last layout, and only a difference leads to
 * a new one. A layout picks a step, hands out lines from the pool in order and switches off the
 * rest.
 */
#include "tools/level_editor/EditorGrid.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace tarvelle {

float EditorGrid::StepFor(float halfHeight, float aspect) {
    // The longer side decides, so a view taller than wide uses its height. Half-height 30 at
    // aspect 2 gives 120 units: steps 1 and 2 need 120 and 60 intervals, over the limit of 46, so
    // 5 is used with 24.
    const float extent = 2.0f * halfHeight * std::max(1.0f, aspect);
    float step = 1.0f;
    // 1, 2, 5, 10, 20, 50 ...: whichever first keeps the lines of the longer side within the pool.
    for (int i = 0; extent / step > static_cast<float>(MaxLinesPerAxis - 2); ++i) {
        step *= (i % 3 == 1) ? 2.5f : 2.0f;
    }
    return step;
}

void EditorGrid::LateUpdate() {
    if (_camera == nullptr) {
        return;
    }
    const engine::Vector3 at = _camera->Object().Position();
    const engine::Vector2 screen = GetEngine().GetScreen().Size();
    // The size starts at -1, so a camera with a positive size gets its first layout at once.
    if (at == _laidOutAt && _camera->orthographicSize == _laidOutSize && screen == _laidOutScreen) {
        return;
    }
    // Stored before the call because Layout takes its centre from _laidOutAt.
    _laidOutAt = at;
    _laidOutSize = _camera->orthographicSize;
    _laidOutScreen = screen;
    Layout();
}

void EditorGrid::Layout() {
    const float halfHeight = _camera->orthographicSize;
    const float halfWidth = halfHeight * _camera->Aspect();
    const float step = StepFor(halfHeight, _camera->Aspect());
    // About a pixel and a half wide, whatever the zoom.
    const float width = 3.0f * halfHeight / GetEngine().GetScreen().Size().y;
    const engine::Vector3 c = _laidOutAt;
    const float left = c.x - halfWidth;
    const float right = c.x + halfWidth;
    const float bottom = c.y - halfHeight;
    const float top = c.y + halfHeight;

    std::size_t used = 0;
    const auto place = [&](engine::Vector3 from, engine::Vector3 to, bool axis) {
        // Lines beyond the pool are dropped; the vertical ones are placed first.
        if (used >= _lines.size()) {
            return;
        }
        engine::LineRenderer& line = *_lines[used++];
        line.SetPosition(0, from);
        line.SetPosition(1, to);
        line.startWidth = line.endWidth = axis ? 1.6f * width : width;
        const engine::Color color = axis ? AxisColor : LineColor;
        line.SetColors(color, color);
        line.SetEnabled(true);
    };
    // Counted in whole steps, so the lines stand exactly on multiples of the step.
    for (auto i = static_cast<long>(std::ceil(left / step)); static_cast<float>(i) * step <= right; ++i) {
        const float x = static_cast<float>(i) * step;
        place({x, bottom, 0.0f}, {x, top, 0.0f}, i == 0);
    }
    // With bottom at -7.3 and step 2, ceil(-3.65) is -3, so the first line stands at -6.
    for (auto i = static_cast<long>(std::ceil(bottom / step)); static_cast<float>(i) * step <= top; ++i) {
        const float y = static_cast<float>(i) * step;
        place({left, y, 0.0f}, {right, y, 0.0f}, i == 0);
    }
    // Lines left from a denser layout would otherwise stay visible.
    for (std::size_t i = used; i < _lines.size(); ++i) {
        _lines[i]->SetEnabled(false);
    }
}

} // namespace tarvelle
