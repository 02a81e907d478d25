#include "input/NodeDragInput.h"

#include "engine/Engine.h"
#include "input/InputQueries.h"
#include "input/PointerFeed.h"
#include "match/LevelController.h"
#include "match/NodeController.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tarvelle {

void NodeDragInput::Update() {
    if (MouseButtonDown && IsInputBlocked()) {
        // A press cut off by a pause or the end of the match is over; its release is not waited for.
        EndPress();
    }
    PointerFeed* feed = _levelController->GetPointerFeed();
    const PointerSample pointerInput =
        feed != nullptr ? feed->Sample(GetEngine(), MouseButtonDown) : input::LivePointerSample(GetEngine(), MouseButtonDown);
    if (!pointerInput.down && !pointerInput.up && !MouseButtonDown) {
        return;
    }
    const std::optional<engine::Vector3>& pointer = pointerInput.world;
    if (!pointer) {
        return;
    }
    if (pointerInput.down) {
        if (IsInputBlocked()) {
            return;
        }
        // A press still held (its release never came) gives way to the new one.
        EndPress();
        _mouseDownPos = pointer->XY();
        _sourceNode = pointerInput.onUi ? nullptr : input::PickOwnNode(*_nodes, _humanPlayer, *pointer, _clickDelta);
        MouseButtonDown = true;
        OnPress(*pointer);
    }
    if (pointerInput.up) {
        // A release while blocked is dropped; the press it ends was dropped when input was blocked.
        if (IsInputBlocked()) {
            return;
        }
        FinishDrag(*pointer);
    }
    if (!MouseButtonDown || _sourceNode == nullptr || IsInputBlocked()) {
        return;
    }
    Drag(*pointer);
}

void NodeDragInput::FollowMatchState() {
    // Pausing, ending, restarting and changing the level all pass through a state other than
    // Started; only the start itself leaves a press alone (the first drag starts the match).
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] {
        if (_levelController->GetGameState() != GameState::Started) {
            EndPress();
        }
    });
}

bool NodeDragInput::MayOrder(const NodeController& node, const NodeController& target) {
    const std::vector<NodeController*>& allowed =
        node.PossibleTargets.empty() ? node.Neighbours() : node.PossibleTargets;
    return std::find(allowed.begin(), allowed.end(), &target) != allowed.end();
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
