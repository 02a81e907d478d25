#include "tools/level_editor/EditorGrid.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvelle {

float EditorGrid::StepFor(float halfHeight, float aspect) {
    const float extent = 2.0f * halfHeight * std::max(1.0f, aspect);
    if (!std::isfinite(extent)) {
        return std::numeric_limits<float>::infinity();
    }
    float step = 1.0f;
    // 1, 2, 5, 10, 20, 50 ...: whichever first keeps the lines of the longer side within the pool.
    // The float range ends within 128 steps, so the loop does too.
    for (int i = 0; i < 128 && extent / step > static_cast<float>(MaxLinesPerAxis - 2); ++i) {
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
    // Counted in whole steps, so the lines stand exactly on multiples of the step, and never more
    // of them than the pool holds: a view far out or far away must not turn into a long loop.
    const auto across = [&](double low, double high, auto&& line) {
        const double first = std::ceil(low / step);
        if (!std::isfinite(first) || !std::isfinite(high)) {
            return;
        }
        for (int k = 0; k < MaxLinesPerAxis; ++k) {
            const double n = first + k;
            if (n * step > high) {
                break;
            }
            line(static_cast<float>(n * step), n == 0.0);
        }
    };
    if (std::isfinite(step) && std::isfinite(width)) {
        across(left, right, [&](float x, bool axis) { place({x, bottom, 0.0f}, {x, top, 0.0f}, axis); });
        across(bottom, top, [&](float y, bool axis) { place({left, y, 0.0f}, {right, y, 0.0f}, axis); });
    }
    for (std::size_t i = used; i < _lines.size(); ++i) {
        _lines[i]->SetEnabled(false);
    }
}

} // namespace tarvelle
