// What both input components share: the frame's order of press, release and drag, the pick of
// the own node under a press, that input waits while the match is paused or over, and that a
// press ends (giving no order) whenever input is blocked or the match is set up again.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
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
    // Drops the press in progress, if any, without giving an order: its marks go, its path empties.
    virtual void EndPress() = 0;

    // Subscribes the press's end to the match state; the inputs call it when they start.
    void FollowMatchState();
    // Only a neighbour of the node, or one of its possible targets where it lists them, is a target
    // the player may order it towards.
    [[nodiscard]] static bool MayOrder(const NodeController& node, const NodeController& target);

    [[nodiscard]] bool IsInputBlocked() const;
    // Fails loudly when the scene left a reference unset; `what` names the references to set.
    void RequireSceneReferences(bool present, const char* what) const;
    void TakeLevelNodes();
    [[nodiscard]] bool MovedFromPress(engine::Vector3 pointer) const;

    const std::vector<NodeController*>* _nodes = nullptr;
    float _clickDelta = DefaultClickDelta;
    engine::Vector2 _mouseDownPos;

private:
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
