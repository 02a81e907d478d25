/*
 * Tests the validator on small hand-built graphs: whether a node can go without cutting the
 * players off from each other, which nodes can be reached, and whether a level has enough computer
 * players and extra starts. A validator object keeps state, as nodes reported through
 * AddToDisabledNodes count against later CanDisableNode calls. The static checks take the node
 * list directly, and the reachability one reads the Disabled flags that CanDisableNode ignores.
 */
#include "levels/generation/LevelDataValidator.h"

#include "engine/Log.h"
#include "levels/generation/GenerationFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace tarvelle {
namespace {

using testing::Graph;

TEST(LevelDataValidatorTest, ANodeMayGoOnlyWhenAnotherPathJoinsThePlayers) {
    // Start 0 - A 1 - other player 2.
    const std::vector<NodeData> chain = Graph(3, {{0, 1}, {1, 2}}, {{0, 1}, {2, 2}});
    LevelDataValidator single(chain);
    EXPECT_FALSE(single.CanDisableNode(1));
    // A second path through B 3.
    const std::vector<NodeData> twoPaths = Graph(4, {{0, 1}, {1, 2}, {0, 3}, {3, 2}}, {{0, 1}, {2, 2}});
    LevelDataValidator both(twoPaths);
    EXPECT_TRUE(both.CanDisableNode(1));
    // Still true after the same question about node 1, because asking records nothing; only
    // AddToDisabledNodes does.
    EXPECT_TRUE(both.CanDisableNode(3));
    both.AddToDisabledNodes(3);
    EXPECT_FALSE(both.CanDisableNode(1));
}

// The last argument of Graph maps node to player, so node 2 belongs to player 3 and node 4 to
// player 2.
TEST(LevelDataValidatorTest, AllOtherPlayersMustStayReachable) {
    // 0 (start) links to 1 and 3; player 2 sits behind 1, player 4 behind 3.
    const std::vector<NodeData> nodes = Graph(5, {{0, 1}, {1, 2}, {0, 3}, {3, 4}}, {{0, 1}, {2, 3}, {4, 2}});
    LevelDataValidator validator(nodes);
    // Without node 1 the start still reaches node 4 but not node 2; losing one player is enough
    // for a refusal.
    EXPECT_FALSE(validator.CanDisableNode(1));
    EXPECT_FALSE(validator.CanDisableNode(3));
    // No node has the id -1, so this asks whether the graph is connected as it stands.
    EXPECT_TRUE(validator.CanDisableNode(-1)) << "nothing left out";
}

// Even node 3, a dead end whose loss would cut nobody off, is refused.
TEST(LevelDataValidatorTest, WithASinglePlayerNothingMayBeDisabled) {
    const std::vector<NodeData> nodes = Graph(4, {{0, 1}, {1, 2}, {2, 3}}, {{1, 1}});
    LevelDataValidator validator(nodes);
    for (std::int32_t id = 0; id < 4; ++id) {
        EXPECT_FALSE(validator.CanDisableNode(id)) << id;
    }
}

TEST(LevelDataValidatorTest, TheWalkFollowsReportsNotDisabledFlags) {
    std::vector<NodeData> nodes = Graph(4, {{0, 1}, {1, 2}, {0, 3}, {3, 2}}, {{0, 1}, {2, 2}});
    nodes[3].Disabled = true; // a flag the walk does not read
    LevelDataValidator validator(nodes);
    EXPECT_TRUE(validator.CanDisableNode(1)) << "the path through 3 still counts";
    validator.AddToDisabledNodes(3);
    EXPECT_FALSE(validator.CanDisableNode(1));
}

TEST(LevelDataValidatorTest, TheWalkStopsAtItsStepLimitWithALogLine) {
    // A chain of nodes whose far end is the other player: reaching node n takes n steps.
    for (const int farEnd : {LevelDataValidator::MaxWalkSteps, LevelDataValidator::MaxWalkSteps + 1}) {
        std::vector<std::pair<int, int>> links;
        for (int i = 0; i < farEnd; ++i) {
            links.emplace_back(i, i + 1);
        }
        const std::vector<NodeData> nodes =
            Graph(static_cast<std::size_t>(farEnd) + 1, links, {{0, 1}, {farEnd, 2}});
        LevelDataValidator validator(nodes);
        const engine::ScopedLogCapture log;
        // Nothing is left out and the chain is whole, so only the step limit can make this false.
        const bool allowed = validator.CanDisableNode(-1);
        const bool withinLimit = farEnd <= LevelDataValidator::MaxWalkSteps;
        EXPECT_EQ(allowed, withinLimit) << farEnd;
        EXPECT_EQ(log.Contains("HUH something went terribly wrong"), !withinLimit) << farEnd;
    }
}

TEST(LevelDataValidatorTest, ListsWithoutAPlayerOrWithRepeatedIdsAreRefused) {
    const std::vector<NodeData> nobody = Graph(2, {{0, 1}}, {});
    EXPECT_THROW(LevelDataValidator{nobody}, std::invalid_argument);
    EXPECT_THROW((void)LevelDataValidator::GetNodesAccessabelByPlayers(nobody), std::invalid_argument);
    std::vector<NodeData> repeated = Graph(3, {}, {{0, 1}});
    // The ids become 0, 1, 1. Node 0 has a player, so the repeated id is the only ground for the
    // exception.
    repeated[2].Id = 1;
    EXPECT_THROW(LevelDataValidator{repeated}, std::invalid_argument);
}

TEST(LevelDataValidatorTest, ReachableNodesStartAtTheFirstPlayerBreadthFirstAndSkipDisabledOnes) {
    // 1 (first player node) links 3 and 0; 0 links 2; 3 links 4 (disabled), 4 links 5.
    std::vector<NodeData> nodes = Graph(6, {{1, 3}, {1, 0}, {0, 2}, {3, 4}, {4, 5}}, {{1, 2}, {2, 1}});
    nodes[4].Disabled = true;
    // The walk starts at node 1, the first owned node in the list, although node 2 holds player 1.
    // It takes neighbours in link order, 3 then 0, then finds 2 through 0. Node 5 is absent
    // because only the disabled node 4 leads to it.
    EXPECT_EQ(LevelDataValidator::GetNodesAccessabelByPlayers(nodes),
              (std::vector<std::int32_t>{1, 3, 0, 2}));
    nodes[4].Disabled = false;
    // Node 4 now comes before 2, because 3 was queued ahead of 0 and its neighbours are visited
    // first.
    EXPECT_EQ(LevelDataValidator::GetNodesAccessabelByPlayers(nodes),
              (std::vector<std::int32_t>{1, 3, 0, 4, 2, 5}));
}

TEST(LevelDataValidatorTest, ComputerPlayersAndExtraStartNodesAreCounted) {
    struct Case {
        std::map<int, std::int32_t> players;
        std::size_t extraStarts;
        bool enoughAi;
        bool enoughExtra;
    };
    // Extra starts are measured against the number of owned nodes, not the highest player number:
    // players 1, 6 and 3 need three. With no owners, zero is enough, but there is no computer
    // player.
    const std::vector<Case> cases = {
        {{{0, 1}}, 1, false, true},
        {{{0, 1}, {1, 2}}, 2, true, true},
        {{{0, 1}, {1, 6}, {2, 3}}, 3, true, true},
        {{{0, 1}, {1, 6}, {2, 3}}, 2, true, false},
        {{}, 0, false, true},
    };
    for (const Case& c : cases) {
        const std::vector<NodeData> nodes = Graph(4, {}, c.players);
        const std::vector<AdditionalStartNode> extra(c.extraStarts);
        EXPECT_EQ(LevelDataValidator::HasLevelEnoughAIPlayers(nodes), c.enoughAi) << c.players.size();
        EXPECT_EQ(LevelDataValidator::EnoughAdditionalNodes(nodes, extra), c.enoughExtra) << c.players.size();
    }
}

} // namespace
} // namespace tarvelle
