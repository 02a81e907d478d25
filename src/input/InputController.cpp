#include "input/InputController.h"

#include "engine/LineRenderer.h"
#include "input/InputQueries.h"
#include "match/LevelController.h"
#include "match/NodeController.h"

#include <stdexcept>

namespace tarvelle {

using engine::Vector2;
using engine::Vector3;

void InputController::Start() {
    if (_levelController == nullptr || _humanPlayer == nullptr || _dragLineMark == nullptr) {
        throw std::logic_error("InputController on '" + Object().name +
                               "' needs its match controller, human player and drag line: set them "
                               "where the scene is built.");
    }
    _nodes = &LevelController::Instance()->Graph().Nodes;
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
}

void InputController::OnLevelChange() {
    // A press still held from the old level must not go on with its nodes, which are going.
    EndPress();
    _nodes = &LevelController::Instance()->Graph().Nodes;
}

bool InputController::IsInputBlocked() const {
    return input::IsBlocked(_levelController->GetGameState());
}

void InputController::Update() {
    const engine::Input& pointerInput = GetEngine().GetInput();
    if (!pointerInput.PointerDown() && !pointerInput.PointerUp() && !MouseButtonDown) {
        return;
    }
    const std::optional<Vector3> pointer = input::PointerWorldPoint(GetEngine());
    if (!pointer) {
        return;
    }
    if (pointerInput.PointerDown()) {
        if (IsInputBlocked()) {
            return;
        }
        Press(*pointer);
    }
    if (pointerInput.PointerUp()) {
        // A release while blocked is lost: the press stays in progress until one is processed.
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

void InputController::Press(Vector3 pointer) {
    _mouseDownPos = pointer.XY();
    _sourceNode = input::IsPressOnUi(GetEngine())
                      ? nullptr
                      : input::PickOwnNode(*_nodes, _humanPlayer, pointer, _clickDelta);
    MouseButtonDown = true;
    if (_sourceNode != nullptr) {
        _dragLineMark->SetPosition(0, input::PositionOf(*_sourceNode));
        _dragLineMark->SetPosition(1, {pointer.x, pointer.y, 0.0f});
    }
}

void InputController::Drag(Vector3 pointer) {
    if (Vector2::Distance(_mouseDownPos, pointer.XY()) <= input::DragThreshold) {
        return;
    }
    _dragLineMark->SetEnabled(true);
    _targetNode = NearestNeighbour(*_sourceNode, pointer);
    if (_targetNode != nullptr) {
        _dragLineMark->SetPosition(1, input::PositionOf(*_targetNode));
    }
}

void InputController::FinishDrag(Vector3 pointer) {
    MouseButtonDown = false;
    _dragLineMark->SetEnabled(false);
    if (_sourceNode != nullptr && _targetNode != nullptr &&
        Vector2::Distance(_mouseDownPos, pointer.XY()) > input::DragThreshold) {
        _sourceNode->SetTarget(_targetNode);
        if (_levelController->GetGameState() == GameState::Init) {
            _levelController->SetGameState(GameState::Started);
        }
    }
    EndPress();
}

void InputController::EndPress() {
    MouseButtonDown = false;
    _dragLineMark->SetEnabled(false);
    _sourceNode = nullptr;
    _targetNode = nullptr;
}

NodeController* InputController::NearestNeighbour(const NodeController& source, Vector3 pointer) const {
    const std::vector<NodeController*>& candidates =
        source.PossibleTargets.empty() ? source.Neighbours() : source.PossibleTargets;
    return input::NearestTo(candidates, pointer);
}

} // namespace tarvelle
