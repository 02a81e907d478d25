/*
 * Checks level generation from two sides: properties that must hold for a large shared batch of
 * seeded levels, and the effect of single LevelGenerator stages on small hand-made graphs. The
 * batch is built once, on the first call to Levels, and its tests read it without changing it. The
 * stage tests mostly build a node list with Graph, run one step such as SetPlayers or
 * SetDisabledNodes, and compare the nodes afterwards. Results that depend on chance are pinned by
 * seeding the engine right before the call, or by repeating the call until the full range of
 * outcomes should have shown up.
 */
#include "engine/Log.h"
#include "levels/LevelRules.h"
#include "levels/generation/GenerationFixture.h"
#include "levels/generation/LevelDataValidator.h"
#include "levels/generation/LevelGenerator.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tarvelle {
namespace {

using testing::GenerationFixture;
using testing::Graph;
using testing::Links;
using testing::PathLength;
using testing::StartNodes;

// Lists each unordered pair of 0..count-1 once, smaller index first, so a graph built from it gets
// no link twice. Complete(10) gives 9 + 8 + ... + 1 = 45 links; a count of 0 or 1 gives an empty
// list.
std::vector<std::pair<int, int>> Complete(int count) {
    std::vector<std::pair<int, int>> links;
    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            links.emplace_back(a, b);
        }
    }
    return links;
}

// Many seeded levels of every size and layout on both screens, for the properties that hold for
// every generated level.
class GeneratedLevelsTest : public ::testing::Test {
protected:
    // Keeps the request beside the result, since a level may hold fewer players than were asked
    // for. The name is the label that failures print, so the case can be found again.
    struct Generated {
        LevelData level;
        LevelSize size;
        LevelLayout layout;
        std::int32_t players;
        std::string name;
    };

    // Builds the batch on the first call and hands out the same vector afterwards. It holds 2
    // screens * 3 sizes * 2 layouts * 5 player counts * 12 seeds = 720 levels, which the
    // thresholds in the tests are measured against.
    static const std::vector<Generated>& Levels() {
        static const std::vector<Generated> levels = [] {
            std::vector<Generated> all;
            for (const testing::ScreenShape screen : {testing::Landscape, testing::Portrait}) {
                GenerationFixture fixture(screen);
                for (const LevelSize size : {LevelSize::Small, LevelSize::Medium, LevelSize::Big}) {
                    for (const LevelLayout layout : {LevelLayout::Grid, LevelLayout::Free}) {
                        for (std::int32_t players = 2; players <= 6; ++players) {
                            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                                // Seeding before each level makes it independent of the draws used
                                // by earlier levels of the same fixture, so one failing case can
                                // be repeated alone. Player counts stay below 7919, so each pair
                                // of seed and player count gives its own number: seed 1 with 2
                                // players is 7921, seed 2 with 2 players is 15840.
                                fixture.Seed(seed * 7919 + static_cast<std::uint64_t>(players));
                                Generated g{fixture.Generate(size, layout, players), size, layout, players,
                                            ""};
                                g.name = std::string(screen.name) + " size " +
                                         std::to_string(static_cast<int>(size)) + " layout " +
                                         std::to_string(static_cast<int>(layout)) + " players " +
                                         std::to_string(players) + " seed " + std::to_string(seed);
                                all.push_back(std::move(g));
                            }
                        }
                    }
                }
            }
            return all;
        }();
        return levels;
    }
};

TEST_F(GeneratedLevelsTest, EveryLevelKeepsTheLevelRules) {
    for (const Generated& g : Levels()) {
        const std::vector<LevelRuleViolation> violations = LevelRules::Check(g.level);
        EXPECT_TRUE(violations.empty())
            << g.name << ": " << (violations.empty() ? "" : violations[0].ToString());
    }
}

