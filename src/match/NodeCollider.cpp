/*
 * Resolves a unit's contact with a node, whether the node's own trigger or the unit's reports it
 * first. ApplyUnit records the node's state, then adds the unit's strength if the owners match, or
 * passes it to Attack, which may end in Conquer. The observer sees the result before the unit is
 * handed to DestroyUnit. Until Init has supplied the node and level controller, contacts are
 * ignored.
 */
#include "match/NodeCollider.h"

#include "engine/AudioSource.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/MatchObserver.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/UnitController.h"
#include "presentation/NodeVisualizer.h"

#include <algorithm>

namespace tarvelle {

void NodeCollider::Init(NodeController* node, NodeVisualizer* nodeVisual, LevelController* levelController) {
    _node = node;
    _nodeVisual = nodeVisual;
    _levelController = levelController;
}

void NodeCollider::OnTriggerEnter2D(engine::CircleCollider2D& other) {
    if (auto* unit = other.Object().GetComponent<UnitController>()) {
        ApplyUnit(*unit);
    }
}

void NodeCollider::ApplyUnit(UnitController& unit) {
    if (_node == nullptr || _levelController == nullptr || !unit.Object().ActiveInHierarchy() ||
        unit.Source() == &Object()) {
        return;
    }
    MatchObserver* observer = _levelController->Observer();
    const NodeSnapshot before{_node->Player(), _node->UnitsCount(), _node->Shields()};
    // Conquer makes the unit's player the owner, so the comparison after the fight needs the owner
    // from before it. Read afresh there, a conquering unit would pass for a friendly arrival.
    PlayerController* const ownerAtContact = _node->Player();
    if (unit.Player() == ownerAtContact) {
        _node->SetUnitsCount(std::max(_node->UnitsCount() + unit.Hp(), 1));
    } else {
        Attack(unit);
    }
    if (observer != nullptr) {
        observer->OnNodeHit(*_node, unit, before,
                            NodeSnapshot{_node->Player(), _node->UnitsCount(), _node->Shields()});
    }
    if (unit.Player() == ownerAtContact) {
        unit.SetTarget(nullptr);
        _levelController->DestroyUnit(unit, false);
    } else {
        _levelController->DestroyUnit(unit, true);
    }
}

// Shields absorb strength before units do. With 3 shields and 4 units, a hit of 2 leaves 1 shield,
// 5 leaves 2 units, 7 leaves 0 units under the same owner, and 8 conquers with 1 unit.
void NodeCollider::Attack(UnitController& unit) {
    const std::int32_t h = unit.Hp();
    const std::int32_t s = _node->Shields();
    const std::int32_t u = _node->UnitsCount();
    if (s >= h) {
        _node->SetShields(s - h);
    } else if (h <= s + u) {
        _node->SetUnitsCount(u + s - h);
        _node->SetShields(0);
    } else {
        Conquer(unit.Player(), h - u - s);
    }
}

void NodeCollider::Conquer(PlayerController* newOwner, std::int32_t units) {
    _node->ClearTarget();
    PlayerController* const previous = _node->Player();
    // Must come before SetPlayer, which creates the production timer only when no previous owner
    // is recorded.
    _node->SetPreviousOwner(previous);
    _node->SetUnitsCount(std::max(units, 1));
    _node->SetPlayer(newOwner);
    if (_nodeTarvelleAudioSource != nullptr) {
        std::shared_ptr<const engine::AudioClip> clip;
        // The human player's loss is tested first; a conquest between computer players leaves the
        // clip empty and plays nothing.
        if (previous != nullptr && previous->ID == 0) {
            clip = _lost;
        } else if (newOwner != nullptr && newOwner->ID == 0) {
            clip = _conquer;
        }
        if (clip) {
            _nodeTarvelleAudioSource->clip = clip;
            _nodeTarvelleAudioSource->Play();
        }
    }
    _node->OnOwnerChange.Invoke(*_node);
    _nodeVisual->SetColor();
}

} // namespace tarvelle
