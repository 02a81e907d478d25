// An opponent's units coming along an edge towards the human player's node light that edge in the
// opponent's colour, dimmer than the player's own orders, which keep their look.
#include "presentation/EdgeController.h"

#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"
#include "match/MatchFixture.h"
#include "presentation/PlayerPalette.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;
using testing::OpenMatch;

constexpr std::int32_t SecondComputer = Computer + 1;

// A row: the human's node 0, the first computer's node 1, a neutral node 2, the second computer's
// node 3, each joined to the next.
LevelData Row() {
    return MakeLevel(5, {{0, 0, Human, 0, {1}},
                         {4, 0, Computer, 0, {0, 2}},
                         {8, 0, Neutral, 1, {1, 3}},
                         {12, 0, SecondComputer, 0, {2}}});
}

EdgeController& EdgeBetween(const MatchFixture& match, int a, int b) {
    for (EdgeController* edge : match.Controller().Graph().Edges) {
        const int x = edge->Node1()->Id();
        const int y = edge->Node2()->Id();
        if ((x == a && y == b) || (x == b && y == a)) {
            return *edge;
        }
    }
    throw std::out_of_range("no edge");
}

const engine::LineRenderer& Line(const EdgeController& edge) {
    return *edge.Object().GetComponent<engine::LineRenderer>();
}

// How much light a colour adds over the background: its brightness times its opacity.
float Light(engine::Color c) {
    return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) * c.a;
}

float BrightestEnd(const engine::LineRenderer& line) {
    return std::max(Light(line.StartColor()), Light(line.EndColor()));
}

TEST(EnemyAttackEdgeTest, AnOpponentsOrderTowardsTheHumansNodeLightsTheEdgeInItsColour) {
    auto match = OpenMatch(Row());
    EdgeController& edge = EdgeBetween(*match, 0, 1);
    match->Node(1).SetTarget(&match->Node(0));
    EXPECT_EQ(edge.Attacker(), &match->Node(1));
    EXPECT_FALSE(edge.IsTargeted()) << "it is no order of the player's";
    EXPECT_EQ(Line(edge).material, edge._attackedMaterial);
    const engine::Color32 colour = match->Player(1).Color.ShieldOffColor;
    const engine::Color32 brightest =
        edge.CurrentSource() == &match->Node(1) ? Line(edge).StartColor().ToColor32() : Line(edge).EndColor().ToColor32();
    EXPECT_EQ(brightest.r, colour.r);
    EXPECT_EQ(brightest.g, colour.g);
    EXPECT_EQ(brightest.b, colour.b);
    const float attack = BrightestEnd(Line(edge));

    // Dimmer than the player's own order on that edge, which takes its place while it stands.
    match->Node(0).SetTarget(&match->Node(1));
    EXPECT_TRUE(edge.IsTargeted());
    EXPECT_EQ(edge.Attacker(), nullptr);
    EXPECT_EQ(Line(edge).material, edge._targetedMaterial);
    EXPECT_EQ(Line(edge).StartColor().ToColor32(), match->Player(0).Color.ShieldOffColor);
    EXPECT_LT(attack, 0.8f * BrightestEnd(Line(edge)));

    match->Node(0).ClearTarget();
    EXPECT_EQ(edge.Attacker(), &match->Node(1));
    match->Node(1).ClearTarget();
    EXPECT_EQ(edge.Attacker(), nullptr);
    EXPECT_EQ(Line(edge).material, edge._defaultMaterial);
    EXPECT_EQ(Line(edge).StartColor().ToColor32(), edge._defaultColor);
}