TEST_F(GeneratedLevelsTest, StartNodesAreNeverNeighboursAndComputersHaveDistinctNumbers) {
    for (const Generated& g : Levels()) {
        SCOPED_TRACE(g.name);
        const std::vector<std::int32_t> starts = StartNodes(g.level);
        // A multiset keeps repeats, so the count checks below can tell a number used twice from
        // one used once; a set would hide the difference.
        std::multiset<std::int32_t> numbers;
        for (const std::int32_t a : starts) {
            const NodeData& node = g.level.Nodes[static_cast<std::size_t>(a)];
            EXPECT_FALSE(node.Disabled);
            numbers.insert(node.Player);
            // The inner loop does not skip a itself, so it also checks that no start node is
            // linked to itself.
            for (const std::int32_t b : starts) {
                EXPECT_FALSE(Links(node, b)) << a << " and " << b;
            }
        }
        EXPECT_EQ(numbers.count(HumanPlayerNumber), 1u);
        // Fewer starts than requested are allowed: SetPlayers stops placing computers once the
        // nodes left are all next to a start.
        EXPECT_LE(starts.size(), static_cast<std::size_t>(g.players));
        for (const std::int32_t number : numbers) {
            EXPECT_EQ(numbers.count(number), 1u) << number;
            EXPECT_GE(number, 1);
            EXPECT_LE(number, HighestPlayerNumber);
        }
    }
}

// Follows the links from the human's start to each enabled node, its own included; a negative path
// length is the failing result. The assertion stops the test when no human is found, because the
// iterator is dereferenced right after it.
TEST_F(GeneratedLevelsTest, EveryEnabledNodeIsReachableFromTheHuman) {
    for (const Generated& g : Levels()) {
        const std::vector<std::int32_t> starts = StartNodes(g.level);
        const auto human = std::find_if(starts.begin(), starts.end(), [&](std::int32_t id) {
            return g.level.Nodes[static_cast<std::size_t>(id)].Player == HumanPlayerNumber;
        });
        ASSERT_NE(human, starts.end()) << g.name;
        for (const NodeData& node : g.level.Nodes) {
            if (!node.Disabled) {
                EXPECT_GE(PathLength(g.level, *human, node.Id), 0) << g.name << " node " << node.Id;
            }
        }
    }
}

// Adds up, for each start, the path lengths to the other starts and requires that no sum beats the
// human's; a tie passes. With three starts whose mutual distances are 3, 3 and 6 links the sums
// are 6, 9 and 9, so the human must hold one of the two with 9.
TEST_F(GeneratedLevelsTest, TheHumanStartsFarthestFromTheOthersAlongTheLinks) {
    int checked = 0;
    for (const Generated& g : Levels()) {
        const std::vector<std::int32_t> starts = StartNodes(g.level);
        // With two starts both sums are the same path counted from either end, so there is nothing
        // to compare. The 144 levels generated for two players all drop out here.
        if (starts.size() < 3) {
            continue;
        }
        std::map<std::int32_t, int> sums; // by player number
        for (const std::int32_t a : starts) {
            for (const std::int32_t b : starts) {
                if (a != b) {
                    sums[g.level.Nodes[static_cast<std::size_t>(a)].Player] += PathLength(g.level, a, b);
                }
            }
        }
        for (const auto& [player, sum] : sums) {
            EXPECT_GE(sums[HumanPlayerNumber], sum) << g.name << " player " << player;
        }
        ++checked;
    }
    // Keeps the test from passing without having compared anything: at most 576 of the 720 levels
    // can be counted, and more than 100 must be.
    EXPECT_GT(checked, 100);
}

