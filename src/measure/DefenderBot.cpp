#include "measure/DefenderBot.h"

#include "match/NodeController.h"

#include <algorithm>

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
                available += own.Spare;
            }
        }
        if (available < OverwhelmingFactor * AttackNeed(target)) {
            continue;
        }
        for (const NodeController* neighbour : target.Node->Neighbours()) {
            NodeState& own = StateOf(*neighbour);
            if (own.Mine && !own.Used && own.Spare > 0) {
                own.Used = true;
                own.RouteDistance = 0;
                own.Order = target.Node;
            }
        }
    }
}

} // namespace tarvelle::sim
