#include "measure/StrategistBot.h"

#include "match/NodeController.h"

#include <algorithm>

namespace tarvelle::sim {

namespace {

// Share of the strongest hostile neighbour's units a front node keeps at home. An attack is
// answered from the neighbours once it is seen, so the share can stay below the whole.
constexpr float ReserveShare = 0.5f;
// How much more a node of an opponent is worth than a neutral one: taking it also takes its
// production from the opponent. A production bonus in force is worth a node on its own.
constexpr float OpponentNodeValue = 1.6f;
constexpr float ProductionBonusValue = 0.6f;

} // namespace

void StrategistBot::Decide() {
    AssessMyNodes(ReserveShare);
    Defend();
    Attack();
    Route();
}

void StrategistBot::Attack() {
    _candidates.clear();
    for (std::size_t i = 0; i < States().size(); ++i) {
        const NodeState& state = States()[i];
        if (state.Mine) {
            continue;
        }
        if (Reachable(state) && AttackNeed(state) > 0) {
            _candidates.push_back(static_cast<int>(i));
        }
    }
    const auto score = [this](int i) {
        const NodeState& s = States()[static_cast<std::size_t>(i)];
        float value = s.Node->Player() != nullptr ? OpponentNodeValue : 1.0f;
        if (s.Node->GetBonusType() == NodeBonusType::Production) {
            value += ProductionBonusValue;
        }
        return static_cast<float>(AttackNeed(s)) / value;
    };
    std::sort(_candidates.begin(), _candidates.end(), [&](int a, int b) {
        const float sa = score(a);
        const float sb = score(b);
        return sa != sb ? sa < sb : a < b;
    });

    bool focused = false;
    for (const int index : _candidates) {
        NodeState& target = States()[static_cast<std::size_t>(index)];
        const std::int32_t need = AttackNeed(target);
        std::int32_t available = 0;
        for (const NodeController* neighbour : target.Node->Neighbours()) {
            const NodeState& own = StateOf(*neighbour);
            if (own.Mine && !own.Used) {
                available += own.Spare;
            }
        }
        const bool affordable = available >= need;
        if (!affordable && focused) {
            continue;
        }
        // Either everything free next to it attacks at once, or, for the best target that cannot
        // be taken yet, the nodes next to it gather units for it.
        for (const NodeController* neighbour : target.Node->Neighbours()) {
            NodeState& own = StateOf(*neighbour);
            if (!own.Mine || own.Used) {
                continue;
            }
            own.Used = true;
            own.RouteDistance = 0;
            if (affordable && own.Spare > 0) {
                own.Order = target.Node;
            }
        }
        focused = focused || !affordable;
    }
}

} // namespace tarvelle::sim
