#include "measure/DefenderBot.h"

#include "match/NodeController.h"

#include <algorithm>
#include <cmath>

namespace tarvelle::sim {

namespace {

// A front node holds against the whole of its strongest hostile neighbour.
constexpr float ReserveShare = 1.0f;

} // namespace

void DefenderBot::Decide() {
    AssessMyNodes(ReserveShare);
    Defend();
    Attack();
    Route();
}

// What the node can send at the target: the units above the reserve it keeps against its other
// hostile neighbours and above what a seen attack on it needs. The reserve held against the
// target itself goes with the attack, whose force the target's units meet.
std::int32_t DefenderBot::SpareAgainst(const NodeState& own, const NodeController& target) {
    const NodeController& node = *own.Node;
    std::int32_t strongestOther = 0;
    for (const NodeController* neighbour : node.Neighbours()) {
        if (neighbour == &target || neighbour->Player() == nullptr || neighbour->Player() == Me() ||
            neighbour->TargetNode() == &node) {
            continue;
        }
        strongestOther = std::max(strongestOther, neighbour->UnitsCount());
    }
    const std::int32_t reserve = std::max(
        0, static_cast<std::int32_t>(std::ceil(ReserveShare * static_cast<float>(strongestOther))) - node.Shields());
    const std::int32_t hold = own.Threat > 0 ? own.Threat + 1 - node.Shields() - own.IncomingMine : 0;
    return std::max(0, node.UnitsCount() - std::max(reserve, hold));
}

void DefenderBot::Attack() {
    _candidates.clear();
    for (std::size_t i = 0; i < States().size(); ++i) {
        const NodeState& state = States()[i];
        if (!state.Mine && Reachable(state) && AttackNeed(state) > 0) {
            _candidates.push_back(static_cast<int>(i));
        }
    }
    // The cheapest first; ties go by node order.
    std::sort(_candidates.begin(), _candidates.end(), [this](int a, int b) {
        const std::int32_t na = AttackNeed(States()[static_cast<std::size_t>(a)]);
        const std::int32_t nb = AttackNeed(States()[static_cast<std::size_t>(b)]);
        return na != nb ? na < nb : a < b;
    });
    for (const int index : _candidates) {
        NodeState& target = States()[static_cast<std::size_t>(index)];
        std::int32_t available = 0;
        for (const NodeController* neighbour : target.Node->Neighbours()) {
            const NodeState& own = StateOf(*neighbour);
            if (own.Mine && !own.Used) {
                available += SpareAgainst(own, *target.Node);
            }
        }
        if (available < OverwhelmingFactor * AttackNeed(target)) {
            continue;
        }
        for (const NodeController* neighbour : target.Node->Neighbours()) {
            NodeState& own = StateOf(*neighbour);
            if (own.Mine && !own.Used && SpareAgainst(own, *target.Node) > 0) {
                own.Used = true;
                own.RouteDistance = 0;
                own.Order = target.Node;
            }
        }
    }
}

} // namespace tarvelle::sim