TEST(EnemyAttackEdgeTest, OnlyUnitsGoingForTheHumansNodesLight) {
    auto match = OpenMatch(Row());
    match->Node(1).SetTarget(&match->Node(2)); // the first computer against the neutral node
    match->Node(3).SetTarget(&match->Node(2)); // the second one, too
    EXPECT_EQ(EdgeBetween(*match, 1, 2).Attacker(), nullptr);
    EXPECT_EQ(EdgeBetween(*match, 2, 3).Attacker(), nullptr);
    EXPECT_EQ(Line(EdgeBetween(*match, 1, 2)).material, EdgeBetween(*match, 1, 2)._defaultMaterial);

    // The human takes the neutral node: both orders now go for the human's node.
    NodeController& middle = match->Node(2);
    middle.SetPreviousOwner(nullptr);
    middle.SetUnitsCount(1);
    middle.SetPlayer(&match->Player(0));
    middle.OnOwnerChange.Invoke(middle);
    EXPECT_EQ(EdgeBetween(*match, 1, 2).Attacker(), &match->Node(1));
    EXPECT_EQ(EdgeBetween(*match, 2, 3).Attacker(), &match->Node(3));
    EXPECT_EQ(Line(EdgeBetween(*match, 2, 3)).StartColor().ToColor32().b,
              match->Player(2).Color.ShieldOffColor.b);

    // The second computer takes it: one opponent against another is no attack on the player.
    middle.SetPreviousOwner(&match->Player(0));
    middle.SetPlayer(&match->Player(2));
    middle.OnOwnerChange.Invoke(middle);
    EXPECT_EQ(EdgeBetween(*match, 1, 2).Attacker(), nullptr);
    EXPECT_EQ(EdgeBetween(*match, 2, 3).Attacker(), nullptr);
}

TEST(EnemyAttackEdgeTest, ARestartPutsOutTheAttackAndTheComputersPlayLightsItAgain) {
    auto match = OpenMatch(Row());
    match->Node(1).SetTarget(&match->Node(0));
    ASSERT_NE(EdgeBetween(*match, 0, 1).Attacker(), nullptr);
    match->Controller().RestartLevel();
    match->Step();
    EXPECT_EQ(EdgeBetween(*match, 0, 1).Attacker(), nullptr);
    EXPECT_EQ(Line(EdgeBetween(*match, 0, 1)).material, EdgeBetween(*match, 0, 1)._defaultMaterial);
}

TEST(EnemyAttackEdgeTest, TheColourBlindPaletteRelightsAnAttackInItsColours) {
    auto match = OpenMatch(Row());
    EdgeController& edge = EdgeBetween(*match, 0, 1);
    match->Node(1).SetTarget(&match->Node(0));
    ASSERT_NE(PlayerPalette::Instance(), nullptr);
    PlayerPalette::Instance()->SetColorBlind(true);
    const engine::Color32 colour = match->Player(1).Color.ShieldOffColor;
    const engine::Color32 start = Line(edge).StartColor().ToColor32();
    const engine::Color32 end = Line(edge).EndColor().ToColor32();
    EXPECT_EQ(edge.Attacker(), &match->Node(1));
    EXPECT_TRUE((start.r == colour.r && start.g == colour.g) || (end.r == colour.r && end.g == colour.g));
}

// The computer players play on their own: each time one of them goes for the human's node along
// an edge, that edge is lit, and no other.
TEST(EnemyAttackEdgeTest, InAPlayedMatchTheLitEdgesAreExactlyTheAttacksOnThePlayer) {
    // The computer's node has no other neighbour than the human's two.
    auto match = std::make_unique<MatchFixture>();
    match->AddLevel(MakeLevel(6, {{0, 0, Human, 0, {1}}, {4, 0, Computer, 0, {0, 2}}, {8, 0, Human, 0, {1}}}));
    MatchFixture::Options options;
    options.openLevel = 6;
    options.unlocked = 6;
    options.computerPlayers = true;
    match->Start(options);
    match->Controller().PlayLevel();
    int litFrames = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        match->Step();
        for (EdgeController* edge : match->Controller().Graph().Edges) {
            const bool attack = [&] {
                for (NodeController* end : {edge->Node1(), edge->Node2()}) {
                    NodeController* other = end == edge->Node1() ? edge->Node2() : edge->Node1();
                    if (end->Player() != nullptr && end->Player()->ID > 0 && other->Player() != nullptr &&
                        other->Player()->ID == 0 && end->TargetNode() == other) {
                        return true;
                    }
                }
                return false;
            }();
            const bool shown = edge->Attacker() != nullptr;
            ASSERT_EQ(shown, attack && !edge->IsTargeted()) << "frame " << frame;
            litFrames += shown ? 1 : 0;
        }
    }
    EXPECT_GT(litFrames, 0) << "the computer went for the player's node at some point";
}

} // namespace
} // namespace tarvelle
