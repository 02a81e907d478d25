// A bot that plays the human side like a cautious player: a front node keeps as many units at
// home as its strongest hostile neighbour holds, a seen attack is answered from the neighbours,
// and a node is attacked only when the spare units next to it are twice what taking it needs
// (the reserve a node keeps against the target itself counts as spare for that attack).
// Back nodes feed the front.
#pragma once

#include "measure/BoardBot.h"

namespace tarvelle::sim {

class DefenderBot final : public BoardBot {
public:
    // How many times the units needed to take a node an attack must have at hand.
    static constexpr std::int32_t OverwhelmingFactor = 2;

protected:
    void Decide() override;

private:
    void Attack();
    [[nodiscard]] std::int32_t SpareAgainst(const NodeState& own, const NodeController& target);
};

} // namespace tarvelle::sim
