// A bot that plays the human side the way a careful player does: it takes the cheapest node it
// can surely conquer with massed force, feeds the front from the back along its own nodes and
// answers attacks. It gives orders only by setting and clearing the targets of its own nodes.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tarvelle {
class LevelController;
class NodeController;
class PlayerController;
class UnitController;
namespace engine {
class SceneObject;
}
} // namespace tarvelle

namespace tarvelle::sim {

// Where the bot's orders go: straight to the nodes in a match, through a recorder in tests.
class StrategistOrders {
public:
    virtual ~StrategistOrders() = default;
    virtual void SetTarget(NodeController& node, NodeController& target) = 0;
    virtual void ClearTarget(NodeController& node) = 0;
};

class StrategistBot final : public engine::Component {
public:
    // Game seconds between two plans: often enough to answer an attack while its units travel.
    static constexpr double PlanInterval = 0.3;

    // None sends the orders to the nodes themselves.
    void SetOrders(StrategistOrders* orders) { _orders = orders; }
    [[nodiscard]] long long PlanCount() const { return _planCount; }
    // Plans at once, whatever the time since the last plan; tests use it to see one decision.
    void PlanNow();

protected:
    void Start() override;
    void Update() override;

private:
    // What one plan knows of a node; rebuilt by every plan into the same storage.
    struct NodeState {
        NodeController* Node = nullptr;
        bool Mine = false;
        std::int32_t Defence = 0;         // shields and units
        std::int32_t IncomingMine = 0;    // strength of my units on the way to it
        std::int32_t IncomingOwner = 0;   // its owner's units on the way to it (reinforcement)
        std::int32_t IncomingHostile = 0; // units of other players on the way to it
        std::int32_t Threat = 0;          // for my nodes: what may hit it soon
        std::int32_t Reserve = 0;         // for my nodes: units kept at home
        std::int32_t Spare = 0;           // for my nodes: units free to leave
        bool Used = false;                // for my nodes: given a job in this plan
        NodeController* Order = nullptr;  // for my nodes: the target this plan wants
        int RouteDistance = -1;           // for my nodes: steps along my nodes to where force is needed
    };

    void Prepare();
    void ReadNodes();
    void ReadUnits();
    void AssessMyNodes();
    void Defend();
    void Attack();
    void Route();
    void GiveOrders();
    [[nodiscard]] std::int32_t AttackNeed(const NodeState& target) const;
    [[nodiscard]] int IndexOf(const engine::SceneObject* nodeObject) const;
    [[nodiscard]] int IndexOf(const NodeController& node) const;
    [[nodiscard]] float ProductionInterval(const NodeController& node) const;
    [[nodiscard]] float TravelSeconds(const NodeController& from, const NodeController& to) const;

    LevelController* _levelController = nullptr;
    PlayerController* _player = nullptr;
    StrategistOrders* _orders = nullptr;
    double _sincePlan = 0.0;
    long long _planCount = 0;
    bool _levelChanged = true;
    engine::EventConnection _levelChangeConnection;

    // Built once per level; the plans reuse the storage so a steady match does not allocate.
    const std::vector<NodeController*>* _levelNodes = nullptr;
    std::unordered_map<const engine::SceneObject*, int> _indexByObject;
    std::vector<NodeState> _states;
    std::vector<UnitController*> _units;
    std::size_t _unitObjectsSeen = 0;
    std::vector<int> _candidates;
    std::vector<int> _queue;
};

} // namespace tarvelle::sim
