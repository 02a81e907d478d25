// Small level records for the tests and a comparison that holds floats to their exact bits.
#pragma once

#include "levels/LevelData.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace tarvelle::testing {

// The defaults give a neutral node without units. The neighbour list is taken by value and moved
// into the node.
inline NodeData MakeNode(std::int32_t id, engine::Vector2 position, std::vector<std::int32_t> neighbours,
                         std::int32_t player = 0, std::int32_t startUnits = 0) {
    NodeData node;
    node.Id = id;
    node.Position = position;
    node.Neighbours = std::move(neighbours);
    node.Player = player;
    node.StartUnitsCount = startUnits;
    return node;
}

// Three linked nodes: the human player on 0, a neutral node with shields on 1, a computer on 2.
inline LevelData MakeTriangleLevel(std::int32_t id = 51) {
    LevelData level;
    // The default 51 is the first generated level number, so such a level is stored in the data
    // folder.
    level.Id = id;
    // Each link is listed from both ends and Player 1 holds node 0, so the level passes the rules.
    // Tests rely on this: one edit then yields just the violation they look for.
    level.Nodes = {MakeNode(0, {-3.0f, 0.0f}, {1, 2}, 1), MakeNode(1, {0.0f, 2.5f}, {0, 2}, 0, 4),
                   MakeNode(2, {3.0f, 0.0f}, {0, 1}, 2)};
    level.CameraPosition = {0.0f, 0.0f, -10.0f};
    level.CameraSize = 7.5f;
    level.AiDifficulty = AIDifficulty::Easy;
    return level;
}

// Compares bit patterns, so 0 (0x0) and -0 (0x80000000) differ, while two NaNs with the same bits
// are equal.
inline ::testing::AssertionResult SameBits(float a, float b) {
    if (std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b)) {
        return ::testing::AssertionSuccess();
    }
    // std::hex stays set for the second bit pattern; it does not change how the floats are
    // printed.
    return ::testing::AssertionFailure() << a << " (0x" << std::hex << std::bit_cast<std::uint32_t>(a)
                                         << ") vs " << b << " (0x" << std::bit_cast<std::uint32_t>(b) << ")";
}

// Field by field, floats bit for bit (operator== would take -0 for 0).
inline void ExpectSameLevel(const LevelData& actual, const LevelData& expected) {
    EXPECT_EQ(actual.Id, expected.Id);
    // Stops here on different sizes, since the loop indexes both lists with the same i. An ASSERT
    // in a helper leaves the helper alone, so the calling test goes on.
    ASSERT_EQ(actual.Nodes.size(), expected.Nodes.size());
    for (std::size_t i = 0; i < actual.Nodes.size(); ++i) {
        SCOPED_TRACE("node index " + std::to_string(i));
        const NodeData& a = actual.Nodes[i];
        const NodeData& e = expected.Nodes[i];
        EXPECT_EQ(a.Id, e.Id);
        EXPECT_TRUE(SameBits(a.Position.x, e.Position.x));
        EXPECT_TRUE(SameBits(a.Position.y, e.Position.y));
        EXPECT_EQ(a.Neighbours, e.Neighbours);
        EXPECT_EQ(a.StartUnitsCount, e.StartUnitsCount);
        EXPECT_EQ(a.Player, e.Player);
        EXPECT_EQ(a.Disabled, e.Disabled);
        EXPECT_EQ(a.Bonus, e.Bonus);
    }
    EXPECT_TRUE(SameBits(actual.CameraPosition.x, expected.CameraPosition.x));
    EXPECT_TRUE(SameBits(actual.CameraPosition.y, expected.CameraPosition.y));
    EXPECT_TRUE(SameBits(actual.CameraPosition.z, expected.CameraPosition.z));
    EXPECT_TRUE(SameBits(actual.CameraSize, expected.CameraSize));
    EXPECT_EQ(actual.AiDifficulty, expected.AiDifficulty);
    EXPECT_EQ(actual.AdditionalStartNodes, expected.AdditionalStartNodes);
}

} // namespace tarvelle::testing
