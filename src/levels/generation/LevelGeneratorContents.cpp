// The level generator's stages after the layout: links, start nodes, disabled nodes, the human's
// start, computer numbers, extra start nodes, starting shields and bonus types.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "levels/generation/LevelDataValidator.h"
#include "levels/generation/LevelGenerator.h"
#include "match/Constants.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace tarvelle {

namespace {

// Looks in one direction only: whether node lists id, not whether the node with that id lists it
// back.
bool Lists(const NodeData& node, std::int32_t id) {
    return std::find(node.Neighbours.begin(), node.Neighbours.end(), id) != node.Neighbours.end();
}

// Works only while ids equal list indices. An id outside the list, negative ones included, throws
// std::out_of_range.
NodeData& At(std::vector<NodeData>& nodes, std::int32_t id) {
    return nodes.at(static_cast<std::size_t>(id));
}

} // namespace

// ----- stage 4: links between nodes close enough to each other

void LevelGenerator::SetNeighbours(std::vector<NodeData>& nodes,
                                   const LevelGeneratorParams& levelParams) const {
    // Only Neighbours is written, and GetNodeNeighbours does not read it, so filling the list in
    // place cannot affect the nodes that follow.
    for (NodeData& node : nodes) {
        node.Neighbours = GetNodeNeighbours(nodes, node, levelParams);
    }
}

std::vector<std::int32_t> LevelGenerator::GetNodeNeighbours(const std::vector<NodeData>& nodes,
                                                            const NodeData& node,
                                                            const LevelGeneratorParams& levelParams) const {
    const float linkDistance = GetMaxNodeDistance(levelParams.LevelLayout);
    std::vector<std::int32_t> neighbours;
    for (const NodeData& other : nodes) {
        // The node is told apart by id and not by address, so a copy of it works too. Disabled
        // nodes are not listed by others, though they can have a list of their own.
        if (other.Id == node.Id || other.Disabled) {
            continue;
        }
        // Distance is the same both ways, so two enabled nodes list each other or neither does.
        // The ids come out in list order.
        if (engine::Vector2::Distance(node.Position, other.Position) <= linkDistance) {
            neighbours.push_back(other.Id);
        }
    }
    return neighbours;
}

// ----- stage 5: start nodes, each computer as far as it can be from the earlier starts

void LevelGenerator::SetPlayers(std::vector<NodeData>& nodes, std::int32_t playersCount) {
    if (nodes.empty()) {
        return;
    }
    const int human = _engine.GetRandom().Range(0, static_cast<int>(nodes.size()));
    nodes[static_cast<std::size_t>(human)].Player = HumanPlayerNumber;
    // Holds pointers into nodes, so the list must not grow or be reordered while starts are
    // chosen.
    std::vector<const NodeData*> playerNodes{&nodes[static_cast<std::size_t>(human)]};
    // Kept apart from i so that a pass without a candidate uses up no number. Computer numbers
    // therefore have no gaps, even when fewer starts fit than were asked for.
    std::int32_t next = HumanPlayerNumber + 1;
    for (std::int32_t i = 1; i < playersCount; ++i) {
        const NodeData* best = nullptr;
        float bestDistance = 0.0f;
        for (const NodeData& candidate : nodes) {
            const bool isPlayer =
                std::find(playerNodes.begin(), playerNodes.end(), &candidate) != playerNodes.end();
            // Relies on the links from SetNeighbours; with empty lists, starts could end up side
            // by side.
            const bool nextToPlayer = std::any_of(playerNodes.begin(), playerNodes.end(),
                                                  [&](const NodeData* p) { return Lists(candidate, p->Id); });
            if (isPlayer || nextToPlayer) {
                continue;
            }
            // Strictly greater: on equal distances the earlier node stays first.
            const float distance = GetDistanceFromOtherPlayers(candidate, playerNodes);
            if (best == nullptr || distance > bestDistance) {
                best = &candidate;
                bestDistance = distance;
            }
        }
        if (best == nullptr) {
            // The set of starts has not changed, so the remaining passes find nothing either and
            // the level gets fewer players.
            continue;
        }
        At(nodes, best->Id).Player = next++;
        playerNodes.push_back(best);
    }
}

// Adds the distances up instead of taking the nearest. A node 9 and 2 away from two starts scores
// 11 and beats one that is 5 and 5 away, although it stands closer to one of them.
float LevelGenerator::GetDistanceFromOtherPlayers(const NodeData& node,
                                                  const std::vector<const NodeData*>& playerNodes) {
    float sum = 0.0f;
    for (const NodeData* player : playerNodes) {
        sum += engine::Vector2::Distance(node.Position, player->Position);
    }
    return sum;
}