TEST_F(GeneratedLevelsTest, ShieldsExtraStartsAndBonusesGoWhereTheyMay) {
    std::set<NodeBonusType> bonusesSeen;
    int levelsWithExtraStarts = 0;
    for (const Generated& g : Levels()) {
        SCOPED_TRACE(g.name);
        const LevelData& level = g.level;
        const std::vector<std::int32_t> starts = StartNodes(level);
        std::set<std::int32_t> extra;
        for (std::size_t i = 0; i < level.AdditionalStartNodes.size(); ++i) {
            const AdditionalStartNode& entry = level.AdditionalStartNodes[i];
            // at() throws on an id outside the node list, so a bad entry fails the test instead of
            // reading past the end.
            const NodeData& node = level.Nodes.at(static_cast<std::size_t>(entry.NodeId));
            EXPECT_FALSE(node.Disabled);
            EXPECT_EQ(node.Player, NoPlayerNumber);
            EXPECT_EQ(node.Bonus, NodeBonusType::None);
            EXPECT_TRUE(extra.insert(entry.NodeId).second) << "twice: " << entry.NodeId;
            // The i-th entry belongs to the i-th start node in list order.
            ASSERT_LT(i, starts.size());
            EXPECT_EQ(entry.Player, level.Nodes[static_cast<std::size_t>(starts[i])].Player);
        }
        // Levels short of extra starts are allowed, since GenerateAdditionalNodes returns fewer
        // entries when free nodes run out. This counts the levels that have enough.
        if (LevelDataValidator::EnoughAdditionalNodes(level.Nodes, level.AdditionalStartNodes)) {
            ++levelsWithExtraStarts;
        }
        for (const NodeData& node : level.Nodes) {
            const bool nextToStart =
                std::any_of(starts.begin(), starts.end(), [&](std::int32_t s) { return Links(node, s); });
            // Starts and the nodes linked to them must carry no bonus. Neighbours of an extra
            // start are not tested here, because they may have one.
            if (node.Player > NoPlayerNumber || nextToStart) {
                EXPECT_EQ(node.Bonus, NodeBonusType::None) << "node " << node.Id;
            }
            bonusesSeen.insert(node.Bonus);
            if (node.Disabled) {
                EXPECT_EQ(node.StartUnitsCount, 0) << "node " << node.Id;
            } else {
                EXPECT_GE(node.StartUnitsCount, 1) << "node " << node.Id;
                EXPECT_LE(node.StartUnitsCount, 5) << "node " << node.Id;
            }
        }
    }
    // The four values include None, which the start nodes carry, so the three other kinds must
    // each turn up somewhere in the batch.
    EXPECT_EQ(bonusesSeen.size(), 4u);
    // Multiplied before dividing, because 9 / 10 in integers is 0. For 720 levels the limit is
    // 648, so at least 649 need enough extra starts.
    EXPECT_GT(levelsWithExtraStarts, static_cast<int>(Levels().size()) * 9 / 10);
}

TEST_F(GeneratedLevelsTest, OneSeedGivesOneLevel) {
    GenerationFixture a(testing::Portrait, 99);
    GenerationFixture b(testing::Portrait, 99);
    EXPECT_EQ(a.Generate(LevelSize::Big, LevelLayout::Free, 5),
              b.Generate(LevelSize::Big, LevelLayout::Free, 5));
    // Both fixtures have used up the same draws by now, so the player count, 5 against 4, is the
    // one difference between the two calls.
    EXPECT_NE(a.Generate(LevelSize::Big, LevelLayout::Free, 5),
              b.Generate(LevelSize::Big, LevelLayout::Free, 4));
}

// ----- the stages on node lists of their own

TEST(LevelGeneratorStagesTest, AHumanLinkedToEveryNodeLeavesNoRoomForComputers) {
    // On the Small grid node 2 is linked to all six other nodes.
    GenerationFixture fixture;
    LevelGeneratorParams params;
    params.LevelLayout = LevelLayout::Grid;
    std::vector<NodeData> nodes = LevelGenerator::CreateNodes(LevelSize::Small, LevelLayout::Grid);
    LevelGenerator::SetGridNodesPositions(nodes, LevelSize::Small);
    fixture.Generator().SetNeighbours(nodes, params);
    ASSERT_EQ(nodes[2].Neighbours.size(), 6u);
    // Find a seed whose first draw puts the human on node 2.
    std::uint64_t seed = 1;
    for (;; ++seed) {
        fixture.Seed(seed);
        // Range(0, 7) repeats the draw that SetPlayers makes first for a list of seven nodes, so
        // it foretells where the human lands.
        if (fixture.Engine().GetRandom().Range(0, 7) == 2) {
            break;
        }
    }
    // The probe used up the first draw, so the seed is set again; otherwise SetPlayers would begin
    // with the second one.
    fixture.Seed(seed);
    fixture.Generator().SetPlayers(nodes, 3);
    EXPECT_EQ(nodes[2].Player, HumanPlayerNumber);
    // StartNodes takes a whole level, so the node list is wrapped in one; the initialiser is
    // positional and depends on the member order of LevelData. Three players were asked for, but
    // the human's is the one start that fits.
    EXPECT_EQ(StartNodes(LevelData{0, nodes, {}, 0.0f, {}, {}}).size(), 1u);
}

