/*
 * Turns pointer input into selection, node moves, link changes and camera pans. Update passes a
 * new press to Press, which tries a node, then an edge, then empty space, and records a gesture
 * that Hold carries out on later frames until the pointer is released. Selection changes run
 * through SelectNode, which drops the old node or edge first, so the two are not selected
 * together, and which also ends link mode.
 */
#include "tools/level_editor/EditorPointer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/UiSystem.h"
#include "tools/level_editor/EditorCamera.h"
#include "tools/level_editor/LevelEditor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tarvelle {

namespace {

// Here length is the squared length of the segment, and t is how far along it the closest point
// lies. Clamping t measures points past an end to that end: for a (0,0), b (4,0) and p (6,0), t is
// 24/16 = 1.5, clamped to 1, and the distance is 2. If both ends coincide, t is 0, which avoids a
// division by zero.
float DistanceToSegment(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 ab = b - a;
    const float length = engine::Vector2::Dot(ab, ab);
    const float t = length > 0.0f ? std::clamp(engine::Vector2::Dot(p - a, ab) / length, 0.0f, 1.0f) : 0.0f;
    return engine::Vector2::Distance(p, a + ab * t);
}

engine::Vector2 Flat(engine::Vector3 v) {
    return {v.x, v.y};
}

// The marker nearest by distance, if it is within reach.
template <typename Marker, typename Distance>
Marker* Nearest(const std::vector<Marker*>& markers, float reach, Distance distance) {
    Marker* best = nullptr;
    float bestDistance = reach;
    for (Marker* marker : markers) {
        const float d = distance(*marker);
        // The limit shrinks to the best distance so far. A marker exactly at reach still counts,
        // and of two equally near the later one wins.
        if (d <= bestDistance) {
            best = marker;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

float EditorPointer::Snapped(float value) {
    // 1.83 becomes 36.6 steps, rounds to 37 and gives 1.85. Working in double and dividing by the
    // whole step count leaves one rounding to float, at the end.
    const double steps = std::round(static_cast<double>(value) * PositionStepsPerUnit);
    return static_cast<float>(steps / PositionStepsPerUnit);
}

engine::Vector2 EditorPointer::WorldAt(engine::Vector2 screen) const {
    return Flat(_camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f}));
}

void EditorPointer::Tell(const std::string& text) const {
    if (OnMessage) {
        OnMessage(text);
    }
}

void EditorPointer::SelectNode(NodeEdScript* node) {
    // The old highlight goes off before the new one comes on, so selecting the same node again
    // leaves it highlighted.
    if (NodeEdScript* old = SelectedNode()) {
        old->SetSelected(false);
    }
    if (EdgeEdScript* edge = SelectedEdge()) {
        edge->SetSelected(false);
    }
    _selectedEdge.Reset();
    _selectedNode = node;
    _linking = false;
    if (node != nullptr) {
        node->SetSelected(true);
    }
}

void EditorPointer::SelectEdge(EdgeEdScript* edge) {
    // Has to come before the assignment below, because SelectNode resets _selectedEdge.
    SelectNode(nullptr);
    _selectedEdge = edge;
    if (edge != nullptr) {
        edge->SetSelected(true);
    }
}

void EditorPointer::ClearSelection() {
    SelectNode(nullptr);
}

void EditorPointer::SetLinking(bool linking) {
    _linking = linking && SelectedNode() != nullptr;
}

std::string EditorPointer::ToggleLink(NodeEdScript& other) {
    NodeEdScript* selected = SelectedNode();
    // Link mode ends whatever the outcome, so each link needs SetLinking again; the selected node
    // stays selected.
    _linking = false;
    if (selected == nullptr || _editor == nullptr) {
        return {};
    }
    const std::string pair = std::to_string(selected->Id()) + " - " + std::to_string(other.Id());
    if (selected == &other) {
        return "A node cannot be linked to itself.";
    }
    if (EdgeEdScript* edge = _editor->FindEdge(selected->Id(), other.Id())) {
        _editor->RemoveEdge(*edge);
        return "Removed the edge " + pair + ".";
    }
    _editor->AddEdge(selected->Id(), other.Id());
    return "Added the edge " + pair + ".";
}

NodeEdScript* EditorPointer::NodeAt(engine::Vector2 screen) const {
    if (_editor == nullptr || _camera == nullptr) {
        return nullptr;
    }
    const engine::Vector2 world = WorldAt(screen);
    return Nearest(_editor->GetNodes(), NodePickRadius, [world](const NodeEdScript& node) {
        return engine::Vector2::Distance(world, Flat(node.Object().Position()));
    });
}

EdgeEdScript* EditorPointer::EdgeAt(engine::Vector2 screen) const {
    if (_editor == nullptr || _camera == nullptr) {
        return nullptr;
    }
    const engine::Vector2 world = WorldAt(screen);
    return Nearest(_editor->GetEdges(), EdgePickDistance, [world](const EdgeEdScript& edge) {
        const NodeEdScript* a = edge._startNode.Get();
        const NodeEdScript* b = edge._endNode.Get();
        if (a == nullptr || b == nullptr) {
            // An edge missing an end has no line to measure, and infinity keeps it out of reach.
            return std::numeric_limits<float>::infinity();
        }
        return DistanceToSegment(world, Flat(a->Object().Position()), Flat(b->Object().Position()));
    });
}

void EditorPointer::Update() {
    if (_camera == nullptr) {
        return;
    }
    const engine::Input& input = GetEngine().GetInput();
    if (input.PointerDown()) {
        // Presses on the side panel belong to its buttons.
        if (_ui == nullptr || !_ui->IsPointerOverUi()) {
            Press(input.PointerPosition());
        }
    } else if (input.PointerHeld()) {
        // A press that began on the UI started no gesture, so holding it moves nothing.
        Hold(input.PointerPosition());
    }
    if (input.PointerUp() || !input.PointerHeld()) {
        _gesture = Gesture::None;
    }
}

void EditorPointer::Press(engine::Vector2 screen) {
    _pressScreen = screen;
    _lastScreen = screen;
    _moved = false;
    NodeEdScript* node = NodeAt(screen);
    // Tested before SelectNode, which would end link mode and replace the node to link from.
    if (node != nullptr && IsLinking()) {
        Tell(ToggleLink(*node));
        _gesture = Gesture::None;
        return;
    }
    if (node != nullptr) {
        SelectNode(node);
        // Keeps the node from jumping to the pointer: a node at x 3.0 grabbed at 3.2 has offset
        // -0.2, so moving the pointer to 5.0 puts it at 4.8.
        _grabOffset = Flat(node->Object().Position()) - WorldAt(screen);
        _gesture = Gesture::Node;
        return;
    }
    if (EdgeEdScript* edge = EdgeAt(screen)) {
        SelectEdge(edge);
        _gesture = Gesture::None;
        return;
    }
    ClearSelection();
    _gesture = Gesture::Pan;
}

void EditorPointer::Hold(engine::Vector2 screen) {
    // Once _moved is set, the drag goes on even if the pointer returns close to where it was
    // pressed. _lastScreen is not updated before that, so the first pan step covers the whole
    // distance from the press.
    if (!_moved && engine::Vector2::Distance(screen, _pressScreen) < DragThreshold) {
        return;
    }
    _moved = true;
    if (_gesture == Gesture::Node) {
        if (NodeEdScript* node = SelectedNode()) {
            const engine::Vector2 target = WorldAt(screen) + _grabOffset;
            const float z = node->Object().Position().z;
            node->Object().SetPosition({Snapped(target.x), Snapped(target.y), z});
        }
    } else if (_gesture == Gesture::Pan && _editorCamera != nullptr) {
        _editorCamera->PanByScreenDelta(screen - _lastScreen);
    }
    _lastScreen = screen;
}

} // namespace tarvelle
