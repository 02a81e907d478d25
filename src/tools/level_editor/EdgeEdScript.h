// One link of the level being edited: the two node markers it joins, drawn as a line between them.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "tools/level_editor/MarkerHandle.h"
#include "tools/level_editor/NodeEdScript.h"

#include <cstdint>

namespace tarvelle::engine {
class LineRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class EdgeEdScript final : public engine::Component {
public:
    MarkerHandle<NodeEdScript> _startNode;
    MarkerHandle<NodeEdScript> _endNode;
    engine::Color Color{0.59f, 0.66f, 0.84f, 0.55f};
    // Drawn instead of Color while the edge is selected in the editor.
    engine::Color SelectedColor{1.0f, 1.0f, 1.0f, 0.9f};

    // ----- set when the scene is built
    engine::LineRenderer* _line = nullptr;

    // The id names the edge in a designer's scene and is not kept.
    void Init(std::int32_t id, NodeEdScript* node1, NodeEdScript* node2);
    // Whether the node with this id is at either end.
    [[nodiscard]] bool IsEdgeAdjacted(std::int32_t nodeId) const;
    // The id at the other end from nodeId; throws std::invalid_argument when nodeId is at neither.
    [[nodiscard]] std::int32_t GetNeighbour(std::int32_t nodeId) const;
    // Whether it joins these two nodes, in either direction.
    [[nodiscard]] bool Joins(std::int32_t a, std::int32_t b) const;

    // Moves the line onto its two ends; hides it while either end is missing.
    void Refresh();
    void SetSelected(bool selected) { _selected = selected; }

protected:
    void LateUpdate() override { Refresh(); }

private:
    bool _selected = false;
};

} // namespace tarvelle
