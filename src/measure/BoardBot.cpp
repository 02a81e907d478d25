/*
 * Turns the state of the board into targets for one player's nodes, one plan at a time. Update
 * counts game time and calls PlanNow when a plan is due; the plan reads nodes and units into
 * _states, lets the derived bot's Decide fill in orders, and passes on those that differ from the
 * current targets. _states has the same order as the level's node list, so one index serves both.
 * Within Decide, Defend needs the Threat and Spare that AssessMyNodes works out, and Route comes
 * after whatever marks nodes as Used or sets their RouteDistance to 0.
 */
#include "measure/BoardBot.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarvelle::sim {

namespace {

// Units an attack sends beyond the defence it expects: arrivals spread over time, and a node
// taken with one unit to spare is lost to the first unit that follows.
constexpr std::int32_t AttackMargin = 2;
// Game seconds the contributors of an attack take to send their units, on top of the travel.
constexpr float SendingSeconds = 2.0f;
// Game seconds by which the time since the last plan may fall short of the interval.
constexpr double PlanTolerance = 1e-6;

// The game's own order for its orders: the node's target is set or cleared on the node.
class NodeOrders final : public BotOrders {
public:
    void SetTarget(NodeController& node, NodeController& target) override { node.SetTarget(&target); }
    void ClearTarget(NodeController& node) override { node.ClearTarget(); }
};

// One instance can serve every bot because it holds no state.
NodeOrders& DirectOrders() {
    static NodeOrders orders;
    return orders;
}

} // namespace

void BoardBot::Start() {
    _levelController = LevelController::Instance();
    if (_levelController == nullptr) {
        throw std::logic_error("A measuring bot needs the match controller; build it in the same scene.");
    }
    _player = Object().GetComponent<PlayerController>();
    if (_player == nullptr) {
        throw std::logic_error(
            "A measuring bot plays the PlayerController of its own object; add one to '" + Object().name +
            "'.");
    }
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { _levelChanged = true; });
    // The first running frame plans at once, as a player looks at the map before the first order.
    _planDue = true;
}

void BoardBot::Update() {
    if (_levelController == nullptr || _levelController->IsGamPaused()) {
        return;
    }
    const double timeScale = std::max(static_cast<double>(GetEngine().GetTime().timeScale), 0.01);
    // The reaction time is in real seconds but DeltaTime is counted in game seconds: 0.2 at time
    // scale 4 makes an interval of 0.8. The floor of 0.01 keeps a time scale of zero from making
    // the interval zero.
    const double interval = _reactionSeconds * timeScale;
    _sincePlan += static_cast<double>(GetEngine().GetTime().DeltaTime());
    // The remainder is kept, so frames that do not divide the interval do not stretch it; the
    // tolerance covers a sum of frame times that falls a rounding short of it.
    if (_planDue || _sincePlan >= interval - PlanTolerance) {
        _planDue = false;
        // With an interval of 0.2, a sum of 0.25 leaves 0.05 for the next plan. A sum of 0.5 still
        // makes one plan, not two, and leaves 0.1. A first plan made before the interval is up
        // starts the count again from zero.
        _sincePlan = _sincePlan >= interval - PlanTolerance ? std::fmod(_sincePlan + PlanTolerance, interval) : 0.0;
        PlanNow();
    }
}

void BoardBot::PlanNow() {
    // A plan asked for before Start has run looks up the controller and the player itself.
    if (_levelController == nullptr) {
        Start();
    }
    Prepare();
    // Nodes come before units: ReadNodes clears the sums that ReadUnits adds to and sets the Node
    // whose owner it compares.
    ReadNodes();
    ReadUnits();
    Decide();
    GiveOrders();
    ++_planCount;
}

