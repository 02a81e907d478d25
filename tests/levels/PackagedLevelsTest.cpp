/*
 * Checks the level files that ship with the programs, read through the same LevelPersister and
 * Resources path as in use. The first tests cover loading: level 1 in detail, then each file found
 * in the folder under its own number. Later ones check that the numbers 1 to LevelCount are
 * complete, and that the content can be played, from reachable nodes and spacing to bonuses and
 * extra starts. Each test first asserts that the resources root is not empty, as nothing can be
 * loaded without it.
 */
#include "engine/Resources.h"
#include "levels/LevelPersister.h"
#include "levels/LevelRules.h"
#include "match/Constants.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;

// The packaged assets the programs ship with (copied next to the test program by the build).
engine::Resources PackagedResources() {
    // The root is empty when no assets folder was found, which is why the tests assert on Root()
    // before they load anything.
    return engine::Resources(engine::Resources::FindPackagedRoot());
}

TEST(PackagedLevelsTest, FirstLevelLoadsThroughTheResourcesAndKeepsTheRules) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty()) << "no packaged assets folder next to the test program";
    // No data folder is set. Packaged numbers, up to 50, do not need one.
    LevelStorage storage;
    storage.resources = &resources;
    const LevelData level = LevelPersister::LoadLevel(storage, 1);
    EXPECT_EQ(level.Id, 1);
    // Comparing with an empty list instead of asking empty() lets a failure show the violations.
    EXPECT_EQ(LevelRules::Check(level), std::vector<LevelRuleViolation>{});
    EXPECT_EQ(level.CameraPosition, engine::Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(level.CameraSize, 7.5f);
    EXPECT_EQ(level.AiDifficulty, AIDifficulty::Primitive);
    // Player 1 is the human and 0 is neutral, so 2 and up are computer players.
    const auto computerNodes = std::count_if(level.Nodes.begin(), level.Nodes.end(),
                                             [](const NodeData& n) { return n.Player >= 2; });
    EXPECT_GE(computerNodes, 1);
}

// Every packaged level that exists loads under its own number; the loader applies the rules.
TEST(PackagedLevelsTest, EveryPackagedLevelLoadsUnderItsOwnNumber) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty());
    LevelStorage storage;
    storage.resources = &resources;
    // regex_match has to cover the whole name, so something like level_1.json.bak is skipped.
    // Upper and lower case are treated alike.
    const std::regex name(R"(level_([0-9]+)\.json)", std::regex::icase);
    int found = 0;
    for (const auto& entry : fs::directory_iterator(resources.Root() / "levels")) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, match, name)) {
            continue;
        }
        const int id = std::stoi(match[1].str());
        SCOPED_TRACE(file);
        // Checked before loading, because a number above 50 would be looked for in the data
        // folder, and this storage has none.
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 50);
        EXPECT_EQ(LevelPersister::LoadLevel(storage, id).Id, id);
        ++found;
    }
    // Without this, a folder with no matching file would pass, as the loop body would never get to
    // a load.
    EXPECT_GE(found, 1);
}

// The numbers of the packaged level files, read from the folder.
std::set<int> PackagedLevelNumbers(const engine::Resources& resources) {
    const std::regex name(R"(level_([0-9]+)\.json)", std::regex::icase);
    // A set holds each number once, so level_1.json and level_01.json would count as the same
    // level.
    std::set<int> numbers;
    for (const auto& entry : fs::directory_iterator(resources.Root() / "levels")) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, match, name)) {
            numbers.insert(std::stoi(match[1].str()));
        }
    }
    return numbers;
}

// Loads every packaged level 1 to LevelCount, in order.
std::vector<LevelData> AllPackagedLevels(const engine::Resources& resources) {
    LevelStorage storage;
    storage.resources = &resources;
    std::vector<LevelData> levels;
    // A missing or broken file makes LoadLevel throw, which ends the calling test at the first bad
    // level.
    for (std::int32_t id = 1; id <= Constants::LevelCount; ++id) {
        levels.push_back(LevelPersister::LoadLevel(storage, id));
    }
    return levels;
}

std::string FileName(const LevelData& level) {
    return "level_" + std::to_string(level.Id) + ".json";
}

