/*
 * Ties a drawn line to the two node markers it joins and answers questions about which ids it
 * connects. Both ends are fetched from their handles on each call, so a vanished marker shows up
 * as null and is tested for.
 */
#include "tools/level_editor/EdgeEdScript.h"

#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"

#include <stdexcept>
#include <string>

namespace tarvelle {

void EdgeEdScript::Init(std::int32_t /*id*/, NodeEdScript* node1, NodeEdScript* node2) {
    _startNode = node1;
    _endNode = node2;
    Refresh();
}

bool EdgeEdScript::IsEdgeAdjacted(std::int32_t nodeId) const {
    const NodeEdScript* start = _startNode.Get();
    const NodeEdScript* end = _endNode.Get();
    return (start != nullptr && start->Id() == nodeId) || (end != nullptr && end->Id() == nodeId);
}

// Needs both ends present: even an id that matches one end throws when the other is missing.
std::int32_t EdgeEdScript::GetNeighbour(std::int32_t nodeId) const {
    const NodeEdScript* start = _startNode.Get();
    const NodeEdScript* end = _endNode.Get();
    if (start != nullptr && end != nullptr) {
        if (start->Id() == nodeId) {
            return end->Id();
        }
        if (end->Id() == nodeId) {
            return start->Id();
        }
    }
    throw std::invalid_argument("Edge is not attached to node id: " + std::to_string(nodeId));
}

bool EdgeEdScript::Joins(std::int32_t a, std::int32_t b) const {
    // The two adjacency tests come first because GetNeighbour throws for an id at neither end.
    return IsEdgeAdjacted(a) && IsEdgeAdjacted(b) && GetNeighbour(a) == b;
}

void EdgeEdScript::Refresh() {
    if (_line == nullptr) {
        return;
    }
    const NodeEdScript* start = _startNode.Get();
    const NodeEdScript* end = _endNode.Get();
    _line->SetEnabled(start != nullptr && end != nullptr);
    if (start == nullptr || end == nullptr) {
        return;
    }
    _line->SetPosition(0, start->Object().Position());
    _line->SetPosition(1, end->Object().Position());
    // Picked anew on each refresh, which is how a changed selection reaches the line.
    const engine::Color color = _selected ? SelectedColor : Color;
    _line->SetColors(color, color);
}

} // namespace tarvelle