void BoardBot::Prepare() {
    const std::vector<NodeController*>& nodes = _levelController->Graph().Nodes;
    // The address and size of the list cannot show that its nodes were replaced in place, so the
    // level change flag is checked as well.
    if (!_levelChanged && _levelNodes == &nodes && _states.size() == nodes.size()) {
        return;
    }
    _levelChanged = false;
    _levelNodes = &nodes;
    _indexByObject.clear();
    _states.assign(nodes.size(), NodeState{});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        _indexByObject.emplace(&nodes[i]->Object(), static_cast<int>(i));
    }
    // A node enters Defend's list or Route's queue at most once per plan, so this room is enough
    // for them to fill without allocating.
    _candidates.reserve(nodes.size());
    _queue.reserve(nodes.size());
}

int BoardBot::IndexOf(const engine::SceneObject* nodeObject) const {
    const auto found = _indexByObject.find(nodeObject);
    return found == _indexByObject.end() ? -1 : found->second;
}

int BoardBot::IndexOf(const NodeController& node) const {
    return IndexOf(&node.Object());
}

// Only for nodes of the level last prepared: IndexOf gives -1 for others, which is no valid index.
BoardBot::NodeState& BoardBot::StateOf(const NodeController& node) {
    return _states[static_cast<std::size_t>(IndexOf(node))];
}

bool BoardBot::Reachable(const NodeState& state) const {
    return std::any_of(state.Node->Neighbours().begin(), state.Node->Neighbours().end(),
                       [this](const NodeController* n) { return n->Player() == _player; });
}

// A neighbour without an owner counts too, so a node beside neutral ground is on the front.
bool BoardBot::OnFront(const NodeState& state) const {
    return std::any_of(state.Node->Neighbours().begin(), state.Node->Neighbours().end(),
                       [this](const NodeController* n) { return n->Player() != _player; });
}

void BoardBot::ReadNodes() {
    const std::vector<NodeController*>& nodes = *_levelNodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        NodeState& state = _states[i];
        // Wipes the last plan: Order goes back to null and RouteDistance to -1, which Route reads
        // as not yet reached.
        state = NodeState{};
        state.Node = nodes[i];
        state.Mine = nodes[i]->Player() == _player;
        state.Defence = nodes[i]->Shields() + nodes[i]->UnitsCount();
    }
}

void BoardBot::ReadUnits() {
    const SceneObjectPool* pool = _levelController->_unitsPool;
    if (pool == nullptr) {
        return;
    }
    const std::vector<engine::SceneObject*>& objects = pool->Objects();
    // The pool only grows; its new objects are looked up once.
    for (; _unitObjectsSeen < objects.size(); ++_unitObjectsSeen) {
        // Keeps _units in step with the pool's list, with a null entry for an object that has no
        // UnitController.
        _units.push_back(objects[_unitObjectsSeen]->GetComponent<UnitController>());
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const UnitController* unit = _units[i];
        if (unit == nullptr || !objects[i]->ActiveSelf()) {
            continue;
        }
        const int target = IndexOf(unit->Target());
        // The unit has no target, or its target is not a node of this level.
        if (target < 0) {
            continue;
        }
        NodeState& state = _states[static_cast<std::size_t>(target)];
        if (unit->Player() == _player) {
            state.IncomingMine += unit->Hp();
        } else if (unit->Player() == state.Node->Player()) {
            state.IncomingOwner += unit->Hp();
        } else {
            state.IncomingHostile += unit->Hp();
        }
    }
}

void BoardBot::AssessMyNodes(float reserveShare) {
    for (NodeState& state : _states) {
        if (!state.Mine) {
            continue;
        }
        const NodeController& node = *state.Node;
        std::int32_t threat = state.IncomingHostile;
        std::int32_t strongestNeighbour = 0;
        for (const NodeController* neighbour : node.Neighbours()) {
            // Neutral neighbours are neither a threat nor a reason to keep a reserve.
            if (neighbour->Player() == nullptr || neighbour->Player() == _player) {
                continue;
            }
            if (neighbour->TargetNode() == &node) {
                // It keeps sending until it is empty.
                threat += neighbour->UnitsCount();
            } else {
                strongestNeighbour = std::max(strongestNeighbour, neighbour->UnitsCount());
            }
        }
        state.Threat = threat;
        // With a share of 0.5, a strongest neighbour of 9 units and 2 shields here, the reserve is
        // 5 - 2 = 3.
        state.Reserve = std::max(
            0, static_cast<std::int32_t>(std::ceil(reserveShare * static_cast<float>(strongestNeighbour))) -
                   node.Shields());
        // Against a seen attack the node keeps what it needs to hold, helped by what is on the way.
        const std::int32_t hold = threat > 0 ? threat + 1 - node.Shields() - state.IncomingMine : 0;
        // The larger demand decides, not the sum. With 10 units, a reserve of 3, a threat of 8, 2
        // shields and 1 unit arriving, hold is 8 + 1 - 2 - 1 = 6 and 4 units are spare.
        state.Spare = std::max(0, node.UnitsCount() - std::max(state.Reserve, hold));
    }
}