// Each computer goes to the node whose straight-line distances to the starts placed so far add up
// to the most, leaving out nodes next to a start. The human is put on node 3 by trying seeds and
// then seeding again, so that SetPlayers repeats the draw.
TEST(LevelGeneratorStagesTest, ComputersStartFarthestInStraightLineFromEarlierStarts) {
    // A row 0..6, 3 apart, each linked to its neighbours; the human on node 3.
    std::vector<NodeData> nodes = Graph(7, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
    GenerationFixture fixture;
    for (std::uint64_t seed = 1;; ++seed) {
        fixture.Seed(seed);
        if (fixture.Engine().GetRandom().Range(0, 7) == 3) {
            fixture.Seed(seed);
            break;
        }
    }
    fixture.Generator().SetPlayers(nodes, 4);
    // The ends tie at 9 from node 3 and the earlier one goes first; then node 6 (9 + 18 = 27)
    // beats node 5 (6 + 15); then every node left is next to a start.
    EXPECT_EQ(nodes[3].Player, 1);
    EXPECT_EQ(nodes[0].Player, 2);
    EXPECT_EQ(nodes[6].Player, 3);
    // Unowned nodes carry 0 and player numbers are positive, so a sum of 0 shows that all four
    // nodes are free and that the fourth player asked for was not placed.
    EXPECT_EQ(nodes[1].Player + nodes[2].Player + nodes[4].Player + nodes[5].Player, 0);
}

// The share of eight neutrals runs from 1.6 to 2.32 and is cut to 1 or 2. On a Grid layout that
// leaves 9 or 8 enabled nodes; on a Free layout 8 would be even, so 9 is the one result allowed.
TEST(LevelGeneratorStagesTest, FreeLevelsKeepAnOddNumberOfEnabledNodes) {
    // Ten nodes all linked to each other: no neutral node can be cut off, so only the validator's
    // walk and the odd-count rule decide. Eight neutral nodes give one or two to disable.
    std::set<std::size_t> enabledCounts[2];
    for (const LevelLayout layout : {LevelLayout::Grid, LevelLayout::Free}) {
        GenerationFixture fixture;
        LevelGeneratorParams params;
        params.LevelLayout = layout;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            fixture.Seed(seed);
            std::vector<NodeData> nodes = Graph(10, Complete(10), {{0, 1}, {5, 2}});
            fixture.Generator().SetDisabledNodes(nodes, params);
            const auto enabled = static_cast<std::size_t>(
                std::count_if(nodes.begin(), nodes.end(), [](const NodeData& n) { return !n.Disabled; }));
            EXPECT_FALSE(nodes[0].Disabled || nodes[5].Disabled);
            // The layout's numeric value is the index, so this relies on Grid and Free having the
            // values 0 and 1.
            enabledCounts[static_cast<int>(layout)].insert(enabled);
        }
    }
    EXPECT_EQ(enabledCounts[static_cast<int>(LevelLayout::Grid)], (std::set<std::size_t>{8, 9}));
    EXPECT_EQ(enabledCounts[static_cast<int>(LevelLayout::Free)], (std::set<std::size_t>{9}));
}

