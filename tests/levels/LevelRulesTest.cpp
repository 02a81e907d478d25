/*
 * Checks the level rules by taking a valid triangle level, breaking it in one way or several, and
 * comparing the complete list of violations that LevelRules::Check returns. The cases sit in a
 * table, and each becomes a test of its own. Two further tests cover the wording: how a violation
 * names its node, and how LevelJson::ParseAndCheck joins file name and violations into one
 * message.
 */
#include "levels/LevelRules.h"

#include "LevelTestData.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::MakeNode;
using testing::MakeTriangleLevel;

// One row of the table. The expected list is compared as a whole, so an extra violation or a
// different order fails just like a missing one.
struct RuleCase {
    const char* name;
    std::function<void(LevelData&)> change; // applied to the valid triangle level
    std::vector<LevelRuleViolation> expected;
};

// Holds no state; everything a test needs comes from its RuleCase.
class LevelRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(LevelRulesTest, ReportsEveryBrokenRule) {
    // Built anew for each case, so no change carries over to the next.
    LevelData level = MakeTriangleLevel();
    GetParam().change(level);
    EXPECT_EQ(LevelRules::Check(level), GetParam().expected);
}

constexpr float Infinity = std::numeric_limits<float>::infinity();
// Every comparison of NaN with a bound is false. A check that only asks whether a value is below
// -1000 or above 1000 would let it through, which is why NaN has cases of its own.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The function at the end turns each case's name into the test name, so names must be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelRulesTest,
    ::testing::Values(
        RuleCase{"ValidLevel", [](LevelData&) {}, {}},
        RuleCase{"NoNode", [](LevelData& l) { l.Nodes.clear(); }, {{std::nullopt, "the level has no node"}}},
        RuleCase{"NoHumanStart",
                 [](LevelData& l) { l.Nodes[0].Player = 0; },
                 {{std::nullopt, "no enabled node starts with the human player (Player 1)"}}},
        RuleCase{"HumanOnlyOnADisabledNode",
                 [](LevelData& l) {
                     // Node 0 is the triangle's only human start, so after this the disabled node
                     // 3 is the only one left with Player 1, and it does not count.
                     l.Nodes[0].Player = 0;
                     l.Nodes.push_back(MakeNode(3, {0, -3}, {}, 1));
                     l.Nodes.back().Disabled = true;
                 },
                 {{std::nullopt, "no enabled node starts with the human player (Player 1)"}}},
        RuleCase{"RepeatedId",
                 [](LevelData& l) {
                     // With the triangle's own node 1, three nodes now share the id, yet the
                     // violation is expected once. The empty neighbour lists of the two copies add
                     // no complaint about one-sided links.
                     l.Nodes.push_back(MakeNode(1, {5, 5}, {}));
                     l.Nodes.push_back(MakeNode(1, {6, 6}, {}));
                 },
                 {{1, "the node id is used by more than one node"}}},
        RuleCase{"OneSidedLink",
                 [](LevelData& l) { l.Nodes[1].Neighbours = {0}; },
                 {{2, "the node lists node 1, but node 1 does not list it"}}},
        RuleCase{"ListsItself",
                 [](LevelData& l) { l.Nodes[1].Neighbours.push_back(1); },
                 {{1, "the node lists its own id as a neighbour"}}},
        RuleCase{"ListsADisabledNode",
                 [](LevelData& l) { l.Nodes[1].Disabled = true; },
                 {{0, "the node lists node 1, which is disabled"},
                  {2, "the node lists node 1, which is disabled"}}},
        RuleCase{"ListsAMissingNode",
                 [](LevelData& l) { l.Nodes[0].Neighbours.push_back(42); },
                 {{0, "the node lists node 42, which is not in the level"}}},
        // Generated levels leave a disabled node's list one-sided; it plays no part.
        RuleCase{"DisabledNodeListIsIgnored",
                 [](LevelData& l) {
                     // On an enabled node this list would break the rules several times: 0 and 2
                     // do not list node 3 back, 3 is the node itself, and 99 does not exist.
                     l.Nodes.push_back(MakeNode(3, {0, -3}, {0, 2, 3, 99}));
                     l.Nodes.back().Disabled = true;
                 },
                 {}},
        RuleCase{"PlayerSixIsTheLast", [](LevelData& l) { l.Nodes[2].Player = 6; }, {}},
        RuleCase{"NegativePlayerIsNeutral", [](LevelData& l) { l.Nodes[1].Player = -4; }, {}},
        RuleCase{"PlayerAboveSix", [](LevelData& l) { l.Nodes[2].Player = 7; }, {{2, "Player 7 is above 6"}}},
        RuleCase{"StartNodePlayerAboveSix",
                 [](LevelData& l) {
                     // The first entry is fine, since Player 2 is within range. Naming node 1
                     // twice is no violation; only Player 9 is.
                     l.AdditionalStartNodes = {{1, 2}, {1, 9}};
                 },
                 {{1, "the extra start node has Player 9, above 6"}}},
        RuleCase{"InfinitePosition",
                 [](LevelData& l) { l.Nodes[1].Position.x = -Infinity; },
                 {{1, "the position is not a finite number"}}},
        RuleCase{"NaNPosition",
                 [](LevelData& l) { l.Nodes[2].Position.y = NaN; },
                 {{2, "the position is not a finite number"}}},
        // Far out, the editor's grid and single precision give out.
        RuleCase{"PositionsAtTheEdgeOfTheRange",
                 [](LevelData& l) {
                     // Both ends of the range belong to it: exactly 1000 and -1000 pass, while
                     // -1000.1 is refused in a case below.
                     l.Nodes[1].Position = {-1000.0f, 1000.0f};
                     l.CameraPosition = {1000.0f, -1000.0f, -10.0f};
                     l.CameraSize = 1000.0f;
                 },
                 {}},
        RuleCase{"PositionFarOut",
                 [](LevelData& l) { l.Nodes[1].Position.y = 1e30f; },
                 {{1, "the position must be from -1000 to 1000 on both axes"}}},
        RuleCase{"PositionJustOutside",
                 [](LevelData& l) { l.Nodes[0].Position.x = -1000.1f; },
                 {{0, "the position must be from -1000 to 1000 on both axes"}}},
        RuleCase{"CameraFarOut",
                 [](LevelData& l) { l.CameraPosition = {1e30f, 0.0f, -10.0f}; },
                 {{std::nullopt, "the camera position must be from -1000 to 1000 on every axis"}}},
        RuleCase{"CameraNotANumber",
                 [](LevelData& l) { l.CameraPosition.z = NaN; },
                 {{std::nullopt, "the camera position must be from -1000 to 1000 on every axis"}}},
        RuleCase{"CameraSizeHuge",
                 [](LevelData& l) { l.CameraSize = 3e38f; },
                 {{std::nullopt, "the camera size must be from 0 to 1000"}}},
        RuleCase{"CameraSizeNegativeOrInfinite",
                 [](LevelData& l) {
                     // The camera position is reported before the size, whatever order they are
                     // set in here. An infinite camera value gets the range message, unlike a
                     // node's position, which has its own message for numbers that are not finite.
                     l.CameraSize = -Infinity;
                     l.CameraPosition.x = Infinity;
                 },
                 {{std::nullopt, "the camera position must be from -1000 to 1000 on every axis"},
                  {std::nullopt, "the camera size must be from 0 to 1000"}}},
        RuleCase{"SeveralRulesAtOnce",
                 [](LevelData& l) {
                     l.Nodes[0].Player = 0;
                     // Neighbours 1 and 2 are the valid links. The id 0 stands in the list twice
                     // but is reported once, and 8 is not in the level.
                     l.Nodes[0].Neighbours = {1, 2, 0, 0, 8};
                     // Node 2's violation comes after both of node 0's, so the list goes node by
                     // node, with those of the whole level in front.
                     l.Nodes[2].Player = 12;
                 },
                 {{std::nullopt, "no enabled node starts with the human player (Player 1)"},
                  {0, "the node lists its own id as a neighbour"},
                  {0, "the node lists node 8, which is not in the level"},
                  {2, "Player 12 is above 6"}}}),
    [](const ::testing::TestParamInfo<RuleCase>& testCase) { return std::string(testCase.param.name); });

