#include "measure/AttackerBot.h"

#include "match/NodeController.h"
#include "match/PlayerController.h"

#include <algorithm>

namespace tarvelle::sim {

void AttackerBot::Decide() {
    for (NodeState& state : States()) {
        if (state.Mine) {
            state.Spare = state.Node->UnitsCount();
        }
    }
    for (NodeState& state : States()) {
        if (!state.Mine || !OnFront(state)) {
            continue;
        }
        state.Used = true;
        NodeController& node = *state.Node;
        // A node that has started an attack empties itself into it.
        NodeController* current = node.TargetNode();
        const auto& neighbours = node.Neighbours();
        if (current != nullptr && current->Player() != Me() && node.UnitsCount() > 0 &&
            std::find(neighbours.begin(), neighbours.end(), current) != neighbours.end()) {
            state.Order = current;
            continue;
        }
        // The weakest foreign neighbour as it shows now: shields, units and the owner's units on
        // the way, less the bot's own; the earlier neighbour on a tie.
        NodeController* weakest = nullptr;
        std::int32_t weakestDefence = 0;
        for (NodeController* neighbour : neighbours) {
            if (neighbour->Player() == Me()) {
                continue;
            }
            const NodeState& other = StateOf(*neighbour);
            const std::int32_t defence = other.Defence + other.IncomingOwner - other.IncomingMine;
            if (weakest == nullptr || defence < weakestDefence) {
                weakest = neighbour;
                weakestDefence = defence;
            }
        }
        if (weakest != nullptr && node.UnitsCount() > weakestDefence) {
            state.Order = weakest;
        }
    }
    Route();
}

} // namespace tarvelle::sim
