// What the measuring bots share: reading the board (every node's defence, the units on the way
// to it, the threats against the bot's own nodes), answering attacks, moving the units of back
// nodes towards the front, and giving orders. A bot plays the PlayerController of its own object
// and gives orders only by setting and clearing the targets of its own nodes; it draws no random
// numbers, so the same seed plays the same match.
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

// Where a bot's orders go: straight to the nodes in a match, through a recorder in tests.
class BotOrders {
public:
    virtual ~BotOrders() = default;
    virtual void SetTarget(NodeController& node, NodeController& target) = 0;
    virtual void ClearTarget(NodeController& node) = 0;
};

class BoardBot : public engine::Component {
public:
    // Real seconds between two plans: a quick player who answers an attack while its units travel.
    static constexpr double DefaultReactionSeconds = 0.2;

    // None sends the orders to the nodes themselves.
    void SetOrders(BotOrders* orders) { _orders = orders; }
    // Real seconds between two plans; at game speed G that is G times as many game seconds.
    void SetReactionSeconds(double seconds) { _reactionSeconds = seconds; }
    [[nodiscard]] double ReactionSeconds() const { return _reactionSeconds; }
    [[nodiscard]] long long PlanCount() const { return _planCount; }
    // Plans at once, whatever the time since the last plan; tests use it to see one decision.
    void PlanNow();

protected:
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

    void Start() override;
    void Update() override;

    // The bot's own decision on the board just read: fills in the Order of its nodes.
    virtual void Decide() = 0;

    // Threat, reserve and spare units of every own node; a front node keeps this share of its
    // strongest hostile neighbour's units at home.
    void AssessMyNodes(float reserveShare);
    // Sends the spare units of neighbours to every own node that a seen attack would take.
    void Defend();
    // Moves the spare units of nodes without a job one step towards where force is needed
    // (nodes with RouteDistance 0), or towards the front when nothing asks for it.
    void Route();
    // Units an attack on the node needs to take it, counting what it grows while the attack
    // travels and what is already on the way.
    [[nodiscard]] std::int32_t AttackNeed(const NodeState& target) const;
    // Some neighbour of the node is mine.
    [[nodiscard]] bool Reachable(const NodeState& state) const;
    // Some neighbour of the node is not mine.
    [[nodiscard]] bool OnFront(const NodeState& state) const;
    [[nodiscard]] NodeState& StateOf(const NodeController& node);
    [[nodiscard]] int IndexOf(const NodeController& node) const;
    [[nodiscard]] std::vector<NodeState>& States() { return _states; }
    [[nodiscard]] const PlayerController* Me() const { return _player; }
    // Scratch lists a decision may use; emptied by whoever uses them.
    std::vector<int> _candidates;
    std::vector<int> _queue;

private:
    void Prepare();
    void ReadNodes();
    void ReadUnits();
    void GiveOrders();
    [[nodiscard]] int IndexOf(const engine::SceneObject* nodeObject) const;
    [[nodiscard]] float ProductionInterval(const NodeController& node) const;
    [[nodiscard]] float TravelSeconds(const NodeController& from, const NodeController& to) const;

    LevelController* _levelController = nullptr;
    PlayerController* _player = nullptr;
    BotOrders* _orders = nullptr;
    double _reactionSeconds = DefaultReactionSeconds;
    double _sincePlan = 0.0;
    bool _planDue = true;
    long long _planCount = 0;
    bool _levelChanged = true;
    engine::EventConnection _levelChangeConnection;

    // Built once per level; the plans reuse the storage so a steady match does not allocate.
    const std::vector<NodeController*>* _levelNodes = nullptr;
    std::unordered_map<const engine::SceneObject*, int> _indexByObject;
    std::vector<NodeState> _states;
    std::vector<UnitController*> _units;
    std::size_t _unitObjectsSeen = 0;
};

} // namespace tarvelle::sim