TEST(LevelRuleViolationTest, NamesTheNodeWhereOneApplies) {
    // The id becomes a "node 3: " prefix; without an id the text stands alone.
    EXPECT_EQ((LevelRuleViolation{3, "Player 7 is above 6"}).ToString(), "node 3: Player 7 is above 6");
    EXPECT_EQ((LevelRuleViolation{std::nullopt, "the level has no node"}).ToString(),
              "the level has no node");
}

// Shares its suite name with the table above but is a plain TEST, so GetParam is not available
// here.
TEST(LevelRulesTest, CheckedReadingNamesFileAndRules) {
    LevelData level = MakeTriangleLevel();
    // This makes node 2's link to node 1 one-sided, so the violation belongs to node 2, not to the
    // changed node 1.
    level.Nodes[1].Neighbours = {0};
    level.Nodes[2].Player = 7;
    try {
        (void)LevelJson::ParseAndCheck(LevelJson::Serialize(level), "Levels/level_51.json");
        FAIL() << "a broken level was accepted";
    } catch (const LevelRulesError& e) {
        EXPECT_EQ(e.Violations().size(), 2u);
        // Both violations concern node 2, the player before the link, and they are joined by "; "
        // after a single file name.
        EXPECT_EQ(std::string(e.what()),
                  "Levels/level_51.json: the level breaks its rules: node 2: Player 7 is "
                  "above 6; node 2: the node lists node 1, but node 1 does not list it");
    }
    EXPECT_NO_THROW((void)LevelJson::ParseAndCheck(LevelJson::Serialize(MakeTriangleLevel()), "t"));
}

} // namespace
} // namespace tarvelle
