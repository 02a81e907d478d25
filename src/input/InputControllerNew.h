// The path-drag input: a drag from an own node along further own nodes gives each node of the
// path the next one as its target, a double tap clears a node's target, and line marks show the
// path while it is dragged. The first drag of a level starts the match.
#pragma once

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/EventList.h"
#include "engine/Math.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace tarvelle::engine {
class LineRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;
class NodeController;
class PlayerController;
struct PlayerColor;

class InputControllerNew final : public engine::Component {
public:
    static constexpr float DefaultClickDelta = 2.0f;
    static constexpr std::chrono::milliseconds DoubleTapWindow{1000};
    static constexpr std::size_t MinDragMarks = 10;

    NodeController* _sourceNode = nullptr;
    NodeController* _targetNode = nullptr;

    // ----- set when the scene is built
    PlayerController* _humanPlayer = nullptr;
    engine::Engine::Template _dragLineMarkTemplate;
    engine::SceneObject* _dragLineMarkContainer = nullptr;
    LevelController* _levelController = nullptr;

    bool MouseButtonDown = false;
    engine::EventList<> OnNodeTargetSet;

    void OnLevelChange();
    void OnPlayerColorChange(const PlayerColor& newColor);

    [[nodiscard]] const std::vector<NodeController*>& NodesPath() const { return _nodesPath; }
    [[nodiscard]] NodeController* LastLockedNode() const { return _lastLockedNode; }
    [[nodiscard]] const std::vector<engine::LineRenderer*>& DragLineMarks() const {
        return _dragLineMarkPool;
    }

protected:
    void Start() override;
    void Update() override;

private:
    [[nodiscard]] bool IsInputBlocked() const;
    void Press(engine::Vector3 pointer);
    void Drag(engine::Vector3 pointer);
    void FinishDrag(engine::Vector3 pointer);
    void GiveTargetsAlongPath();
    void Tap();
    void EndPress();
    [[nodiscard]] NodeController* NextNode(const NodeController& locked, engine::Vector3 pointer) const;
    [[nodiscard]] bool IsInPath(const NodeController* node) const;
    void BuildDragLineMarks();
    void DrawDragLineMarks();
    void HideDragLineMarks();

    std::vector<engine::LineRenderer*> _dragLineMarkPool;
    const std::vector<NodeController*>* _nodes = nullptr;
    float _clickDelta = DefaultClickDelta;
    engine::Vector2 _mouseDownPos;
    std::vector<NodeController*> _nodesPath;
    NodeController* _lastLockedNode = nullptr;
    bool _firstTap = false;
    std::int32_t _firstTapNodeId = -1;
    std::chrono::system_clock::time_point _firstTapDateTime;
    engine::EventConnection _playerColorConnection;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
