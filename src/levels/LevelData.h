// The record of one level: its nodes, links, starting owners, camera framing, difficulty and the
// extra start nodes of the dual start. Level files hold exactly these fields, in this order.
#pragma once

#include "engine/Math.h"
#include "match/Enums.h"

#include <cstdint>
#include <vector>

namespace tarvelle {

// Player numbers in level records count from 1: k means the player with ID k - 1, and any
// value below 1 means no player.
inline constexpr std::int32_t NoPlayerNumber = 0;
inline constexpr std::int32_t HumanPlayerNumber = 1;
inline constexpr std::int32_t HighestPlayerNumber = 6;

struct AdditionalStartNode {
    std::int32_t NodeId = 0;
    std::int32_t Player = 0;

    bool operator==(const AdditionalStartNode&) const = default;
};

struct NodeData {
    std::int32_t Id = 0;
    engine::Vector2 Position;
    std::vector<std::int32_t> Neighbours;
    // For a node without a starting player: the shields it starts with. Unused otherwise.
    std::int32_t StartUnitsCount = 0;
    std::int32_t Player = NoPlayerNumber;
    // Shown with the disabled graphic and left out of play: no component, no edges.
    bool Disabled = false;
    NodeBonusType Bonus = NodeBonusType::None;

    bool operator==(const NodeData&) const = default;
};

struct LevelData {
    std::int32_t Id = 0;
    std::vector<NodeData> Nodes;
    engine::Vector3 CameraPosition;
    float CameraSize = 0.0f;
    AIDifficulty AiDifficulty = AIDifficulty::Primitive;
    std::vector<AdditionalStartNode> AdditionalStartNodes;

    bool operator==(const LevelData&) const = default;
};

} // namespace tarvelle
