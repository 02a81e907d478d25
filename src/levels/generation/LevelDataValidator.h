// Tests a level record for what a playable level needs: computer players that can be reached,
// enough of them, and extra start nodes for every start node.
#pragma once

#include "levels/LevelData.h"

#include <span>

namespace tarvelle {

class LevelDataValidator {
public:
    // True when at least one node starts with a computer player.
    [[nodiscard]] static bool HasLevelEnoughAIPlayers(std::span<const NodeData> allNodes);
    // True when every node that starts with a player has an extra start node to go with it.
    [[nodiscard]] static bool EnoughAdditionalNodes(std::span<const NodeData> allNodes,
                                                    std::span<const AdditionalStartNode> additionalNodes);
};

} // namespace tarvelle
