// The path-drag input: a drag from an own node along further own nodes gives each node of the
// path the next one as its target, a double tap clears a node's target, and line marks show the
// path while it is dragged. The first drag of a level starts the match.
#pragma once

#include "engine/EventList.h"
#include "engine/ObjectTemplate.h"
#include "input/NodeDragInput.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace tarvelle::engine {
class LineRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

struct PlayerColor;

class InputControllerNew final : public NodeDragInput {
public:
    static constexpr std::chrono::milliseconds DoubleTapWindow{1000};
    static constexpr std::size_t MinDragMarks = 10;

    // ----- set when the scene is built
    engine::ObjectTemplate _dragLineMarkTemplate;
    engine::SceneObject* _dragLineMarkContainer = nullptr;

    engine::EventList<> OnNodeTargetSet;

    void OnLevelChange();
    void OnPlayerColorChange(const PlayerColor& newColor);

    [[nodiscard]] const std::vector<NodeController*>& NodesPath() const { return _nodesPath; }
    [[nodiscard]] NodeController* LastLockedNode() const { return _lastLockedNode; }

    // The first tap a second one would pair with, so a replay starts the input where the match did.
    struct TapMemory {
        bool pending = false;
        std::int32_t nodeId = -1;
        std::chrono::system_clock::time_point when;
    };
    [[nodiscard]] TapMemory GetTapMemory() const { return {_firstTap, _firstTapNodeId, _firstTapDateTime}; }
    void SetTapMemory(const TapMemory& memory) {
        _firstTap = memory.pending;
        _firstTapNodeId = memory.nodeId;
        _firstTapDateTime = memory.when;
    }
    [[nodiscard]] const std::vector<engine::LineRenderer*>& DragLineMarks() const {
        return _dragLineMarkPool;
    }

protected:
    void Start() override;
    void OnPress(engine::Vector3 pointer) override;
    void Drag(engine::Vector3 pointer) override;
    void FinishDrag(engine::Vector3 pointer) override;
    void EndPress() override;

private:
    void GiveTargetsAlongPath();
    void Tap();
    [[nodiscard]] NodeController* NextNode(const NodeController& locked, engine::Vector3 pointer) const;
    [[nodiscard]] bool IsInPath(const NodeController* node) const;
    void BuildDragLineMarks();
    void DrawDragLineMarks();
    void HideDragLineMarks();

    std::vector<engine::LineRenderer*> _dragLineMarkPool;
    std::vector<NodeController*> _nodesPath;
    NodeController* _lastLockedNode = nullptr;
    bool _firstTap = false;
    std::int32_t _firstTapNodeId = -1;
    std::chrono::system_clock::time_point _firstTapDateTime;
    engine::EventConnection _playerColorConnection;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
