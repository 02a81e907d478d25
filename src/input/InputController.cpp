/*
 * Turns one held press into at most one order. The base class's Update picks _sourceNode and calls
 * OnPress, then Drag on later frames and FinishDrag on release. Drag leaves its choice in
 * _targetNode, FinishDrag checks it and passes it to SetTarget, and EndPress clears both pointers
 * for the next press.
 */
#include "input/InputController.h"

#include "engine/LineRenderer.h"
#include "input/InputQueries.h"
#include "match/LevelController.h"
#include "match/NodeController.h"

namespace tarvelle {

using engine::Vector3;

void InputController::Start() {
    // Comes first because the lines after it use _levelController without a null check.
    RequireSceneReferences(_dragLineMark != nullptr, " and drag line");
    TakeLevelNodes();
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
    FollowMatchState();
}

void InputController::OnLevelChange() {
    // A press still held from the old level must not go on with its nodes, which are going.
    EndPress();
    TakeLevelNodes();
}

void InputController::OnPress(Vector3 pointer) {
    if (_sourceNode != nullptr) {
        _dragLineMark->SetPosition(0, input::PositionOf(*_sourceNode));
        _dragLineMark->SetPosition(1, {pointer.x, pointer.y, 0.0f});
    }
}

void InputController::Drag(Vector3 pointer) {
    if (!MovedFromPress(pointer)) {
        return;
    }
    _dragLineMark->SetEnabled(true);
    // Update calls Drag only with a picked source, so _sourceNode is not null here.
    _targetNode = NearestNeighbour(*_sourceNode, pointer);
    if (_targetNode != nullptr) {
        _dragLineMark->SetPosition(1, input::PositionOf(*_targetNode));
    }
}

void InputController::FinishDrag(Vector3 pointer) {
    MouseButtonDown = false;
    _dragLineMark->SetEnabled(false);
    // Drag returns early near the press point and leaves an older _targetNode in place. Testing
    // the distance again lets the player cancel by going back to within 0.5 of the press.
    if (_sourceNode != nullptr && _targetNode != nullptr && MovedFromPress(pointer) &&
        MayOrder(*_sourceNode, *_targetNode)) {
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

NodeController* InputController::NearestNeighbour(const NodeController& source, Vector3 pointer) {
    const std::vector<NodeController*>& candidates =
        source.PossibleTargets.empty() ? source.Neighbours() : source.PossibleTargets;
    return input::NearestTo(candidates, pointer);
}

} // namespace tarvelle
