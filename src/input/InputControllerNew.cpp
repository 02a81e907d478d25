#include "input/InputControllerNew.h"

#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "input/InputQueries.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvelle {

namespace {

using engine::Vector2;
using engine::Vector3;
using input::PlaneDistance;
using input::PositionOf;

// How nearly two plane vectors point the same way: the cosine of the angle between them, 1 when
// either is too short to have a direction. A smaller angle has a greater cosine, so neighbours are
// told apart without an arc cosine, whose last bit differs between C libraries.
float Alignment(Vector2 a, Vector2 b) {
    const float root = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (root < 1e-15f) {
        return 1.0f;
    }
    return std::clamp(Vector2::Dot(a, b) / root, -1.0f, 1.0f);
}

} // namespace

void InputControllerNew::Start() {
    RequireSceneReferences(_dragLineMarkTemplate && _dragLineMarkContainer != nullptr,
                           ", drag-mark template and container");
    TakeLevelNodes();
    _playerColorConnection = _levelController->OnPlayerColorChange.Connect(
        [this](const PlayerColor& color) { OnPlayerColorChange(color); });
    BuildDragLineMarks();
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
    _nodesPath.clear();
    _nodesPath.reserve(_dragLineMarkPool.size() + 1);
    FollowMatchState();
}

void InputControllerNew::OnLevelChange() {
    // The old level's nodes are about to be destroyed: nothing of a press may go on with them.
    EndPress();
    TakeLevelNodes();
}

void InputControllerNew::OnPlayerColorChange(const PlayerColor& newColor) {
    for (engine::LineRenderer* mark : _dragLineMarkPool) {
        mark->colorGradient = newColor.LineDragMarkColor;
    }
}

void InputControllerNew::OnPress(Vector3 /*pointer*/) {
    if (_sourceNode != nullptr) {
        _nodesPath.push_back(_sourceNode);
        _lastLockedNode = _sourceNode;
    }
}

// Relies on OnPress having set _lastLockedNode; Update calls this only while _sourceNode is set,
// and both are set and cleared together.
void InputControllerNew::Drag(Vector3 pointer) {
    if (PlaneDistance(PositionOf(*_lastLockedNode), pointer) > input::DragThreshold) {
        NodeController* const next = NextNode(*_lastLockedNode, pointer);
        _targetNode = next;
        if (next == nullptr) {
            // Leaves the marks as they were last drawn, since the redraw at the end is skipped.
            return;
        }
        const bool onNext = PlaneDistance(PositionOf(*next), pointer) <= input::DragThreshold;
        // With the path A, B, C and the pointer on B, C is dropped and B is the end again. If C
        // also borders A, moving straight onto A leaves A alone. A path node that is merely
        // nearest, but not yet reached, changes nothing and is not offered as a target.
        if (IsInPath(next)) {
            // Back onto a node of the path: the nodes after it are dropped.
            if (onNext) {
                _lastLockedNode = next;
                _nodesPath.erase(std::find(_nodesPath.begin(), _nodesPath.end(), next) + 1, _nodesPath.end());
            }
            _targetNode = nullptr;
        } else if (next->Player() == _humanPlayer && onNext) {
            _lastLockedNode = next;
            _nodesPath.push_back(next);
        }
    } else {
        _targetNode = nullptr;
    }
    DrawDragLineMarks();
}

void InputControllerNew::FinishDrag(Vector3 pointer) {
    MouseButtonDown = false;
    HideDragLineMarks();
    // Measured from the press point, not along the path: a drag that returns to within 0.5 of its
    // start counts as a tap.
    if (!_nodesPath.empty() && MovedFromPress(pointer)) {
        GiveTargetsAlongPath();
        // Any drag starts the match, also one that gave no order.
        if (_levelController->GetGameState() == GameState::Init) {
            _levelController->SetGameState(GameState::Started);
        }
    } else if (!_nodesPath.empty() && _sourceNode != nullptr) {
        Tap();
    }
    EndPress();
}

void InputControllerNew::GiveTargetsAlongPath() {
    for (std::size_t i = 0; i + 1 < _nodesPath.size(); ++i) {
        if (MayOrder(*_nodesPath[i], *_nodesPath[i + 1])) {
            _nodesPath[i]->SetTarget(_nodesPath[i + 1]);
        }
    }
    NodeController* const last = _nodesPath.back();
    if (_targetNode != nullptr && _targetNode != last && MayOrder(*last, *_targetNode)) {
        last->SetTarget(_targetNode);
        OnNodeTargetSet.Invoke();
    }
}

