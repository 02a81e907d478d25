// What both input components share: the frame's order of press, release and drag, the pick of
// the own node under a press, and that input waits while the match is paused or over.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace tarvelle {

class LevelController;
class NodeController;
class PlayerController;

class NodeDragInput : public engine::Component {
public:
    static constexpr float DefaultClickDelta = 2.0f;

    NodeController* _sourceNode = nullptr;
    NodeController* _targetNode = nullptr;

    // ----- set when the scene is built
    PlayerController* _humanPlayer = nullptr;
    LevelController* _levelController = nullptr;

    bool MouseButtonDown = false;

protected:
    void Update() final;

    // After the press was stored and its own node picked (none on the interface or off own nodes).
    virtual void OnPress(engine::Vector3 pointer) = 0;
    // Every frame while a press that picked a node is held and input is not blocked.
    virtual void Drag(engine::Vector3 pointer) = 0;
    // On a release that is not blocked.
    virtual void FinishDrag(engine::Vector3 pointer) = 0;

    [[nodiscard]] bool IsInputBlocked() const;
    // Fails loudly when the scene left a reference unset; `what` names the references to set.
    void RequireSceneReferences(bool present, const char* what) const;
    void TakeLevelNodes();
    [[nodiscard]] bool MovedFromPress(engine::Vector3 pointer) const;

    const std::vector<NodeController*>* _nodes = nullptr;
    float _clickDelta = DefaultClickDelta;
    engine::Vector2 _mouseDownPos;
};

} // namespace tarvelle
