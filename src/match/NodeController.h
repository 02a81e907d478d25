// One node of the level graph: owner, units, shields, bonus, neighbours and the standing target.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "match/Enums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelle {

// Declares the node that spawner, collider and visual work around, together with the events
// through which others follow it. Init or Awake must have found the companion components before
// Spawner or Visual is used, since both dereference stored pointers. State is changed through the
// setters, which apply the lower limits on unit counts and raise the events. The owner, level
// controller and neighbours are held as plain pointers, while the target is a handle that yields
// null once its object is gone.
class LevelController;
class NodeCollider;
class NodeController;
class NodeVisualizer;
class PlayerController;
class UnitSpawner;

// The way from a neighbour to this node, normalised.
struct NodeDirection {
    NodeController* Node = nullptr;
    engine::Vector3 Direction;
};

class NodeController final : public engine::Component {
public:
    // Fixed shield count of a node that is taken while its Shields bonus is in force.
    static constexpr std::int32_t ShieldsBonusConquestShields = 5;

    // Raised by NodeCollider after a conquest is complete, not by SetPlayer or Reset, so giving a
    // node its first owner in Init does not trigger it.
    engine::EventList<NodeController&> OnOwnerChange;
    // Raised on each write of the count, even if the number stays the same.
    engine::EventList<> OnUnitCountChange;
    engine::EventList<> OnShieldsChange;
    // Also raised when the target is cleared; TargetNode is then null.
    engine::EventList<NodeController&> OnTargetChange;
    // When not empty, the only nodes offered as targets instead of the neighbours.
    std::vector<NodeController*> PossibleTargets;

    void Init(std::int32_t id, LevelController* levelController, PlayerController* player,
              std::int32_t initialUnitCount, std::int32_t initialShieldsCount, NodeBonusType bonusType);
    void SetNeighbours(const std::vector<NodeController*>& neighbours);
    // Computed from the positions at the time the list was set or Init ran; moving a node later
    // does not refresh them.
    [[nodiscard]] const std::vector<NodeDirection>& GetNeigbourDirections() const {
        return _neigbourDirections;
    }
    void Reset(PlayerController* player);
    // When a node changes hands, the previous owner must be recorded first, because this decides
    // by it whether to create a production timer.
    void SetPlayer(PlayerController* player);
    void SetColor();
    void SetTarget(NodeController* newTargetNode);
    void ClearTarget();
    void AddUnits(std::int32_t units);
    void RemoveUnits(std::int32_t units);
    void SetUnitsCount(std::int32_t newUnitsCount);
    void SetShields(std::int32_t shields);
    void GenerateShields();
    // Reaching the cap already counts as overflow: with a cap of 10, a node with 10 units is in
    // overflow and one with 9 is not. ShouldTurnOnOverflow gives the same answer and
    // ShouldTurnOffOverflow the opposite.
    [[nodiscard]] bool IsInOverflowState() const { return _unitsCount >= _unitCap; }
    [[nodiscard]] bool ShouldTurnOnOverflow() const { return _unitsCount - _unitCap >= 0; }
    [[nodiscard]] bool ShouldTurnOffOverflow() const { return _unitCap - _unitsCount > 0; }
    // Stops more than production: while blocked, the spawner sends no units either and
    // GenerateShields adds nothing.
    void BlockSpawn();
    void UnblockSpawn();
    // Takes precedence over the Production bonus, which has no effect on the delay while the node
    // is slowed.
    void SlowSpawn();
    void RecoverSpawnSpeed();
    // The bonus in force: the node's own while bonus nodes are switched on, None otherwise.
    [[nodiscard]] NodeBonusType GetBonusType() const;
    [[nodiscard]] NodeBonusType RecordedBonusType() const { return _bonusType; }
    [[nodiscard]] bool BonusActive() const { return _bonusActive; }
    void SetBonusActivation(bool active);
    void ShowInitAnimation();
    void HideInitAnimation();
    [[nodiscard]] std::string ToString() const;

    [[nodiscard]] PlayerController* Player() const { return _player; }
    [[nodiscard]] const std::vector<NodeController*>& Neighbours() const { return neighbours; }
    void SetNeighboursList(std::vector<NodeController*> list) { neighbours = std::move(list); }
    // The target node's object while it lives; none otherwise.
    [[nodiscard]] engine::SceneObject* Target() const { return _target.Get(); }
    [[nodiscard]] NodeController* TargetNode() const;
    [[nodiscard]] std::int32_t Id() const { return _id; }
    [[nodiscard]] std::int32_t UnitCap() const { return _unitCap; }
    [[nodiscard]] std::int32_t Shields() const { return _shields; }
    [[nodiscard]] PlayerController* PreviousOwner() const { return _previousOwner; }
    void SetPreviousOwner(PlayerController* owner) { _previousOwner = owner; }
    [[nodiscard]] std::int32_t UnitsCount() const { return _unitsCount; }
    // When the next shield grows, on the game clock (a replay starts the node from it).
    [[nodiscard]] double GenerateShieldTime() const { return _generateShieldTime; }
    void SetGenerateShieldTime(double time) { _generateShieldTime = time; }
    [[nodiscard]] UnitSpawner& Spawner() const { return *_unitSpawner; }
    [[nodiscard]] NodeVisualizer& Visual() const { return *_nodeVisual; }
    [[nodiscard]] LevelController* Controller() const { return _levelController; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ReactOnGameStateChange();
    void BuildNeighbourDirections();
    void FindCompanions();

    PlayerController* _player = nullptr;
    NodeVisualizer* _nodeVisual = nullptr;
    UnitSpawner* _unitSpawner = nullptr;
    NodeCollider* _nodeCollider = nullptr;
    std::int32_t _unitCap = 0;
    std::int32_t _unitsCount = 0;
    // Null means that no owner has been displaced since the last Reset, which is how SetPlayer
    // recognises a first owner.
    PlayerController* _previousOwner = nullptr;
    engine::Handle<engine::SceneObject> _target;
    std::vector<NodeController*> neighbours;
    LevelController* _levelController = nullptr;
    std::int32_t _id = 0;
    std::int32_t _shields = 0;
    // Game time after which the next shield may be added.
    double _generateShieldTime = 0.0;
    // The starting counts are kept so that Reset can restore them.
    std::int32_t _initialShieldsCount = 0;
    std::int32_t _initialUnitCount = 0;
    NodeBonusType _bonusType = NodeBonusType::None;
    std::vector<NodeDirection> _neigbourDirections;
    bool _bonusActive = false;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
