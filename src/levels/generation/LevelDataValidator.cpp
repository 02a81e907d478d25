#include "levels/generation/LevelDataValidator.h"

#include <algorithm>

namespace tarvelle {

bool LevelDataValidator::HasLevelEnoughAIPlayers(std::span<const NodeData> allNodes) {
    return std::any_of(allNodes.begin(), allNodes.end(),
                       [](const NodeData& n) { return n.Player > HumanPlayerNumber; });
}

bool LevelDataValidator::EnoughAdditionalNodes(std::span<const NodeData> allNodes,
                                               std::span<const AdditionalStartNode> additionalNodes) {
    const auto owned = std::count_if(allNodes.begin(), allNodes.end(),
                                     [](const NodeData& n) { return n.Player > NoPlayerNumber; });
    return static_cast<std::size_t>(owned) == additionalNodes.size();
}

} // namespace tarvelle
