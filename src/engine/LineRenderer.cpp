/*
 * Stores the two end points as given and converts them only when a world position is asked for, so
 * switching useWorldSpace reinterprets the stored points.
 */
#include "engine/LineRenderer.h"

#include "engine/SceneObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tarvelle::engine {

std::size_t LineRenderer::Checked(int index) {
    if (index < 0 || index >= PositionCount) {
        throw std::out_of_range("A line has points 0 and 1; point " + std::to_string(index) +
                                " does not exist.");
    }
    return static_cast<std::size_t>(index);
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    _positions[Checked(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return _positions[Checked(index)];
}

Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    return useWorldSpace ? p : Object().TransformPoint(p);
}

float LineRenderer::WidthAt(float t) const {
    // Values outside 0 to 1 give the end widths; widths 0.2 and 0.6 at t 0.5 give 0.4.
    t = std::clamp(t, 0.0f, 1.0f);
    return startWidth + (endWidth - startWidth) * t;
}

Bounds LineRenderer::WorldBounds() const {
    Bounds box{WorldPosition(0), {}};
    box.Encapsulate(WorldPosition(1));
    // Absolute values keep a negative width from shrinking the box; z gets no extra size.
    const float w = std::max(std::abs(startWidth), std::abs(endWidth));
    box.size = box.size + Vector3{w, w, 0.0f};
    return box;
}

} // namespace tarvelle::engine
