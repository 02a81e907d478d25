/*
 * Judges a level record without changing it and collects every problem as text instead of stopping
 * at the first. Check covers the whole level first, then prepares an index of ids and sorted
 * neighbour lists, and finally walks the nodes using both to test that links are mutual.
 * CheckRanges reuses only the camera and position helpers. An empty result means that no rule
 * tested by the called method was broken.
 */
#include "levels/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tarvelle {

std::string LevelRuleViolation::ToString() const {
    if (NodeId.has_value()) {
        return "node " + std::to_string(*NodeId) + ": " + Rule;
    }
    return Rule;
}

namespace {

bool HasFinitePosition(const NodeData& node) {
    return std::isfinite(node.Position.x) && std::isfinite(node.Position.y);
}

// False for NaN as well.
bool Within(float value, float low, float high) {
    return value >= low && value <= high;
}

// Both ends are allowed, and infinities fail as well as NaN.
bool IsNear(float value) {
    return Within(value, -LevelRules::MaxCoordinate, LevelRules::MaxCoordinate);
}

// The casts to int make the text read "from -1000 to 1000"; std::to_string of a float would add
// six decimals.
const std::string CoordinateRange = "from -" + std::to_string(static_cast<int>(LevelRules::MaxCoordinate)) +
                                    " to " + std::to_string(static_cast<int>(LevelRules::MaxCoordinate));

// However many axes are out of range, the position gives one violation. A size of exactly 0
// passes.
void CheckCamera(const LevelData& level, std::vector<LevelRuleViolation>& violations) {
    const engine::Vector3 camera = level.CameraPosition;
    if (!IsNear(camera.x) || !IsNear(camera.y) || !IsNear(camera.z)) {
        violations.push_back({std::nullopt, "the camera position must be " + CoordinateRange + " on every axis"});
    }
    if (!Within(level.CameraSize, 0.0f, LevelRules::MaxCameraSize)) {
        violations.push_back({std::nullopt, "the camera size must be from 0 to " +
                                                std::to_string(static_cast<int>(LevelRules::MaxCameraSize))});
    }
}

void CheckPosition(const NodeData& node, std::vector<LevelRuleViolation>& violations) {
    // Tested first because a NaN or infinite position would also fail IsNear; this way it gets its
    // own message and just one violation.
    if (!HasFinitePosition(node)) {
        violations.push_back({node.Id, "the position is not a finite number"});
    } else if (!IsNear(node.Position.x) || !IsNear(node.Position.y)) {
        violations.push_back({node.Id, "the position must be " + CoordinateRange + " on both axes"});
    }
}

} // namespace

std::vector<LevelRuleViolation> LevelRules::Check(const LevelData& level) {
    std::vector<LevelRuleViolation> violations;
    // Stops here so that an empty level gives one violation, not a second one about the missing
    // human start.
    if (level.Nodes.empty()) {
        violations.push_back({std::nullopt, "the level has no node"});
        return violations;
    }

    // A disabled node is left out of play, so one marked with Player 1 does not count as a start.
    const bool hasHumanStart = std::any_of(level.Nodes.begin(), level.Nodes.end(), [](const NodeData& n) {
        return !n.Disabled && n.Player == HumanPlayerNumber;
    });
    if (!hasHumanStart) {
        violations.push_back({std::nullopt, "no enabled node starts with the human player (Player 1)"});
    }

    CheckCamera(level, violations);

    // Where ids repeat, links are judged against the first node with that id; the repetition
    // itself is reported once per id.
    std::unordered_map<std::int32_t, std::size_t> firstIndexOfId;
    firstIndexOfId.reserve(level.Nodes.size());
    std::unordered_set<std::int32_t> reportedRepeats;
    std::vector<bool> isRepeat(level.Nodes.size(), false);
    for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
        // emplace leaves an existing entry alone and returns false, so the map keeps the first
        // index while later nodes are marked as repeats.
        if (!firstIndexOfId.emplace(level.Nodes[i].Id, i).second) {
            isRepeat[i] = true;
        }
    }

    // Works on copies, since the record is const. A list of 3, 1, 3 becomes 1, 3: a faulty link
    // listed twice is reported once, and the order is what binary_search below relies on.
    std::vector<std::vector<std::int32_t>> sortedNeighbours(level.Nodes.size());
    for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
        sortedNeighbours[i] = level.Nodes[i].Neighbours;
        std::sort(sortedNeighbours[i].begin(), sortedNeighbours[i].end());
        sortedNeighbours[i].erase(std::unique(sortedNeighbours[i].begin(), sortedNeighbours[i].end()),
                                  sortedNeighbours[i].end());
    }

    for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
        const NodeData& node = level.Nodes[i];
        // With ids 4, 4, 4 the second node reports the repeat, and the third finds 4 already in
        // the set. Testing isRepeat first keeps unique ids out of the set.
        if (isRepeat[i] && reportedRepeats.insert(node.Id).second) {
            violations.push_back({node.Id, "the node id is used by more than one node"});
        }
        // Position and player are judged before the disabled test, so they bind disabled nodes
        // too.
        CheckPosition(node, violations);
        // There is no lower bound because values below 1 mean no player.
        if (node.Player > HighestPlayerNumber) {
            violations.push_back({node.Id, "Player " + std::to_string(node.Player) + " is above 6"});
        }
        if (node.Disabled) {
            continue; // a disabled node's own list plays no part
        }
        for (const std::int32_t neighbour : sortedNeighbours[i]) {
            const std::string name = "node " + std::to_string(neighbour);
            // Must come before the lookup: a node listing itself would be found there and its own
            // list would contain its id, so the link would pass as mutual.
            if (neighbour == node.Id) {
                violations.push_back({node.Id, "the node lists its own id as a neighbour"});
                continue;
            }
            const auto found = firstIndexOfId.find(neighbour);
            if (found == firstIndexOfId.end()) {
                violations.push_back({node.Id, "the node lists " + name + ", which is not in the level"});
                continue;
            }
            const NodeData& other = level.Nodes[found->second];
            if (other.Disabled) {
                violations.push_back({node.Id, "the node lists " + name + ", which is disabled"});
                continue;
            }
            const auto& back = sortedNeighbours[found->second];
            // A one-way link is reported at the node that lists it. If 2 lists 5 but 5 does not
            // list 2, node 2 gets the violation and node 5 gets none for it.
            if (!std::binary_search(back.begin(), back.end(), node.Id)) {
                violations.push_back(
                    {node.Id, "the node lists " + name + ", but " + name + " does not list it"});
            }
        }
    }

    // Extra starts come after all node violations. NodeId only labels the violation here and is
    // not looked up among the nodes.
    for (const AdditionalStartNode& start : level.AdditionalStartNodes) {
        if (start.Player > HighestPlayerNumber) {
            violations.push_back({start.NodeId, "the extra start node has Player " +
                                                    std::to_string(start.Player) + ", above 6"});
        }
    }
    return violations;
}

// Unlike Check, this does not stop at a level without nodes, so its camera is still judged.
std::vector<LevelRuleViolation> LevelRules::CheckRanges(const LevelData& level) {
    std::vector<LevelRuleViolation> violations;
    CheckCamera(level, violations);
    for (const NodeData& node : level.Nodes) {
        CheckPosition(node, violations);
    }
    return violations;
}

} // namespace tarvelle