// Returns the first node with this id, or nullptr if there is none. The pointer leads into
// level.Nodes, so it is good only while the level lives and its node list stays unchanged.
const NodeData* FindNode(const LevelData& level, std::int32_t id) {
    const auto it =
        std::find_if(level.Nodes.begin(), level.Nodes.end(), [id](const NodeData& n) { return n.Id == id; });
    return it == level.Nodes.end() ? nullptr : &*it;
}

// Ids of the enabled nodes that cannot be reached over links from any human start node.
std::vector<std::int32_t> UnreachableFromHumanStart(const LevelData& level) {
    // Ids go into seen when they are put on the open list, not when they are taken off, so no node
    // is queued twice.
    std::set<std::int32_t> seen;
    std::vector<std::int32_t> open;
    for (const NodeData& n : level.Nodes) {
        // All human starts go in together, so a level made of separate parts is fine if each part
        // holds one. With no human start, every enabled node comes back as unreachable.
        if (!n.Disabled && n.Player == HumanPlayerNumber) {
            seen.insert(n.Id);
            open.push_back(n.Id);
        }
    }
    while (!open.empty()) {
        // Never null: an id enters the open list only after its node was found in this level.
        const NodeData* node = FindNode(level, open.back());
        open.pop_back();
        for (const std::int32_t next : node->Neighbours) {
            const NodeData* neighbour = FindNode(level, next);
            // The insert comes last, so missing or disabled nodes are not marked as seen. Its
            // result is false for a known id, which ends cycles: from node 0 of a triangle, 1 and
            // 2 are added, and their links back add nothing.
            if (neighbour != nullptr && !neighbour->Disabled && seen.insert(next).second) {
                open.push_back(next);
            }
        }
    }
    std::vector<std::int32_t> unreachable;
    for (const NodeData& n : level.Nodes) {
        if (!n.Disabled && seen.count(n.Id) == 0) {
            unreachable.push_back(n.Id);
        }
    }
    return unreachable;
}

TEST(PackagedLevelsTest, ExactlyTheLevelsOneToLevelCountArePackaged) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty());
    std::set<int> expected;
    for (int id = 1; id <= Constants::LevelCount; ++id) {
        expected.insert(id);
    }
    // Comparing the two sets catches both a gap in the numbers and a file beyond LevelCount.
    EXPECT_EQ(PackagedLevelNumbers(resources), expected);
}