// ----- stage 6: disabled nodes, never cutting a player off from the others

void LevelGenerator::SetDisabledNodes(std::vector<NodeData>& nodes, const LevelGeneratorParams& levelParams) {
    struct Keyed {
        engine::Guid key;
        std::int32_t id;
    };
    // Neutral nodes get a random key each and are sorted by it, which gives a random order in
    // which to try them. Start nodes do not enter the list and so cannot be picked here.
    std::vector<Keyed> neutral;
    engine::Random& random = _engine.GetRandom();
    for (const NodeData& node : nodes) {
        if (node.Player == NoPlayerNumber) {
            neutral.push_back({random.NewGuid(), node.Id});
        }
    }
    std::stable_sort(neutral.begin(), neutral.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    const std::int32_t count = GetDisabledNodesCount(static_cast<std::int32_t>(neutral.size()));
    LevelDataValidator validator(nodes);
    std::int32_t disabled = 0;
    NodeData* lastDisabled = nullptr;
    for (const Keyed& entry : neutral) {
        if (disabled >= count) {
            break;
        }
        // A refused node is passed over and the next one tried, so fewer than count nodes may end
        // up disabled. Each accepted node is reported to the validator, so that later answers take
        // it into account.
        if (validator.CanDisableNode(entry.id)) {
            NodeData& node = At(nodes, entry.id);
            node.Disabled = true;
            validator.AddToDisabledNodes(entry.id);
            ++disabled;
            lastDisabled = &node;
        }
    }

    // Free layouts keep an odd number of enabled nodes once they lose any.
    if (levelParams.LevelLayout == LevelLayout::Free && lastDisabled != nullptr) {
        const auto enabled =
            std::count_if(nodes.begin(), nodes.end(), [](const NodeData& n) { return !n.Disabled; });
        // With 15 nodes and 3 disabled, 12 are left, so the last one is enabled again and 13
        // remain. With 2 disabled, 13 is already odd. Undoing the last choice returns to a state
        // the validator had already accepted.
        if (enabled % 2 == 0) {
            lastDisabled->Disabled = false;
        }
    }

    // Neutral nodes that no player can reach any more take no part.
    const std::vector<std::int32_t> reachable = LevelDataValidator::GetNodesAccessabelByPlayers(nodes);
    const auto enabled =
        std::count_if(nodes.begin(), nodes.end(), [](const NodeData& n) { return !n.Disabled; });
    if (static_cast<std::size_t>(enabled) > reachable.size()) {
        for (NodeData& node : nodes) {
            if (!node.Disabled && std::find(reachable.begin(), reachable.end(), node.Id) == reachable.end()) {
                node.Disabled = true;
            }
        }
    }
}

std::int32_t LevelGenerator::GetDisabledNodesCount(std::int32_t allNodesCount) {
    const int percent = _engine.GetRandom().Range(20, 30);
    // The cast drops the fraction: 25 percent of 10 neutral nodes is 2.5 and gives 2. A short list
    // can give 0, and then SetDisabledNodes picks none at random.
    return static_cast<std::int32_t>(static_cast<float>(percent) / 100.0f *
                                     static_cast<float>(allNodesCount));
}

// ----- stage 7: the human starts where the summed path length to the others is largest

void LevelGenerator::SetPlayerPositionToBestPossible(std::vector<NodeData>& nodes) {
    // Pointers into nodes, so that the swap at the end changes the level itself.
    std::vector<NodeData*> players;
    for (NodeData& node : nodes) {
        if (node.Player > NoPlayerNumber) {
            players.push_back(&node);
        }
    }
    std::stable_sort(players.begin(), players.end(),
                     [](const NodeData* a, const NodeData* b) { return a->Player < b->Player; });
    // With two players both sums are the same single distance, so a swap could gain nothing.
    if (players.size() < 3) {
        return;
    }
    std::map<std::int32_t, std::int32_t> sums;
    for (std::size_t i = 0; i < players.size(); ++i) {
        for (std::size_t j = i + 1; j < players.size(); ++j) {
            // Each pair is measured once and added to both players. If the human is 4 and 3 links
            // from computers A and B, and these are 6 apart, the sums are 7, 10 and 9, and the
            // human changes places with A. A pair without a path adds UnreachableDistance, which
            // outweighs ordinary path lengths.
            const std::int32_t d = GetDistanceBetweenPlayers(nodes, *players[i], *players[j]);
            sums[players[i]->Player] += d;
            sums[players[j]->Player] += d;
        }
    }
    std::int32_t largest = 0;
    for (const auto& [player, sum] : sums) {
        largest = std::max(largest, sum);
    }
    // On a tie the human stays put, so a swap happens only when it makes the sum larger.
    if (sums[HumanPlayerNumber] == largest) {
        return;
    }
    NodeData* human = nullptr;
    NodeData* best = nullptr;
    for (NodeData* node : players) {
        if (node->Player == HumanPlayerNumber && human == nullptr) {
            human = node;
        }
        if (best == nullptr && sums[node->Player] == largest) {
            best = node; // players are in number order, so this is the lowest number
        }
    }
    if (human != nullptr && best != nullptr) {
        // Only the player numbers change places; positions, links and ids stay with their nodes.
        std::swap(human->Player, best->Player);
    }
}

// A shortest path search in which every link has length 1. It repeatedly takes the nearest open
// node and offers its neighbours a path one link longer.
std::int32_t LevelGenerator::GetDistanceBetweenPlayers(const std::vector<NodeData>& nodes, const NodeData& p1,
                                                       const NodeData& p2) {
    std::vector<std::int32_t> distance(nodes.size(), UnreachableDistance);
    distance.at(static_cast<std::size_t>(p1.Id)) = 0;
    std::vector<std::int32_t> open;
    for (const NodeData& node : nodes) {
        // Disabled nodes are not opened, so no path leads through one even while other nodes still
        // list it.
        if (!node.Disabled) {
            open.push_back(node.Id);
        }
    }
    while (!open.empty()) {
        // min_element keeps the earliest of equal distances.
        const auto nearest = std::min_element(open.begin(), open.end(), [&](std::int32_t a, std::int32_t b) {
            return distance[static_cast<std::size_t>(a)] < distance[static_cast<std::size_t>(b)];
        });
        // The id is copied first because erase makes the iterator invalid.
        const std::int32_t id = *nearest;
        open.erase(nearest);
        // Once p2 is the nearest open node, no other path can be shorter, so the search can end.
        if (id == p2.Id) {
            break;
        }
        const std::int32_t through = distance[static_cast<std::size_t>(id)] + 1;
        for (const std::int32_t neighbour : nodes[static_cast<std::size_t>(id)].Neighbours) {
            std::int32_t& d = distance.at(static_cast<std::size_t>(neighbour));
            // When only unreached nodes are left, through is 10001 and the minimum keeps 10000, so
            // a missing path gives exactly UnreachableDistance.
            d = std::min(d, through);
        }
    }
    return distance.at(static_cast<std::size_t>(p2.Id));
}

// ----- stage 8: computer players take random numbers from 2 to 6

void LevelGenerator::ShuffleAIPlayers(std::vector<NodeData>& nodes, std::int32_t playersCount) {
    // When the requested players use up the whole set of computer numbers, the ones given by
    // SetPlayers stay as they are.
    if (playersCount - 1 >= Constants::MaxAIPlayerCount) {
        return;
    }
    struct Keyed {
        std::int32_t key;
        std::int32_t number;
    };
    engine::SeededIntGenerator generator = _engine.GetRandom().MakeTickSeededGenerator();
    std::array<Keyed, Constants::MaxAIPlayerCount> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Each computer number gets a random key, and sorting by key shuffles them. Every number
        // is in the array once, so no two computers can receive the same one.
        numbers[i] = {generator.Next(), HumanPlayerNumber + 1 + static_cast<std::int32_t>(i)};
    }
    std::stable_sort(numbers.begin(), numbers.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::size_t next = 0;
    // Numbers are handed out in list order, whatever the old ones were: computers 2 and 3 may
    // become 5 and 2.
    for (NodeData& node : nodes) {
        if (node.Player > HumanPlayerNumber && next < numbers.size()) {
            node.Player = numbers[next++].number;
        }
    }
}

// ----- stage 9: one extra start node per start node, picked at random

std::vector<AdditionalStartNode> LevelGenerator::GenerateAdditionalNodes(const std::vector<NodeData>& nodes) {
    std::vector<const NodeData*> playerNodes;
    for (const NodeData& node : nodes) {
        if (node.Player > NoPlayerNumber) {
            playerNodes.push_back(&node);
        }
    }
    // Fixed before the loop because playerNodes grows as extra nodes are chosen. The real starts
    // keep the first places in it.
    const std::size_t starts = playerNodes.size();
    std::vector<AdditionalStartNode> additional;
    engine::Random& random = _engine.GetRandom();
    for (std::size_t i = 0; i < starts; ++i) {
        const NodeData* chosen = nullptr;
        float chosenKey = 0.0f;
        for (const NodeData& node : nodes) {
            if (node.Disabled ||
                std::find(playerNodes.begin(), playerNodes.end(), &node) != playerNodes.end()) {
                continue;
            }
            // Strictly greater: on equal keys the earlier node wins.
            const float key = random.Value();
            if (chosen == nullptr || key > chosenKey) {
                chosen = &node;
                chosenKey = key;
            }
        }
        if (chosen == nullptr) {
            engine::Log::Info("pruuuuseeeeeer");
            continue;
        }
        // Adding the chosen node keeps later rounds from picking it again.
        playerNodes.push_back(chosen);
        AdditionalStartNode entry;
        entry.NodeId = chosen->Id;
        // The size of additional is the index of the start being served, so the third entry
        // belongs to the third start in list order. This must be read before push_back.
        entry.Player = playerNodes[additional.size()]->Player;
        additional.push_back(entry);
    }
    return additional;
}

// ----- stage 10: starting shields, weaker next to the human's start

void LevelGenerator::SetUnitCounts(std::vector<NodeData>& nodes) {
    // Without a human start the counts keep the values they had.
    const auto human = std::find_if(nodes.begin(), nodes.end(),
                                    [](const NodeData& n) { return n.Player == HumanPlayerNumber; });
    if (human == nodes.end()) {
        return;
    }
    const std::int32_t h = human->Id;
    engine::Random& random = _engine.GetRandom();
    bool weakenedOne = false;
    for (NodeData& node : nodes) {
        if (node.Disabled) {
            continue;
        }
        node.StartUnitsCount = random.Range(1, 6);
        // Only the first enabled node in list order that links to the human gets the narrower
        // range. Its first count is drawn and then replaced; leaving that draw out would change
        // the counts of all nodes after it.
        if (!weakenedOne && Lists(node, h)) {
            node.StartUnitsCount = random.Range(1, 4);
            weakenedOne = true;
        }
    }
}

// ----- stage 11: nobody links to a disabled node

void LevelGenerator::ClearDisabledNodeEdges(std::vector<NodeData>& nodes) {
    // Links are removed only here, once the disabled nodes are settled. SetDisabledNodes can
    // enable a node again, and by then its neighbours would have lost their links to it. A
    // disabled node keeps its own links to enabled ones.
    std::vector<std::int32_t> disabled;
    for (const NodeData& node : nodes) {
        if (node.Disabled) {
            disabled.push_back(node.Id);
        }
    }
    for (NodeData& node : nodes) {
        std::erase_if(node.Neighbours, [&](std::int32_t id) {
            return std::find(disabled.begin(), disabled.end(), id) != disabled.end();
        });
    }
}

// ----- stage 12: bonus types, away from every start

void LevelGenerator::SetBonusNodes(std::vector<NodeData>& nodes,
                                   const std::vector<AdditionalStartNode>& additionalNodes) {
    engine::Random& random = _engine.GetRandom();
    for (NodeData& node : nodes) {
        if (node.Player > NoPlayerNumber) {
            continue;
        }
        const bool extraStart =
            std::any_of(additionalNodes.begin(), additionalNodes.end(),
                        [&](const AdditionalStartNode& a) { return a.NodeId == node.Id; });
        // Only direct neighbours of real starts are held back; nodes next to an extra start can
        // still get a bonus. Skipped nodes keep the bonus value they had.
        const bool nextToStart =
            std::any_of(node.Neighbours.begin(), node.Neighbours.end(), [&](std::int32_t id) {
                return nodes.at(static_cast<std::size_t>(id)).Player > NoPlayerNumber;
            });
        if (extraStart || nextToStart) {
            continue;
        }
        // Relies on Range leaving out its upper bound, so NumberOfTypes itself is not drawn.
        // Disabled nodes draw as well, so skipping them would shift the bonuses of later nodes.
        node.Bonus =
            static_cast<NodeBonusType>(random.Range(0, static_cast<int>(NodeBonusType::NumberOfTypes)));
    }
}

} // namespace tarvelle