void InputControllerNew::Tap() {
    const auto now = GetEngine().GetTime().WallNow();
    if (!_firstTap) {
        _firstTap = true;
        _firstTapNodeId = _sourceNode->Id();
        _firstTapDateTime = now;
        return;
    }
    // A second tap on the same node clears its target only inside the window; a tap on another
    // node clears that node's target at once.
    if (_firstTapNodeId != _sourceNode->Id() || now - _firstTapDateTime < DoubleTapWindow) {
        _sourceNode->SetTarget(nullptr);
    }
    // Every second tap ends the pair, whether or not it cleared anything. Taps on one node at 0
    // and 900 ms clear its target; at 0 and 1200 ms they do not, and the next tap counts as a
    // first one.
    _firstTap = false;
}

void InputControllerNew::EndPress() {
    MouseButtonDown = false;
    HideDragLineMarks();
    _lastLockedNode = nullptr;
    _sourceNode = nullptr;
    _targetNode = nullptr;
    _nodesPath.clear();
}

NodeController* InputControllerNew::NextNode(const NodeController& locked, Vector3 pointer) const {
    if (!locked.PossibleTargets.empty()) {
        return input::NearestTo(locked.PossibleTargets, pointer);
    }
    // The neighbour lying most nearly in the direction from the locked node towards the pointer.
    const Vector2 towards = (PositionOf(locked) - pointer).Normalized().XY();
    NodeController* best = nullptr;
    float bestAlignment = 0.0f;
    for (const NodeDirection& direction : locked.GetNeigbourDirections()) {
        const float alignment = Alignment(towards, direction.Direction.XY());
        if (best == nullptr || alignment > bestAlignment) {
            best = direction.Node;
            bestAlignment = alignment;
        }
    }
    return best;
}

bool InputControllerNew::IsInPath(const NodeController* node) const {
    return std::find(_nodesPath.begin(), _nodesPath.end(), node) != _nodesPath.end();
}

void InputControllerNew::BuildDragLineMarks() {
    // A level with 3 edges still gets 10 marks, one with 24 gets 24. The pool is not rebuilt on a
    // level change.
    const std::size_t count = std::max(_levelController->Graph().Edges.size(), MinDragMarks);
    // Throws when there are no players, so the match needs its first player before Start runs.
    const engine::Gradient& color = _levelController->Players().at(0)->Color.LineDragMarkColor;
    _dragLineMarkPool.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        engine::SceneObject& mark = GetEngine().Instantiate(_dragLineMarkTemplate, _dragLineMarkContainer);
        auto* line = mark.GetComponentInChildren<engine::LineRenderer>(true);
        if (line == nullptr) {
            throw std::logic_error("The drag-mark template has no line renderer: give it one.");
        }
        line->colorGradient = color;
        line->SetEnabled(false);
        _dragLineMarkPool.push_back(line);
    }
}

void InputControllerNew::DrawDragLineMarks() {
    // Mark i joins path node i to the one after it, and the mark of the last node leads to the
    // target. With the path A, B and target C, mark 0 shows A to B, mark 1 shows B to C, and the
    // rest are switched off, which also removes marks left from a longer path.
    for (std::size_t i = 0; i < _dragLineMarkPool.size(); ++i) {
        engine::LineRenderer& mark = *_dragLineMarkPool[i];
        bool shown = false;
        if (i < _nodesPath.size()) {
            mark.SetPosition(0, PositionOf(*_nodesPath[i]));
            if (i + 1 < _nodesPath.size()) {
                mark.SetPosition(1, PositionOf(*_nodesPath[i + 1]));
                shown = true;
            } else if (_targetNode != nullptr && _targetNode != _nodesPath[i]) {
                mark.SetPosition(1, PositionOf(*_targetNode));
                shown = true;
            }
        }
        mark.SetEnabled(shown);
    }
}

void InputControllerNew::HideDragLineMarks() {
    for (engine::LineRenderer* mark : _dragLineMarkPool) {
        mark->SetEnabled(false);
    }
}

} // namespace tarvelle