// What makes a packaged level playable and fair beyond the loader's rules: every node can be
// reached, nodes do not overlap on screen, somebody to fight, and the features arrive in order.
TEST(PackagedLevelsTest, EveryPackagedLevelIsPlayableContent) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty());
    constexpr float MinNodeDistance = 2.0f;
    constexpr std::int32_t FirstBonusLevel = 15;
    constexpr std::int32_t FirstDualStartLevel = 30;
    for (const LevelData& level : AllPackagedLevels(resources)) {
        SCOPED_TRACE(FileName(level));
        EXPECT_EQ(UnreachableFromHumanStart(level), std::vector<std::int32_t>{});

        for (std::size_t a = 0; a < level.Nodes.size(); ++a) {
            // Starting at a + 1 visits each pair once and never measures a node against itself,
            // which would give distance 0.
            for (std::size_t b = a + 1; b < level.Nodes.size(); ++b) {
                // The distance is taken between node centres. Nodes at (-3, 0) and (0, 2.5) are
                // about 3.9 apart and pass.
                const engine::Vector2 d = level.Nodes[a].Position - level.Nodes[b].Position;
                EXPECT_GE(std::hypot(d.x, d.y), MinNodeDistance)
                    << "nodes " << level.Nodes[a].Id << " and " << level.Nodes[b].Id << " overlap";
            }
        }

        // Counts the enabled nodes whose player fulfils the given condition; disabled nodes are
        // left out.
        const auto starts = [&level](auto pred) {
            return std::count_if(level.Nodes.begin(), level.Nodes.end(),
                                 [&pred](const NodeData& n) { return !n.Disabled && pred(n.Player); });
        };
        EXPECT_GE(starts([](std::int32_t p) { return p == HumanPlayerNumber; }), 1) << "no human start";
        EXPECT_GE(starts([](std::int32_t p) { return p > HumanPlayerNumber && p <= HighestPlayerNumber; }), 1)
            << "no computer start";
        // Stricter than the loader's rules, which accept a negative player as neutral.
        EXPECT_EQ(starts([](std::int32_t p) { return p < NoPlayerNumber || p > HighestPlayerNumber; }), 0)
            << "a start for a player the match does not have";

        if (level.Id < FirstBonusLevel) {
            for (const NodeData& n : level.Nodes) {
                EXPECT_EQ(n.Bonus, NodeBonusType::None)
                    << "node " << n.Id << " has a bonus before bonus nodes unlock";
            }
        }

        if (level.Id >= FirstDualStartLevel) {
            // The dual start mode is offered only when there is one extra start per start node.
            std::map<std::int32_t, int> startsPerPlayer;
            // Counts start nodes per player. Starts for players 1, 2 and 2 give one for player 1
            // and two for player 2, so three extra starts have to follow.
            for (const NodeData& n : level.Nodes) {
                if (n.Player > NoPlayerNumber) {
                    ++startsPerPlayer[n.Player];
                }
            }
            std::map<std::int32_t, int> extraPerPlayer;
            std::set<std::int32_t> extraNodes;
            for (const AdditionalStartNode& extra : level.AdditionalStartNodes) {
                const NodeData* node = FindNode(level, extra.NodeId);
                // An ASSERT, because the lines below read through the pointer. It ends the whole
                // test, so later levels are not looked at.
                ASSERT_NE(node, nullptr) << "extra start node " << extra.NodeId << " does not exist";
                EXPECT_EQ(node->Player, NoPlayerNumber)
                    << "extra start node " << extra.NodeId << " is already owned";
                EXPECT_FALSE(node->Disabled) << "extra start node " << extra.NodeId << " is disabled";
                EXPECT_TRUE(startsPerPlayer.count(extra.Player) == 1)
                    << "extra start node " << extra.NodeId << " is for player " << extra.Player
                    << ", who has no start";
                // The level rules let a node appear twice among the extra starts, so the repeat is
                // caught here.
                EXPECT_TRUE(extraNodes.insert(extra.NodeId).second)
                    << "node " << extra.NodeId << " listed twice";
                ++extraPerPlayer[extra.Player];
            }
            // Equal maps mean the same players with the same counts. A player with a start but no
            // extra one fails here, as the key is missing on one side.
            EXPECT_EQ(extraPerPlayer, startsPerPlayer)
                << "extra starts per player differ from start nodes per player";
        }
    }
}

// Levels whose tutorial or bonus explanation relies on what the level holds.
TEST(PackagedLevelsTest, GuidedLevelsHoldWhatTheirGuidanceShows) {
    const engine::Resources resources = PackagedResources();
    ASSERT_FALSE(resources.Root().empty());
    LevelStorage storage;
    storage.resources = &resources;
    // Ties a level to the content its guidance needs. Each row sets a player or a bonus, and the
    // unset one is skipped below.
    struct Case {
        std::int32_t level;
        std::int32_t player; // a node must start with this player, unless 0
        NodeBonusType bonus; // a node must carry this bonus, unless None
        const char* why;
    };
    const Case cases[] = {
        {2, 3, NodeBonusType::None, "the tutorial holds back the computer player with ID 2"},
        {3, 3, NodeBonusType::None, "the tutorial holds back the computer player with ID 2"},
        {15, 0, NodeBonusType::Production, "the production explanation is shown"},
        {20, 0, NodeBonusType::Shields, "the shields explanation is shown"},
        {25, 0, NodeBonusType::Speed, "the speed explanation is shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level_" + std::to_string(c.level) + ".json: " + c.why);
        const LevelData level = LevelPersister::LoadLevel(storage, c.level);
        // One enabled node is enough. A match on a disabled node does not count, and the same goes
        // for the bonus check.
        if (c.player != NoPlayerNumber) {
            EXPECT_TRUE(std::any_of(level.Nodes.begin(), level.Nodes.end(),
                                    [&c](const NodeData& n) { return !n.Disabled && n.Player == c.player; }));
        }
        if (c.bonus != NodeBonusType::None) {
            EXPECT_TRUE(std::any_of(level.Nodes.begin(), level.Nodes.end(),
                                    [&c](const NodeData& n) { return !n.Disabled && n.Bonus == c.bonus; }));
        }
    }
}

} // namespace
} // namespace tarvelle