// Removing node 1 or node 2 leaves one path between the players and removing both would leave
// none, so a candidate that cuts them apart has to be passed over. Removing node 2 or 3 strands
// the loose nodes added below, and these must be disabled as well, beyond the share that was
// drawn.
TEST(LevelGeneratorStagesTest, DisablingNeverCutsPlayersApartAndDropsUnreachableNeutrals) {
    // Human 0 and computer 4 joined by two paths, 0-1-4 and 0-2-4; node 3 hangs off node 2 only.
    GenerationFixture fixture;
    LevelGeneratorParams params;
    params.LevelLayout = LevelLayout::Grid;
    std::set<std::vector<bool>> outcomes;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        fixture.Seed(seed);
        std::vector<NodeData> nodes = Graph(5, {{0, 1}, {1, 4}, {0, 2}, {2, 4}, {2, 3}}, {{0, 1}, {4, 2}});
        // Three neutrals at 20-29 % give nothing to disable; widen the list with loose neutrals.
        for (int i = 0; i < 6; ++i) {
            // Six more nodes make nine neutrals, whose share of 1.8 to 2.61 gives 1 or 2 to
            // disable. The id is taken from the size before the node is appended, so it equals the
            // node's index, and the link is written on both ends.
            NodeData loose;
            loose.Id = static_cast<std::int32_t>(nodes.size());
            loose.Neighbours = {3};
            nodes[3].Neighbours.push_back(loose.Id);
            nodes.push_back(loose);
        }
        fixture.Generator().SetDisabledNodes(nodes, params);
        EXPECT_FALSE(nodes[1].Disabled && nodes[2].Disabled) << "seed " << seed;
        EXPECT_GE(PathLength(LevelData{0, nodes, {}, 0.0f, {}, {}}, 0, 4), 0);
        if (nodes[2].Disabled || nodes[3].Disabled) {
            // Everything hanging off the cut is gone too.
            for (std::size_t i = 5; i < nodes.size(); ++i) {
                EXPECT_TRUE(nodes[i].Disabled) << "seed " << seed << " node " << i;
            }
        }
        // The flags of all eleven nodes together identify one outcome, so the set counts distinct
        // results over the 80 seeds.
        std::vector<bool> flags;
        for (const NodeData& n : nodes) {
            flags.push_back(n.Disabled);
        }
        outcomes.insert(flags);
    }
    EXPECT_GT(outcomes.size(), 2u) << "the random order of candidates should vary the outcome";
}

// The share is cut down to a whole number: 20 % of 25 is 5, and 29 % is 7.25, which gives 7. With
// 300 draws it is all but certain that 5, 6 and 7 each turn up, as the equality needs.
TEST(LevelGeneratorStagesTest, DisabledCountIsTwentyToTwentyNinePercent) {
    GenerationFixture fixture;
    std::set<std::int32_t> counts;
    for (int i = 0; i < 300; ++i) {
        counts.insert(fixture.Generator().GetDisabledNodesCount(25));
    }
    EXPECT_EQ(counts, (std::set<std::int32_t>{5, 6, 7}));
    EXPECT_EQ(fixture.Generator().GetDisabledNodesCount(3), 0) << "29 % of 3 is below one node";
}

// The human's number is exchanged with that of the start with the largest sum of path lengths. The
// nodes themselves stay where they are, and the third player keeps its number.
TEST(LevelGeneratorStagesTest, TheHumanSwapsToTheStartFarthestFromTheOthers) {
    // 5 - 0 - 6 - 1 - 7 - 2 - 8: computers 2 and 3 at the ends, the human in the middle.
    const std::vector<std::pair<int, int>> chain{{5, 0}, {0, 6}, {6, 1}, {1, 7}, {7, 2}, {2, 8}};
    std::vector<NodeData> nodes = Graph(9, chain, {{5, 2}, {1, 1}, {8, 3}});
    LevelGenerator::SetPlayerPositionToBestPossible(nodes);
    // Sums: human 3 + 3 = 6, player 2: 3 + 6 = 9, player 3: 6 + 3 = 9; the lower number wins.
    EXPECT_EQ(nodes[5].Player, HumanPlayerNumber);
    EXPECT_EQ(nodes[1].Player, 2);
    EXPECT_EQ(nodes[8].Player, 3);

    // Two players: nothing to gain.
    std::vector<NodeData> two = Graph(9, chain, {{5, 2}, {1, 1}});
    // Both sums are the same three links, so the human stays on node 1.
    LevelGenerator::SetPlayerPositionToBestPossible(two);
    EXPECT_EQ(two[1].Player, HumanPlayerNumber);
    // A human already at an end stays.
    std::vector<NodeData> end = Graph(9, chain, {{5, 1}, {1, 2}, {8, 3}});
    // The human's sum is 3 + 6 = 9, and player 3 at the other end has 9 too: a tie does not move
    // the human.
    LevelGenerator::SetPlayerPositionToBestPossible(end);
    EXPECT_EQ(end[5].Player, HumanPlayerNumber);
}

