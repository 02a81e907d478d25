/*
 * Keeps a node's owner, units, shields and target, and tells listeners and the visual when they
 * change. Init links the node with its spawner, collider and level controller; from then on Update
 * grows shields while the game is started and the node is owned. Game state changes arrive through
 * a connection and pause or resume the spawner's timers. Conquest comes in from the collider
 * through the setters, and Reset puts back the starting counts that Init stored.
 */
#include "match/NodeController.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/MatchObserver.h"
#include "match/NodeCollider.h"
#include "match/PlayerController.h"
#include "match/UnitSpawner.h"
#include "presentation/NodeVisualizer.h"

#include <algorithm>

namespace tarvelle {

void NodeController::Awake() {
    FindCompanions();
}

// Runs from both Awake and Init, so Init does not depend on Awake having come first. Pointers
// already found are kept, and a template lacking one of the three components fails here with a
// clear message instead of at a later null access.
void NodeController::FindCompanions() {
    if (_nodeVisual == nullptr) {
        _nodeVisual = Object().GetComponent<NodeVisualizer>();
    }
    if (_unitSpawner == nullptr) {
        _unitSpawner = Object().GetComponent<UnitSpawner>();
    }
    if (_nodeCollider == nullptr) {
        _nodeCollider = Object().GetComponent<NodeCollider>();
    }
    if (_nodeVisual == nullptr || _unitSpawner == nullptr || _nodeCollider == nullptr) {
        throw std::logic_error("The node template of '" + Object().name +
                               "' lacks its visual, production or contact component; add all three "
                               "beside the NodeController.");
    }
}

void NodeController::Init(std::int32_t id, LevelController* levelController, PlayerController* player,
                          std::int32_t initialUnitCount, std::int32_t initialShieldsCount,
                          NodeBonusType bonusType) {
    FindCompanions();
    _id = id;
    _bonusType = bonusType;
    _unitCap = Constants::MaxNodeUnitCap;
    _initialUnitCount = initialUnitCount;
    _levelController = levelController;
    _gameStateConnection = levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
    // The spawner and collider are set up before SetPlayer, because SetPlayer may create the
    // production timer straight away.
    _unitSpawner->Init(levelController, this, _nodeVisual, _unitCap);
    _nodeCollider->Init(this, _nodeVisual, levelController);
    SetPlayer(player);
    _initialShieldsCount = initialShieldsCount;
    _unitsCount = std::max(initialUnitCount, 0);
    OnUnitCountChange.Invoke();
    // Has to follow SetPlayer, which sets an owned node's shields to 5 or 0 and would overwrite
    // the starting count.
    SetShields(initialShieldsCount);
    _nodeVisual->Init();
    _unitSpawner->CreateSendUnitsTimer();
    // Covers a list stored through SetNeighboursList, which builds no directions itself.
    if (!neighbours.empty()) {
        BuildNeighbourDirections();
    }
}

void NodeController::OnDestroy() {
    // The connected lambda captures this, so it must not outlive the node.
    _gameStateConnection.Disconnect();
}

void NodeController::SetNeighbours(const std::vector<NodeController*>& list) {
    neighbours = list;
    if (!neighbours.empty()) {
        BuildNeighbourDirections();
    }
}

void NodeController::BuildNeighbourDirections() {
    _neigbourDirections.clear();
    const engine::Vector3 here = Object().Position();
    for (NodeController* n : neighbours) {
        // Points from the neighbour towards this node: with this node at (3, 0) and the neighbour
        // at (1, 0), the result is (1, 0).
        const engine::Vector3 d = here - n->Object().Position();
        _neigbourDirections.push_back(NodeDirection{n, d.Normalized()});
    }
}

// Assigns the owner and clears the target directly, so neither SetPlayer's shield rule nor
// OnTargetChange and OnOwnerChange come into play. Forgetting the previous owner lets the next
// SetPlayer treat the node as not yet conquered.
void NodeController::Reset(PlayerController* player) {
    _target.Reset();
    _unitSpawner->UpdateSpanwUnitTimer(true);
    _previousOwner = nullptr;
    _player = player;
    _unitsCount = std::max(_initialUnitCount, 0);
    OnUnitCountChange.Invoke();
    SetShields(_initialShieldsCount);
    _nodeVisual->Init();
}

void NodeController::SetPlayer(PlayerController* player) {
    _player = player;
    _nodeVisual->SetColor();
    // A node taken from another player skips this step. For a first owner outside a started game,
    // the timer is created and then paused at once, until a state change resumes it.
    if (_previousOwner == nullptr && player != nullptr) {
        _unitSpawner->CreateSpawnUnitTimer();
        if (_levelController != nullptr && _levelController->GetGameState() != GameState::Started) {
            _unitSpawner->UpdateSpanwUnitTimer(true);
        }
    }
    if (player != nullptr) {
        SetShields(GetBonusType() == NodeBonusType::Shields ? ShieldsBonusConquestShields : 0);
    }
}

void NodeController::SetColor() {
    _nodeVisual->SetColor();
    _nodeVisual->SetWinParticlesColor();
}

NodeController* NodeController::TargetNode() const {
    engine::SceneObject* target = _target.Get();
    return target != nullptr ? target->GetComponent<NodeController>() : nullptr;
}

void NodeController::SetTarget(NodeController* newTargetNode) {
    if (newTargetNode == nullptr) {
        ClearTarget();
        return;
    }
    _target = &newTargetNode->Object();
    // Two nodes of one player may not aim at each other, or their units would just swap places. If
    // B already targets A when A targets B, B's target is cleared; nodes of different owners may
    // keep facing each other.
    if (newTargetNode->Player() == _player && newTargetNode->TargetNode() == this) {
        newTargetNode->ClearTarget();
    }
    OnTargetChange.Invoke(*this);
}

void NodeController::ClearTarget() {
    _target.Reset();
    OnTargetChange.Invoke(*this);
}

void NodeController::AddUnits(std::int32_t units) {
    // The floor is 1 here but 0 in RemoveUnits: adding -5 to 3 leaves 1, while removing 5 from 3
    // leaves 0.
    _unitsCount = std::max(_unitsCount + units, 1);
    OnUnitCountChange.Invoke();
}

void NodeController::RemoveUnits(std::int32_t units) {
    _unitsCount = std::max(_unitsCount - units, 0);
    OnUnitCountChange.Invoke();
}

void NodeController::SetUnitsCount(std::int32_t newUnitsCount) {
    _unitsCount = std::max(newUnitsCount, 0);
    OnUnitCountChange.Invoke();
}

void NodeController::SetShields(std::int32_t shields) {
    _shields = shields;
    // The visual is called directly only while nobody listens. Once something subscribes,
    // redrawing the shields is up to the listeners.
    if (OnShieldsChange.Empty()) {
        _nodeVisual->DisplayShields();
    } else {
        OnShieldsChange.Invoke();
    }
}

void NodeController::Update() {
    if (_player == nullptr || _levelController == nullptr ||
        _levelController->GetGameState() != GameState::Started) {
        return;
    }
    const engine::Time& time = GetEngine().GetTime();
    // The deadline starts at 0, so the first eligible update with a game time above 0 tries at
    // once. It moves on even when GenerateShields adds nothing; at time scale 2 the wait is half
    // as long.
    if (time.GameTime() > _generateShieldTime) {
        GenerateShields();
        _generateShieldTime = time.GameTime() + Constants::GenerateShieldsDelay / time.timeScale;
    }
}

void NodeController::GenerateShields() {
    if (_player == nullptr || _unitSpawner->Blocked) {
        return;
    }
    // The limit stops growth but does not cut back: a starting count above it stays until attacks
    // or a new owner change it.
    if (_shields < MaxShieldsFor(GetBonusType())) {
        SetShields(_shields + 1);
        if (MatchObserver* observer = _levelController != nullptr ? _levelController->Observer() : nullptr) {
            observer->OnShieldGrow(*this);
        }
    }
}

void NodeController::BlockSpawn() {
    _unitSpawner->Blocked = true;
}

void NodeController::UnblockSpawn() {
    _unitSpawner->Blocked = false;
}

void NodeController::SlowSpawn() {
    _unitSpawner->SlowedSpawn = true;
}

void NodeController::RecoverSpawnSpeed() {
    _unitSpawner->SlowedSpawn = false;
}

NodeBonusType NodeController::GetBonusType() const {
    return EffectiveBonus(_bonusType, _bonusActive);
}

void NodeController::SetBonusActivation(bool active) {
    _bonusActive = active;
    _nodeVisual->DisplayByBonusType();
}

void NodeController::ShowInitAnimation() {
    _levelController->ShowConquerAnim(*this);
}

void NodeController::HideInitAnimation() {
    _nodeVisual->HideInitAnimation();
}

std::string NodeController::ToString() const {
    return Object().name;
}

void NodeController::ReactOnGameStateChange() {
    const bool pause = _levelController->IsGamPaused();
    _unitSpawner->UpdateSendUnitsTimer(pause);
    // The production timer is created when a node first gets an owner, so an unowned node has only
    // its sending timer updated.
    if (_player != nullptr) {
        _unitSpawner->UpdateSpanwUnitTimer(pause);
    }
}

} // namespace tarvelle
