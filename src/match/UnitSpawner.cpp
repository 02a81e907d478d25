/*
 * Produces units in a node and sends them towards its target, each on its own deadline in game
 * time. Update does nothing while the node is unowned or blocked. Production adds one unit to the
 * node; sending takes strength out of the node and puts it into a travelling unit. Init must
 * supply the node and level controller first.
 */
#include "match/UnitSpawner.h"

#include "engine/Engine.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/MatchObserver.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/UnitController.h"

namespace tarvelle {

void UnitSpawner::Init(LevelController* levelController, NodeController* nodeController,
                       NodeVisualizer* nodeVisual, std::int32_t unitCap) {
    _levelController = levelController;
    _node = nodeController;
    _nodeVisual = nodeVisual;
    _unitCap = unitCap;
}

float UnitSpawner::TimeScale() const {
    return GetEngine().GetTime().timeScale;
}

void UnitSpawner::Update() {
    if (_node == nullptr || _node->IsDestroyed() || _node->Player() == nullptr || Blocked) {
        return;
    }
    const double now = GetEngine().GetTime().GameTime();
    // Production comes before sending, so a unit made in this update can leave in the same one.
    if (_spawnUnit && now > _spawnUnitTime) {
        SpawnUnit();
        _spawnUnitTime = now + GetSpawnUnitDelay();
    }
    if (_sendUnit && now > _sendUnitTime) {
        SendUnitToTargets();
        // The deadline moves on even if nothing was sent, so a newly chosen target may wait up to
        // one full delay.
        _sendUnitTime = now + GetSendUnitDelay();
    }
}

void UnitSpawner::SpawnUnit() {
    _node->AddUnits(1);
    if (MatchObserver* observer = _levelController != nullptr ? _levelController->Observer() : nullptr) {
        observer->OnProduce(*_node);
    }
}

float UnitSpawner::GetSpawnUnitDelay() const {
    float delay = Constants::BaseSpawnUnitDelay;
    // Slowing is tested first and therefore overrides the Production bonus.
    if (SlowedSpawn) {
        delay = Constants::BaseSpawnUnitDelay * static_cast<float>(_slowedSpawnMultiplyer);
    } else if (_node != nullptr && _node->GetBonusType() == NodeBonusType::Production) {
        delay = Constants::BonusSpawnUnitDelay;
    }
    // Delays shrink as the time scale rises: at scale 2 the wait is half as long.
    return delay / TimeScale();
}

float UnitSpawner::GetSendUnitDelay() const {
    return Constants::SendUnitToTargetsDelay / TimeScale();
}

void UnitSpawner::SendUnitToTargets() {
    if (_node->Player() == nullptr || _node->Target() == nullptr || _node->UnitsCount() <= 0) {
        return;
    }
    const std::int32_t count = _node->UnitsCount();
    std::int32_t hp = 1;
    // Fuller nodes send stronger units, and both limits must be exceeded, not just reached. If the
    // cap were 10 and the extra count 5, 10 units would send strength 1, 11 to 15 a group unit and
    // 16 a huge one.
    if (count > _unitCap + Constants::HugeUnitSpwanCount) {
        hp = Constants::HugeUnitHp;
    } else if (count > _unitCap) {
        hp = Constants::GroupUnitHp;
    }
    SendUnits(hp);
}

void UnitSpawner::SendUnits(std::int32_t hp) {
    // Taken before RemoveUnits so that the observer gets the count from before the departure. The
    // node then loses as much as the unit carries, but does not drop below 0.
    const std::int32_t unitsBefore = _node->UnitsCount();
    UnitController& unit = _levelController->CreateUnit(*_node);
    unit.Init(_node->Player(), _node->GetBonusType() == NodeBonusType::Speed);
    unit.SendUnit(_node->Object(), *_node->Target(), hp);
    _node->RemoveUnits(hp);
    if (MatchObserver* observer = _levelController->Observer()) {
        observer->OnSend(*_node, unit, unitsBefore);
    }
}

} // namespace tarvelle
