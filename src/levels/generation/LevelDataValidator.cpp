/*
 * Walks the links between nodes to find out whether the player nodes stay connected. An instance
 * copies the node list, takes the first player node as the start and the others as targets, and
 * repeats the walk for each candidate. Nodes reported as disabled are remembered between those
 * walks, while the walk's own state is reset each time. The static functions need no instance and
 * read the list they are given, including its Disabled flags.
 */
#include "levels/generation/LevelDataValidator.h"

#include "engine/Log.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tarvelle {

namespace {

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

LevelDataValidator::LevelDataValidator(std::span<const NodeData> nodes) : _nodes(nodes.begin(), nodes.end()) {
    bool haveStart = false;
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        const NodeData& node = _nodes[i];
        // emplace leaves the map unchanged and returns false when the id is already there, which
        // is how a repeat is noticed.
        if (!_indexOfId.emplace(node.Id, i).second) {
            throw std::invalid_argument("The node list holds node " + std::to_string(node.Id) +
                                        " twice; give every node its own id.");
        }
        if (node.Player <= NoPlayerNumber) {
            continue;
        }
        if (!haveStart) {
            _startPlayerNodeId = node.Id;
            haveStart = true;
        } else {
            _otherPlayersNodeIds.push_back(node.Id);
        }
    }
    if (!haveStart) {
        throw std::invalid_argument("No node of the list starts with a player; place the players first.");
    }
}

// Enters one unvisited neighbour after another and counts the other player nodes it meets,
// answering true at the last one. If start 1 links to 2 and 3, with the other player at 3, it
// enters 2, finds a dead end, returns to 1 and then enters 3. A candidate that is itself one of
// the other player nodes gives false, since it is never entered. The candidate is not recorded;
// AddToDisabledNodes does that.
bool LevelDataValidator::CanDisableNode(std::int32_t disableNodeCandidate) {
    _previousNodes.clear();
    _visitedNodeIds.clear();
    _actualNode = _indexOfId.at(_startPlayerNodeId);
    _visitedNodeIds.push_back(_startPlayerNodeId);
    std::size_t found = 0;
    for (int step = 0; step < MaxWalkSteps; ++step) {
        if (const std::optional<std::size_t> next = NodeNeighbourPredicate(disableNodeCandidate)) {
            const std::int32_t nextId = _nodes[*next].Id;
            if (Contains(_otherPlayersNodeIds, nextId)) {
                if (found + 1 == _otherPlayersNodeIds.size()) {
                    return true;
                }
                ++found;
            }
            // The node left behind may have more unvisited neighbours, so it queues again each
            // time the walk moves on from it. A node without any is simply dropped, and an empty
            // queue therefore means that everything reachable was entered.
            _previousNodes.push_back(_actualNode);
            _visitedNodeIds.push_back(nextId);
            _actualNode = *next;
            continue;
        }
        if (_previousNodes.empty()) {
            return false;
        }
        // Back to the oldest node left behind, not the latest one.
        _actualNode = _previousNodes.front();
        _previousNodes.pop_front();
    }
    engine::Log::Info("HUH something went terribly wrong");
    return false;
}

// Follows links only in the direction the current node lists them. A listed id that belongs to no
// node is ignored, because the search runs over the nodes and not over the links.
std::optional<std::size_t>
LevelDataValidator::NodeNeighbourPredicate(std::int32_t disableNodeCandidate) const {
    const std::vector<std::int32_t>& links = _nodes[_actualNode].Neighbours;
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        const std::int32_t id = _nodes[i].Id;
        if (id != disableNodeCandidate && Contains(links, id) && !IsVisited(id) && !IsReportedDisabled(id)) {
            return i;
        }
    }
    return std::nullopt;
}

bool LevelDataValidator::IsVisited(std::int32_t id) const {
    return Contains(_visitedNodeIds, id);
}

bool LevelDataValidator::IsReportedDisabled(std::int32_t id) const {
    return Contains(_disabledNodes, id);
}

void LevelDataValidator::AddToDisabledNodes(std::int32_t nodeId) {
    _disabledNodes.push_back(nodeId);
}

std::vector<std::int32_t>
LevelDataValidator::GetNodesAccessabelByPlayers(std::span<const NodeData> allNodes) {
    const auto start = std::find_if(allNodes.begin(), allNodes.end(),
                                    [](const NodeData& n) { return n.Player > NoPlayerNumber; });
    if (start == allNodes.end()) {
        throw std::invalid_argument("No node of the list starts with a player; place the players first.");
    }
    std::vector<std::int32_t> result;
    std::deque<const NodeData*> queue{&*start};
    while (!queue.empty()) {
        const NodeData* node = queue.front();
        queue.pop_front();
        // A node can be queued by several neighbours before its turn comes; later copies are
        // dropped here.
        if (Contains(result, node->Id)) {
            continue;
        }
        result.push_back(node->Id);
        for (const std::int32_t id : node->Neighbours) {
            if (Contains(result, id)) {
                continue;
            }
            // The sign is tested before the cast, which would turn a negative id into a huge
            // index. In a list of 4 nodes, ids 0 to 3 pass and 4 throws.
            if (id < 0 || static_cast<std::size_t>(id) >= allNodes.size()) {
                throw std::out_of_range("Node " + std::to_string(node->Id) + " lists node " +
                                        std::to_string(id) +
                                        ", which is not in the list; node ids must be list indices here.");
            }
            const NodeData& neighbour = allNodes[static_cast<std::size_t>(id)];
            if (!neighbour.Disabled) {
                queue.push_back(&neighbour);
            }
        }
    }
    return result;
}

bool LevelDataValidator::HasLevelEnoughAIPlayers(std::span<const NodeData> allNodes) {
    return std::any_of(allNodes.begin(), allNodes.end(),
                       [](const NodeData& n) { return n.Player > HumanPlayerNumber; });
}

// Compares the two counts only, without matching entries to nodes: 3 player nodes need exactly 3
// extra ones, and 4 give false.
bool LevelDataValidator::EnoughAdditionalNodes(std::span<const NodeData> allNodes,
                                               std::span<const AdditionalStartNode> additionalNodes) {
    const auto owned = std::count_if(allNodes.begin(), allNodes.end(),
                                     [](const NodeData& n) { return n.Player > NoPlayerNumber; });
    return static_cast<std::size_t>(owned) == additionalNodes.size();
}

} // namespace tarvelle
