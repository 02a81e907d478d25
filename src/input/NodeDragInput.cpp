/*
 * Each frame is reduced to at most one press, one release and one drag step, handed in that order
 * to the derived class. MouseButtonDown carries the press from frame to frame, and _sourceNode
 * tells whether it began on an own node. Start in the derived class has to call TakeLevelNodes
 * before the first press, because the pick reads through _nodes.
 */
#include "input/NodeDragInput.h"

#include "engine/Engine.h"
#include "input/InputQueries.h"
#include "match/LevelController.h"

#include <stdexcept>
#include <string>

namespace tarvelle {

void NodeDragInput::Update() {
    const engine::Input& pointerInput = GetEngine().GetInput();
    if (!pointerInput.PointerDown() && !pointerInput.PointerUp() && !MouseButtonDown) {
        return;
    }
    const std::optional<engine::Vector3> pointer = input::PointerWorldPoint(GetEngine());
    if (!pointer) {
        return;
    }
    if (pointerInput.PointerDown()) {
        if (IsInputBlocked()) {
            // Leaves before anything is stored, so a blocked press starts nothing.
            return;
        }
        _mouseDownPos = pointer->XY();
        // With no node picked the press is still recorded, so its release reaches FinishDrag but
        // no drag step runs.
        _sourceNode = input::IsPressOnUi(GetEngine())
                          ? nullptr
                          : input::PickOwnNode(*_nodes, _humanPlayer, *pointer, _clickDelta);
        MouseButtonDown = true;
        OnPress(*pointer);
    }
    if (pointerInput.PointerUp()) {
        // A release while blocked is lost: the press stays in progress until one is processed.
        if (IsInputBlocked()) {
            return;
        }
        FinishDrag(*pointer);
    }
    // FinishDrag clears the flag, so a release frame makes no further drag step.
    if (!MouseButtonDown || _sourceNode == nullptr || IsInputBlocked()) {
        return;
    }
    Drag(*pointer);
}

bool NodeDragInput::IsInputBlocked() const {
    return input::IsBlocked(_levelController->GetGameState());
}

void NodeDragInput::RequireSceneReferences(bool present, const char* what) const {
    if (!present || _levelController == nullptr || _humanPlayer == nullptr) {
        throw std::logic_error("The input on '" + Object().name +
                               "' needs its match controller, human player" + what +
                               ": set them where the scene is built.");
    }
}

void NodeDragInput::TakeLevelNodes() {
    // Keeps the address of the graph's list, not a copy, so it has to be taken again when the
    // level changes.
    _nodes = &LevelController::Instance()->Graph().Nodes;
}

bool NodeDragInput::MovedFromPress(engine::Vector3 pointer) const {
    return engine::Vector2::Distance(_mouseDownPos, pointer.XY()) > input::DragThreshold;
}

} // namespace tarvelle