void BoardBot::Defend() {
    _candidates.clear();
    for (std::size_t i = 0; i < _states.size(); ++i) {
        const NodeState& state = _states[i];
        // An even match counts as lost. Threat 10 against a defence of 7 with 1 arriving
        // qualifies, and its deficit is 10 + 1 - 7 - 1 = 3.
        if (state.Mine && state.Threat > 0 && state.Threat >= state.Defence + state.IncomingMine) {
            _candidates.push_back(static_cast<int>(i));
        }
    }
    const auto deficit = [this](int i) {
        const NodeState& s = _states[static_cast<std::size_t>(i)];
        return s.Threat + 1 - s.Defence - s.IncomingMine;
    };
    // Ties go by node order; sort, unlike stable_sort, needs no buffer.
    std::sort(_candidates.begin(), _candidates.end(), [&](int a, int b) {
        const std::int32_t da = deficit(a);
        const std::int32_t db = deficit(b);
        return da != db ? da > db : a < b;
    });
    for (const int index : _candidates) {
        NodeState& threatened = _states[static_cast<std::size_t>(index)];
        threatened.Used = true; // it keeps its units home
        // Makes the node a starting point for Route, so nodes further back send their spare units
        // this way too.
        threatened.RouteDistance = 0;
        std::int32_t missing = deficit(index);
        for (const NodeController* neighbour : threatened.Node->Neighbours()) {
            if (missing <= 0) {
                break;
            }
            NodeState& helper = _states[static_cast<std::size_t>(IndexOf(*neighbour))];
            // A threatened node is not taken as a helper: its hold in AssessMyNodes exceeds its
            // units, which leaves its Spare at 0.
            if (!helper.Mine || helper.Used || helper.Spare <= 0) {
                continue;
            }
            helper.Used = true;
            helper.Order = threatened.Node;
            missing -= helper.Spare;
        }
    }
}

// Adds up the defence, the owner's reinforcements, the expected growth and the margin, less my
// units on the way. With defence 10, growth 2.5 and 4 of mine arriving, that is 10 + 0 + 3 + 2 - 4
// = 11. The result can be zero or less when enough is already travelling. A node without an owner
// is taken not to grow.
std::int32_t BoardBot::AttackNeed(const NodeState& target) const {
    const NodeController& node = *target.Node;
    float growth = 0.0f;
    if (node.Player() != nullptr) {
        float travel = 0.0f;
        bool first = true;
        for (const NodeController* neighbour : node.Neighbours()) {
            if (neighbour->Player() == _player) {
                const float t = TravelSeconds(*neighbour, node);
                // The quickest of my neighbouring nodes sets the travel time; with none of mine
                // beside the node it stays 0.
                travel = first ? t : std::min(travel, t);
                first = false;
            }
        }
        const float seconds = travel + SendingSeconds;
        growth = seconds / ProductionInterval(node);
        // Shields already at their maximum add no growth.
        if (node.Shields() < MaxShieldsFor(node.GetBonusType())) {
            const float timeScale = std::max(GetEngine().GetTime().timeScale, 0.01f);
            growth += seconds / (Constants::GenerateShieldsDelay / timeScale);
        }
    }
    return target.Defence + target.IncomingOwner + static_cast<std::int32_t>(std::ceil(growth)) +
           AttackMargin - target.IncomingMine;
}

