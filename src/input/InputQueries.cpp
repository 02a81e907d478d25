/*
 * Answers the drag inputs' questions about the pointer and the nodes, keeping nothing between
 * calls. LivePointerSample joins the button edges with PointerWorldPoint and IsPressOnUi into one
 * frame's sample. NearestTo and PickOwnNode share one linear search and differ in the filter and
 * the point they hand it.
 */
#include "input/InputQueries.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/UiSystem.h"
#include "input/PointerFeed.h"
#include "match/NodeController.h"

namespace tarvelle::input {

namespace {

// The kept node nearest to the point in space; strictly nearer only, so of two at the same
// distance the earlier one stays.
template <typename Keep>
NodeController* NearestWhere(const std::vector<NodeController*>& nodes, engine::Vector3 point, Keep keep) {
    NodeController* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (NodeController* node : nodes) {
        if (!keep(*node)) {
            continue;
        }
        const float distance = (node->Object().Position() - point).Magnitude();
        // A null nearest means nothing was kept yet, so the starting distance of 0 is never
        // compared. Distances 3, 2, 2 give the second node.
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = node;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

std::optional<engine::Vector3> PointerWorldPoint(engine::Engine& engine) {
    const engine::Camera* camera = engine::Camera::Main(engine);
    if (camera == nullptr) {
        return std::nullopt;
    }
    const engine::Vector2 screen = engine.GetInput().PointerPosition();
    return camera->ScreenToWorldPoint({screen.x, screen.y, camera->nearClipPlane});
}

bool IsPressOnUi(engine::Engine& engine) {
    const auto* ui = engine.FindObjectOfType<engine::UiSystem>();
    // Without an active interface system no press counts as the interface's, and it can pick a
    // node.
    return ui != nullptr && ui->IsActiveAndEnabled() && ui->IsPointerOverUi();
}

float PlaneDistance(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector2::Distance(a.XY(), b.XY());
}

engine::Vector3 PositionOf(const NodeController& node) {
    return node.Object().Position();
}

NodeController* NearestTo(const std::vector<NodeController*>& candidates, engine::Vector3 point) {
    return NearestWhere(candidates, point, [](const NodeController&) { return true; });
}

NodeController* PickOwnNode(const std::vector<NodeController*>& nodes, const PlayerController* owner,
                            engine::Vector3 pointer, float radius) {
    // The radius is tested in the plane and strictly: with a radius of 2 a centre 1.9 away
    // qualifies and one exactly 2 away does not.
    return NearestWhere(nodes, {pointer.x, pointer.y, 0.0f}, [&](const NodeController& node) {
        return node.Player() == owner && PlaneDistance(PositionOf(node), pointer) < radius;
    });
}

} // namespace tarvelle::input

namespace tarvelle::input {

PointerSample LivePointerSample(engine::Engine& engine, bool held) {
    const engine::Input& pointer = engine.GetInput();
    PointerSample sample;
    sample.down = pointer.PointerDown();
    sample.up = pointer.PointerUp();
    // An idle frame skips the camera and the interface query. The point stays empty, and Update
    // returns before it looks at it.
    if (!sample.down && !sample.up && !held) {
        return sample;
    }
    sample.world = PointerWorldPoint(engine);
    // Asked only on a press, so a drag released over a panel still finishes as a drag.
    sample.onUi = sample.down && IsPressOnUi(engine);
    return sample;
}

} // namespace tarvelle::input
