/*
 * Builds levels from handmade records with the scene's own builder and checks the resulting graph
 * of nodes, edges and disabled objects. The builder is taken from a running match because it needs
 * that scene's players and containers. The graph keeps nodes in record order, while its disabled
 * objects sit in a list shared with the builder, so a build or a clear shows on both sides.
 */
#include "levels/LevelBuilder.h"

#include "match/MatchFixture.h"
#include "presentation/EdgeController.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using testing::MakeLevel;
using testing::MatchFixture;

// The scene's own builder, on a scene that already shows a small level.
class LevelBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        match.AddLevel(MakeLevel(1, {{0, 0, 1, 0, {1}}, {3, 0, 2, 0, {}}}));
        match.Start(MatchFixture::Options{});
        builder = match.Controller()._levelBuilder;
    }
    static NodeData Node(std::int32_t id, float x, std::int32_t player, std::int32_t startUnits,
                         std::vector<std::int32_t> neighbours, bool disabled = false) {
        NodeData node;
        node.Id = id;
        node.Position = {x, 1.0f};
        node.Player = player;
        node.StartUnitsCount = startUnits;
        node.Neighbours = std::move(neighbours);
        node.Disabled = disabled;
        return node;
    }
    static LevelData Level(std::vector<NodeData> nodes) {
        LevelData level;
        level.Id = 9;
        level.Nodes = std::move(nodes);
        return level;
    }

    MatchFixture match;
    LevelBuilder* builder = nullptr;
};

// Player 0 in a record means neutral and owners count from 1, so 1 is match.Player(0) and 3 is
// match.Player(2). A neutral node turns its start count into shields, 4 here, and holds no units.
TEST_F(LevelBuilderTest, BuildsNodesWithOwnersUnitsAndShieldsFromTheRecord) {
    const LevelGraph graph =
        builder->CreateLevel(Level({Node(3, 0, 0, 4, {7}), Node(7, 4, 1, 6, {3}), Node(8, 8, 3, 2, {})}));
    ASSERT_EQ(graph.Nodes.size(), 3u);
    const NodeController& neutral = *graph.Nodes[0];
    EXPECT_EQ(neutral.Id(), 3);
    EXPECT_EQ(neutral.Player(), nullptr);
    EXPECT_EQ(neutral.UnitsCount(), 0);
    EXPECT_EQ(neutral.Shields(), 4);
    EXPECT_EQ(neutral.ToString(), "Node 3");
    EXPECT_EQ(neutral.Object().LocalPosition(), engine::Vector3(0.0f, 1.0f, 0.0f));
    const NodeController& human = *graph.Nodes[1];
    EXPECT_EQ(human.Player(), &match.Player(0));
    EXPECT_EQ(human.UnitsCount(), 0);
    EXPECT_EQ(human.Shields(), 0) << "an owned node ignores the record's start count";
    EXPECT_EQ(graph.Nodes[2]->Player(), &match.Player(2));
}

// Both ends list each link here, and the edge is made when the end with the smaller id is reached.
// Node 7 skips 3 and makes 7-9, node 3 makes 3-7, and node 9 skips 7, which leaves two edges.
TEST_F(LevelBuilderTest, OneEdgePerLinkedPairMadeFromTheSmallerId) {
    const LevelGraph graph =
        builder->CreateLevel(Level({Node(7, 0, 1, 0, {3, 9}), Node(3, 4, 0, 0, {7}), Node(9, 8, 0, 0, {7})}));
    ASSERT_EQ(graph.Edges.size(), 2u);
    // Node 7 comes first in the record: its link to 9 is made then; 3-7 waits for node 3.
    EXPECT_EQ(graph.Edges[0]->Node1()->Id(), 7);
    EXPECT_EQ(graph.Edges[0]->Node2()->Id(), 9);
    EXPECT_EQ(graph.Edges[1]->Node1()->Id(), 3);
    EXPECT_EQ(graph.Edges[1]->Node2()->Id(), 7);
    EXPECT_EQ(graph.Nodes[0]->Neighbours().size(), 2u);
    // Directions follow the order of the neighbour list, so entry 0 belongs to neighbour 3.
    ASSERT_EQ(graph.Nodes[0]->GetNeigbourDirections().size(), 2u);
    // From neighbour 3 at x 4 to node 7 at x 0: pointing left.
    EXPECT_EQ(graph.Nodes[0]->GetNeigbourDirections()[0].Direction, engine::Vector3(-1.0f, 0.0f, 0.0f));
}