// A breadth-first search over my own nodes, starting from every node with RouteDistance 0, numbers
// each by its steps to the nearest of them. Each idle node with spare units then targets a
// neighbour one step closer. In a chain numbered 2, 1, 0, units from the first node reach the last
// through the middle one.
void BoardBot::Route() {
    _queue.clear();
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].Mine && _states[i].RouteDistance == 0) {
            _queue.push_back(static_cast<int>(i));
        }
    }
    if (_queue.empty()) {
        // Nowhere asks for force: bring it to the front.
        for (std::size_t i = 0; i < _states.size(); ++i) {
            NodeState& state = _states[i];
            if (!state.Mine) {
                continue;
            }
            if (OnFront(state)) {
                state.RouteDistance = 0;
                _queue.push_back(static_cast<int>(i));
            }
        }
    }
    // The queue grows during the walk, so it goes by index; the reference to from points into
    // _states, which does not change size here.
    for (std::size_t head = 0; head < _queue.size(); ++head) {
        const NodeState& from = _states[static_cast<std::size_t>(_queue[head])];
        for (const NodeController* neighbour : from.Node->Neighbours()) {
            NodeState& next = _states[static_cast<std::size_t>(IndexOf(*neighbour))];
            // The first visit is by a shortest path, so a numbered node is left as it is. Used
            // nodes are numbered as well, which lets routes pass through them.
            if (next.Mine && next.RouteDistance < 0) {
                next.RouteDistance = from.RouteDistance + 1;
                _queue.push_back(IndexOf(*neighbour));
            }
        }
    }
    for (NodeState& state : _states) {
        // Leaves out the goals themselves at 0 and nodes at -1 that no path of my nodes connects
        // to a goal.
        if (!state.Mine || state.Used || state.RouteDistance <= 0 || state.Spare <= 0) {
            continue;
        }
        for (const NodeController* neighbour : state.Node->Neighbours()) {
            const NodeState& next = _states[static_cast<std::size_t>(IndexOf(*neighbour))];
            if (next.Mine && next.RouteDistance == state.RouteDistance - 1) {
                state.Order = next.Node;
                break;
            }
        }
    }
}

void BoardBot::GiveOrders() {
    BotOrders& orders = _orders != nullptr ? *_orders : DirectOrders();
    for (NodeState& state : _states) {
        // A node may have changed hands while the orders before it ran their subscribers.
        if (!state.Mine || state.Node->Player() != _player) {
            continue;
        }
        NodeController* current = state.Node->TargetNode();
        // A target that already fits is not set again, so its subscribers are not run for nothing.
        if (current == state.Order) {
            continue;
        }
        // A node the plan gave no order loses its old target rather than keeping it from an
        // earlier plan.
        if (state.Order == nullptr) {
            orders.ClearTarget(*state.Node);
        } else {
            orders.SetTarget(*state.Node, *state.Order);
        }
    }
}

float BoardBot::ProductionInterval(const NodeController& node) const {
    const float delay = node.GetBonusType() == NodeBonusType::Production ? Constants::BonusSpawnUnitDelay
                                                                         : Constants::BaseSpawnUnitDelay;
    // The floor avoids a division by zero when the time scale is 0.
    return delay / std::max(GetEngine().GetTime().timeScale, 0.01f);
}

float BoardBot::TravelSeconds(const NodeController& from, const NodeController& to) const {
    const engine::Vector3 a = from.Object().Position();
    const engine::Vector3 b = to.Object().Position();
    // The sending node's bonus decides the speed, not the target's. A distance of 3 takes 3 / 1.5
    // = 2 seconds at normal speed.
    const float speed =
        from.GetBonusType() == NodeBonusType::Speed ? UnitController::HighSpeed : UnitController::NormalSpeed;
    return engine::exact::Hypot(b.x - a.x, b.y - a.y) / speed;
}

} // namespace tarvelle::sim