// Two routes lead from node 0 to node 3: 0-4-3 with two links and 0-1-2-3 with three. Disabling
// node 4 leaves the longer one; disabling node 1 as well leaves none, which is reported as
// UnreachableDistance.
TEST(LevelGeneratorStagesTest, PathDistanceCountsLinksOverEnabledNodesOnly) {
    std::vector<NodeData> nodes = Graph(5, {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {4, 3}});
    EXPECT_EQ(LevelGenerator::GetDistanceBetweenPlayers(nodes, nodes[0], nodes[3]), 2);
    nodes[4].Disabled = true;
    EXPECT_EQ(LevelGenerator::GetDistanceBetweenPlayers(nodes, nodes[0], nodes[3]), 3);
    nodes[1].Disabled = true;
    EXPECT_EQ(LevelGenerator::GetDistanceBetweenPlayers(nodes, nodes[0], nodes[3]),
              LevelGenerator::UnreachableDistance);
}

// Computers get distinct numbers drawn from 2 to 6 while the human keeps 1, so a match of three is
// not bound to the numbers 2 and 3.
TEST(LevelGeneratorStagesTest, ComputerNumbersAreShuffledBelowSixPlayers) {
    GenerationFixture fixture;
    std::set<std::vector<std::int32_t>> seen;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        fixture.Seed(seed);
        std::vector<NodeData> nodes = Graph(6, {}, {{0, 1}, {2, 2}, {4, 3}});
        fixture.Generator().ShuffleAIPlayers(nodes, 3);
        EXPECT_EQ(nodes[0].Player, HumanPlayerNumber);
        EXPECT_NE(nodes[2].Player, nodes[4].Player);
        for (const std::int32_t p : {nodes[2].Player, nodes[4].Player}) {
            EXPECT_GE(p, 2);
            EXPECT_LE(p, 6);
        }
        seen.insert({nodes[2].Player, nodes[4].Player});
    }
    // Two distinct numbers out of five make 5 * 4 = 20 ordered pairs, and more than half of them
    // must occur within 40 seeds.
    EXPECT_GT(seen.size(), 10u) << "pairs of numbers from 2 to 6 should vary";

    // With six players the numbers 2 to 6 are all in use, and the call leaves each node with the
    // number it had.
    std::vector<NodeData> six = Graph(6, {}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
    fixture.Generator().ShuffleAIPlayers(six, 6);
    for (std::size_t i = 0; i < six.size(); ++i) {
        EXPECT_EQ(six[i].Player, static_cast<std::int32_t>(i) + 1);
    }
}

// Gives each start node, in list order, one node that is enabled, unowned and not yet given out.
// Node 0 is disabled and nodes 1 and 4 are starts, so 2, 3 and 5 remain. The owners come out as 3,
// then 1, following the nodes and not the player numbers.
TEST(LevelGeneratorStagesTest, ExtraStartNodesArePickedFromFreeEnabledNodesOrLogged) {
    GenerationFixture fixture;
    std::vector<NodeData> nodes = Graph(6, {}, {{1, 3}, {4, 1}});
    nodes[0].Disabled = true;
    std::set<std::int32_t> chosen;
    for (int i = 0; i < 50; ++i) {
        const std::vector<AdditionalStartNode> extra = fixture.Generator().GenerateAdditionalNodes(nodes);
        ASSERT_EQ(extra.size(), 2u);
        EXPECT_EQ(extra[0].Player, 3); // the first start node in list order is node 1
        EXPECT_EQ(extra[1].Player, 1);
        EXPECT_NE(extra[0].NodeId, extra[1].NodeId);
        for (const AdditionalStartNode& e : extra) {
            EXPECT_TRUE(e.NodeId == 2 || e.NodeId == 3 || e.NodeId == 5) << e.NodeId;
            chosen.insert(e.NodeId);
        }
    }
    EXPECT_EQ(chosen.size(), 3u);

    // Two starts and one free node: the second start gets nothing.
    std::vector<NodeData> crowded = Graph(3, {}, {{0, 1}, {1, 2}});
    // Has to exist before the call, so that the message logged during it can be found.
    const engine::ScopedLogCapture log;
    const std::vector<AdditionalStartNode> extra = fixture.Generator().GenerateAdditionalNodes(crowded);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0].NodeId, 2);
    EXPECT_EQ(extra[0].Player, 1);
    EXPECT_TRUE(log.Contains("pruuuuseeeeeer"));
}

