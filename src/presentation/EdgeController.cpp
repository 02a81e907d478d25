/*
 * Keeps a line stretched between two nodes and switches its look when one targets the other. Init
 * must come first: it finds the renderer and subscribes to both ends. From then on target changes
 * choose _currentSource and the look, while Update redraws the end points every frame, so the line
 * follows nodes that move.
 */
#include "presentation/EdgeController.h"

#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"

#include <stdexcept>

namespace tarvelle {

void EdgeController::Init(NodeController* node1, NodeController* node2) {
    _node1 = node1;
    _node2 = node2;
    _lineRenderer = Object().GetComponent<engine::LineRenderer>();
    if (_lineRenderer == nullptr) {
        throw std::logic_error("EdgeController on '" + Object().name +
                               "' needs a LineRenderer on the same object; add one to the edge template.");
    }
    // Both ends share one handler, which tells them apart by the node it is given.
    auto react = [this](NodeController& node) { OnNodeTargetChange(node); };
    _node1Connection = _node1->OnTargetChange.Connect(react);
    _node2Connection = _node2->OnTargetChange.Connect(react);
    // Without a controller the highlight keeps the colour set in the template.
    if (LevelController* controller = LevelController::Instance()) {
        _colorConnection =
            controller->OnPlayerColorChange.Connect([this](const PlayerColor& c) { OnPlayerColorChange(c); });
    }
    _currentSource = _node1;
    // The look and the drawing need the renderer and _currentSource, so they come after both are
    // set.
    ApplyDefaultLook();
    Draw();
    _initialized = true;
}

NodeController* EdgeController::OtherEnd() const {
    return _currentSource == _node2 ? _node1 : _node2;
}

void EdgeController::Draw() {
    _lineRenderer->SetPosition(0, _currentSource->Object().Position());
    _lineRenderer->SetPosition(1, OtherEnd()->Object().Position());
}

void EdgeController::Update() {
    if (_initialized) {
        Draw();
    }
}

void EdgeController::OnNodeTargetChange(NodeController& node) {
    const PlayerController* owner = node.Player();
    // Nodes with no owner, or with an owner whose ID is above 0, change neither the look nor the
    // direction.
    if (owner == nullptr || owner->ID > 0) {
        return;
    }
    const NodeController* target = node.TargetNode();
    const bool alongThisEdge =
        target != nullptr && ((&node == _node1 && target == _node2) || (&node == _node2 && target == _node1));
    if (alongThisEdge) {
        // The targeting node becomes point 0 of the line, so if _node2 targets _node1 the line
        // runs from _node2.
        _currentSource = &node;
        Draw();
        ApplyTargetedLook();
    } else if (&node == _currentSource) {
        // Only the end the line starts from may clear the highlight; when the other end turns
        // elsewhere, the look stays.
        ApplyDefaultLook();
    }
}

void EdgeController::Reset() {
    // The end points are not redrawn here; the next Update puts them in the new order.
    _currentSource = _node1;
    ApplyDefaultLook();
}

void EdgeController::OnPlayerColorChange(const PlayerColor& color) {
    // Only stored: the line takes the new colour when the targeted look is next applied.
    _targetedColor = color.ShieldOffColor;
}

void EdgeController::ApplyDefaultLook() {
    _lineRenderer->material = _defaultMaterial;
    _lineRenderer->SetColors(_defaultColor, _defaultColor);
    _targeted = false;
}

void EdgeController::ApplyTargetedLook() {
    _lineRenderer->material = _targetedMaterial;
    _lineRenderer->SetColors(_targetedColor, _targetedColor);
    _targeted = true;
}

} // namespace tarvelle