TEST_F(LevelBuilderTest, DisabledNodesStandApartWithoutComponentOrEdges) {
    // The list belongs to the builder, not to one build, so the test counts what this call adds.
    const std::size_t disabledBefore = builder->DisabledNodes().size();
    const LevelGraph graph = builder->CreateLevel(
        Level({Node(0, 0, 1, 0, {1}), Node(1, 4, 0, 0, {0}), Node(2, 8, 0, 0, {1}, true)}));
    ASSERT_EQ(graph.Nodes.size(), 2u);
    ASSERT_EQ(graph.DisabledNodes->size(), disabledBefore + 1);
    const engine::SceneObject* disabled = graph.DisabledNodes->back();
    EXPECT_EQ(disabled->name, "Disabled Node") << "it keeps the name of its fresh instance";
    EXPECT_EQ(disabled->Parent(), builder->_nodessContainer);
    EXPECT_EQ(disabled->GetComponent<NodeController>(), nullptr);
    ASSERT_EQ(graph.Edges.size(), 1u) << "a disabled node's own list makes no edge";
    EXPECT_EQ(graph.Nodes[1]->Neighbours().size(), 1u);
}

TEST_F(LevelBuilderTest, ANodeWithoutLinksStillGetsAnEmptyNeighbourList) {
    const LevelGraph graph = builder->CreateLevel(Level({Node(0, 0, 1, 0, {}), Node(1, 4, 2, 0, {})}));
    EXPECT_TRUE(graph.Nodes[0]->Neighbours().empty());
    EXPECT_TRUE(graph.Nodes[0]->GetNeigbourDirections().empty());
    EXPECT_TRUE(graph.Edges.empty());
}

// Each record breaks one rule: id 0 is used twice, player 7 has no counterpart in the scene, and
// id 5 is not in the record at all. CreateLevel must report these as std::runtime_error or a type
// derived from it.
TEST_F(LevelBuilderTest, RecordsThatCannotBeBuiltStopWithAnError) {
    struct Case {
        const char* what;
        LevelData level;
    };
    const Case cases[] = {
        {"repeated id", Level({Node(0, 0, 1, 0, {}), Node(0, 4, 2, 0, {})})},
        {"player beyond the scene's players", Level({Node(0, 0, 7, 0, {})})},
        {"link to a node that is not enabled", Level({Node(0, 0, 1, 0, {5})})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW((void)builder->CreateLevel(c.level), std::runtime_error);
    }
}

TEST_F(LevelBuilderTest, ClearingTheGraphDestroysEveryObjectOfTheLevel) {
    LevelGraph graph = builder->CreateLevel(
        Level({Node(0, 0, 1, 0, {1}), Node(1, 4, 0, 0, {0}), Node(2, 8, 0, 0, {}, true)}));
    // Clearing empties the graph's lists, so the objects are gathered first. They are read
    // afterwards with no frame in between, which needs the engine to keep a destroyed object
    // readable at least until then.
    std::vector<engine::SceneObject*> objects;
    for (NodeController* node : graph.Nodes) {
        objects.push_back(&node->Object());
    }
    objects.push_back(&graph.Edges[0]->Object());
    objects.push_back(graph.DisabledNodes->back());
    graph.ClearLevel();
    EXPECT_TRUE(graph.Nodes.empty());
    EXPECT_TRUE(graph.Edges.empty());
    EXPECT_TRUE(builder->DisabledNodes().empty()) << "the graph holds the builder's own list";
    for (const engine::SceneObject* object : objects) {
        EXPECT_TRUE(object->IsDestroyed()) << object->name;
    }
}

} // namespace
} // namespace tarvelle
