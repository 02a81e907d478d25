// A computer opponent: plans at the pace of its difficulty and gives its nodes targets, attacking
// from its front line and feeding the front from its interior along a distance map.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "match/Enums.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tarvelle {

class AIDifficultyManager;
class LevelController;
class NodeController;
class PlayerController;

class RandomTargetAi final : public engine::Component {
public:
    // The current level's nodes: the match controller's node list itself, so a level change is seen.
    const std::vector<NodeController*>* _allNodes = nullptr;
    // Own nodes in the order they were found at initialisation and then gained.
    std::vector<NodeController*> _myNodes;
    bool Disabled = false;
    bool Blocked = false;
    AIDifficulty Difficulty = AIDifficulty::Primitive;

    // ----- set when the scene is built; none for a bot that keeps the difficulty it was given
    AIDifficultyManager* _aiManager = nullptr;

    // Out-of-range values keep the tuning and change only Difficulty.
    void SetAIDifficulty(AIDifficulty difficulty);

    // Where the opponent stands in its planning, so a replay starts it where the match did.
    struct PlanState {
        std::int32_t difficulty = 0;
        float nextActionDelay = 0.0f;
        float nextActionCurrent = 0.0f;
        std::int32_t actionSkippedCounter = 0;
        bool actionTriggered = false;
        bool firstMove = false;
        bool blocked = false;
        bool disabled = false;
        bool operator==(const PlanState&) const = default;
    };
    [[nodiscard]] PlanState GetPlanState() const;
    void SetPlanState(const PlanState& state);
    void Reset();
    void OnLevelChange();
    void OnNodeOwnerChange(NodeController& node);
    // node's neighbours whose owner is not node's owner (neutral ones included), in neighbour order.
    [[nodiscard]] std::vector<NodeController*> FindEnemyNodesNeighbours(const NodeController& node) const;

    [[nodiscard]] PlayerController* ControlledPlayer() const { return _controlledPlayer; }
    [[nodiscard]] bool Initialized() const { return _initialized; }
    [[nodiscard]] bool FirstMove() const { return _firstMove; }
    [[nodiscard]] float MinActionDelay() const { return _minActionDelay; }
    [[nodiscard]] int MaxActionSkip() const { return _maxActionSkip; }
    [[nodiscard]] float ActionSkipProbability() const { return _actionSkipProbability; }
    [[nodiscard]] float NextActionDelay() const { return _nextActionDelay; }
    // Distance of an own node from the front (0 on it); -1 for a node without an entry.
    [[nodiscard]] int DistanceFromEnemy(std::int32_t nodeId) const;

protected:
    void Start() override;
    void Update() override;

private:
    void StartUp();
    void Initialize();
    void Plan();
    void Act();
    void GiveTarget(NodeController& node, NodeController* target) const;
    void RebuildDistanceMap();
    [[nodiscard]] bool OwnedByControlledPlayer(const NodeController& node) const;
    [[nodiscard]] NodeController* NearestToFront(const NodeController& node) const;
    // The scratch list is filled in place: acting runs without allocating once it has grown.
    static void CollectEnemyNeighbours(const NodeController& node, std::vector<NodeController*>& out);
    [[nodiscard]] static bool HasEnemyNeighbour(const NodeController& node);

    PlayerController* _controlledPlayer = nullptr;
    bool _actionTrigerred = true;
    int _actionSkippedCounter = 0;
    int _maxActionSkip = 4;
    float _minActionDelay = 10.0f;
    float _nextActionCurrent = 0.0f;
    float _nextActionDelay = 100.0f;
    float _actionSkipProbability = 0.2f;
    bool _firstMove = true;
    std::unordered_map<std::int32_t, int> _nodeDistanceFromEnemy;
    std::vector<NodeController*> enemyNeighbours;
    LevelController* _levelController = nullptr;
    bool _initialized = false;
    engine::EventConnection _nodeOwnerConnection;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