// The neighbour that the human's node lists first gets 1 to 3 start units and the others 1 to 5,
// so the order of the links passed to Graph decides that node 1 is the weak one.
TEST(LevelGeneratorStagesTest, OnlyTheFirstNeighbourOfTheHumanGetsWeakerShields) {
    // The human on node 0 with neighbours 1, 2 and 3; node 4 disabled.
    GenerationFixture fixture;
    std::set<std::int32_t> first, later;
    for (int i = 0; i < 200; ++i) {
        std::vector<NodeData> nodes = Graph(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {{0, 1}});
        nodes[4].Disabled = true;
        fixture.Generator().SetUnitCounts(nodes);
        first.insert(nodes[1].StartUnitsCount);
        later.insert(nodes[2].StartUnitsCount);
        later.insert(nodes[3].StartUnitsCount);
        EXPECT_EQ(nodes[4].StartUnitsCount, 0);
        EXPECT_GE(nodes[0].StartUnitsCount, 1);
    }
    // Equality checks the bounds and also that each value between them occurs; 200 rounds make a
    // missing value extremely unlikely.
    EXPECT_EQ(first, (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(later, (std::set<std::int32_t>{1, 2, 3, 4, 5}));
}

// Node 3 is linked to node 2 alone and so ends up with no neighbours. The list 1, 3, 0 expected
// for node 2 is the order in which the links naming it were given to Graph.
TEST(LevelGeneratorStagesTest, LinksToDisabledNodesAreRemovedOnBothSides) {
    std::vector<NodeData> nodes = Graph(4, {{0, 1}, {1, 2}, {2, 3}, {0, 2}});
    nodes[2].Disabled = true;
    LevelGenerator::ClearDisabledNodeEdges(nodes);
    EXPECT_EQ(nodes[0].Neighbours, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(nodes[1].Neighbours, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(nodes[3].Neighbours.empty());
    // The disabled node still names its enabled neighbours; they play no part.
    EXPECT_EQ(nodes[2].Neighbours, (std::vector<std::int32_t>{1, 3, 0}));
}

// Node 4 is next to extra start 3 and still eligible, so the bar on neighbours comes from real
// starts such as node 0, whose neighbour 1 must stay without a bonus.
TEST(LevelGeneratorStagesTest, BonusesSkipStartsExtraStartsAndTheirNeighbours) {
    GenerationFixture fixture;
    std::set<NodeBonusType> onFree;
    for (int i = 0; i < 100; ++i) {
        // Start 0 - 1 - 2 - 3 - 4, node 3 is an extra start, node 4 disabled but eligible.
        std::vector<NodeData> nodes = Graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, {{0, 1}});
        nodes[4].Disabled = true;
        AdditionalStartNode extra;
        extra.NodeId = 3;
        extra.Player = 1;
        fixture.Generator().SetBonusNodes(nodes, {extra});
        EXPECT_EQ(nodes[0].Bonus, NodeBonusType::None);
        EXPECT_EQ(nodes[1].Bonus, NodeBonusType::None);
        EXPECT_EQ(nodes[3].Bonus, NodeBonusType::None);
        onFree.insert(nodes[2].Bonus);
        onFree.insert(nodes[4].Bonus);
    }
    EXPECT_EQ(onFree.size(), 4u);
    // NumberOfTypes is an enum entry that must not be drawn as a bonus, so the four values counted
    // above are four real ones.
    EXPECT_EQ(onFree.count(NodeBonusType::NumberOfTypes), 0u);
}

} // namespace
} // namespace tarvelle
