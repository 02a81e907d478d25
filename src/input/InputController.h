// The simple drag input: a drag from an own node gives it one target, the neighbour nearest to
// the pointer, and one line shows the pending order. The first order of a level starts the match.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Math.h"

#include <vector>

namespace tarvelle::engine {
class LineRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;
class NodeController;
class PlayerController;

class InputController final : public engine::Component {
public:
    static constexpr float DefaultClickDelta = 2.0f;

    NodeController* _sourceNode = nullptr;
    NodeController* _targetNode = nullptr;

    // ----- set when the scene is built
    PlayerController* _humanPlayer = nullptr;
    engine::LineRenderer* _dragLineMark = nullptr;
    LevelController* _levelController = nullptr;

    bool MouseButtonDown = false;

    void OnLevelChange();

protected:
    void Start() override;
    void Update() override;

private:
    [[nodiscard]] bool IsInputBlocked() const;
    void Press(engine::Vector3 pointer);
    void Drag(engine::Vector3 pointer);
    void FinishDrag(engine::Vector3 pointer);
    void EndPress();
    [[nodiscard]] NodeController* NearestNeighbour(const NodeController& source,
                                                   engine::Vector3 pointer) const;

    const std::vector<NodeController*>* _nodes = nullptr;
    float _clickDelta = DefaultClickDelta;
    engine::Vector2 _mouseDownPos;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
