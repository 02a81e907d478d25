// Answers the reachability and completeness questions of level generation: may a neutral node be
// disabled without cutting a player off, which nodes the players reach, and whether a level has
// computer players and an extra start node for every start node.
#pragma once

#include "levels/LevelData.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace tarvelle {

class LevelDataValidator {
public:
    // A safety bound: a walk enters each reachable node once, so it needs about twice as many
    // steps as the level has nodes.
    static constexpr int MaxWalkSteps = 1001;

    // Throws std::invalid_argument when no node starts with a player or when an id repeats.
    explicit LevelDataValidator(std::span<const NodeData> nodes);

    // Whether every other player node can still be reached from the first one when the
    // candidate and the nodes reported as disabled are left out. Always false with one player.
    [[nodiscard]] bool CanDisableNode(std::int32_t disableNodeCandidate);
    // The walk leaves this node out from now on, whatever its Disabled flag says.
    void AddToDisabledNodes(std::int32_t nodeId);

    // Ids reachable from the first player node over nodes that are not Disabled, in visiting
    // order (breadth first). Node ids are list indices here. Throws std::invalid_argument when no
    // node starts with a player.
    [[nodiscard]] static std::vector<std::int32_t>
    GetNodesAccessabelByPlayers(std::span<const NodeData> allNodes);
    // True when at least one node starts with a computer player.
    [[nodiscard]] static bool HasLevelEnoughAIPlayers(std::span<const NodeData> allNodes);
    // True when every node that starts with a player has an extra start node to go with it.
    [[nodiscard]] static bool EnoughAdditionalNodes(std::span<const NodeData> allNodes,
                                                    std::span<const AdditionalStartNode> additionalNodes);

private:
    // The next node of the walk: the first, in list order, that the current node links to and
    // that is neither the candidate, nor entered, nor reported disabled.
    // Returns its index in _nodes.
    [[nodiscard]] std::optional<std::size_t> NodeNeighbourPredicate(std::int32_t disableNodeCandidate) const;
    [[nodiscard]] bool IsVisited(std::int32_t id) const;
    [[nodiscard]] bool IsReportedDisabled(std::int32_t id) const;

    // All nodes in list order, and where each id sits in it.
    std::vector<NodeData> _nodes;
    std::unordered_map<std::int32_t, std::size_t> _indexOfId;
    std::vector<std::int32_t> _disabledNodes;
    // Nodes are held by their index in _nodes.
    std::deque<std::size_t> _previousNodes;
    std::vector<std::int32_t> _visitedNodeIds;
    std::size_t _actualNode = 0;
    std::int32_t _startPlayerNodeId = 0;
    std::vector<std::int32_t> _otherPlayersNodeIds;
};

} // namespace tarvelle
