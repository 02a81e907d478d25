/*
 * Draws an edge as a line between two nodes and gives it one of three looks: default, targeted for
 * an order of the player with ID 0, and attacked for an order against that player by one with a
 * higher ID. Init has to come first, as it finds the line renderer and connects to the target and
 * owner changes of both nodes. A target change goes through OnNodeTargetChange, an owner change
 * straight to RefreshAttack. The targeted look outranks the attacked one, so _targeted and
 * _attacker are not both set.
 */
#include "presentation/EdgeController.h"

#include "engine/Engine.h"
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
    auto react = [this](NodeController& node) { OnNodeTargetChange(node); };
    _node1Connection = _node1->OnTargetChange.Connect(react);
    _node2Connection = _node2->OnTargetChange.Connect(react);
    auto ownerChanged = [this](NodeController&) { RefreshAttack(); };
    _node1OwnerConnection = _node1->OnOwnerChange.Connect(ownerChanged);
    _node2OwnerConnection = _node2->OnOwnerChange.Connect(ownerChanged);
    if (LevelController* controller = LevelController::Instance()) {
        _colorConnection =
            controller->OnPlayerColorChange.Connect([this](const PlayerColor& c) { OnPlayerColorChange(c); });
    }
    // Until an order says otherwise the line starts at the first node; Draw and the fade of an
    // attack both go by this source.
    _currentSource = _node1;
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
    // The ends are drawn anew for a view that may have moved; a run that draws nothing has no view.
    if (_initialized && !GetEngine().DrawsNothing()) {
        Draw();
    }
}

void EdgeController::OnNodeTargetChange(NodeController& node) {
    const PlayerController* owner = node.Player();
    if (owner == nullptr || owner->ID > 0) {
        // A computer player's order never highlights the edge as an order; it may show as an attack.
        RefreshAttack();
        return;
    }
    const NodeController* target = node.TargetNode();
    // A node may target a neighbour over another edge, so the order counts here only if it runs
    // from one end of this line to the other.
    const bool alongThisEdge =
        target != nullptr && ((&node == _node1 && target == _node2) || (&node == _node2 && target == _node1));
    if (alongThisEdge) {
        // Set before Draw, which puts the line's first point at the source.
        _currentSource = &node;
        Draw();
        ApplyTargetedLook();
    } else if (&node == _currentSource) {
        // Only the end the line is drawn from takes the highlight down. If node 1 sends to node 2
        // and node 2 then picks a target elsewhere, the line keeps showing node 1's order.
        ApplyDefaultLook();
    }
    // Comes after the look is settled: while _targeted is set, RefreshAttack just clears
    // _attacker.
    RefreshAttack();
}

NodeController* EdgeController::AttackingEnd() const {
    for (NodeController* end : {_node1, _node2}) {
        NodeController* other = end == _node1 ? _node2 : _node1;
        const PlayerController* attacker = end->Player();
        const PlayerController* defender = other->Player();
        // The two ends cannot both match, as one must belong to ID 0 and the other to a higher ID,
        // so the order of the loop does not matter.
        if (attacker != nullptr && attacker->ID > 0 && defender != nullptr && defender->ID == 0 &&
            end->TargetNode() == other) {
            return end;
        }
    }
    return nullptr;
}

void EdgeController::RefreshAttack() {
    // The player's own order keeps the look the player gave it; an attack shows once it is gone.
    if (_targeted) {
        _attacker = nullptr;
        return;
    }
    NodeController* attacker = AttackingEnd();
    if (attacker != nullptr) {
        ApplyAttackedLook(*attacker);
    } else if (_attacker != nullptr) {
        // Reached when a shown attack has ended; an edge already in its default look is left
        // alone.
        ApplyDefaultLook();
    }
}

void EdgeController::Reset() {
    _currentSource = _node1;
    ApplyDefaultLook();
}

void EdgeController::OnPlayerColorChange(const PlayerColor& color) {
    // Only stored here; the line takes the colour on at the next ApplyTargetedLook.
    _targetedColor = color.ShieldOffColor;
}

void EdgeController::ApplyDefaultLook() {
    _lineRenderer->material = _defaultMaterial;
    _lineRenderer->SetColors(_defaultColor, _defaultColor);
    _targeted = false;
    _attacker = nullptr;
}

void EdgeController::ApplyTargetedLook() {
    _lineRenderer->material = _targetedMaterial;
    _lineRenderer->SetColors(_targetedColor, _targetedColor);
    _targeted = true;
    _attacker = nullptr;
}

void EdgeController::ApplyAttackedLook(NodeController& attacker) {
    engine::Color32 color = attacker.Player()->Color.ShieldOffColor;
    color.a = _attackedAlpha;
    _lineRenderer->material = _attackedMaterial != nullptr ? _attackedMaterial : _targetedMaterial;
    // Brightest where the units leave, fading towards the node they go for.
    engine::Color32 end = color;
    // With the default _attackedAlpha of 110 the line fades from 110 to 55.
    end.a = static_cast<std::uint8_t>(color.a / 2);
    // The first colour belongs to the point at _currentSource, so the pair is swapped when the
    // attack comes from the other end.
    if (&attacker == _currentSource) {
        _lineRenderer->SetColors(color, end);
    } else {
        _lineRenderer->SetColors(end, color);
    }
    _attacker = &attacker;
}

} // namespace tarvelle
