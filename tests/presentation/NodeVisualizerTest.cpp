/*
 * Checks how a node's graphic follows the state of its node: the liquid fill and overflow, the
 * count text, the shield rings and bonus icons, the burst of a conquest and the effects at a
 * match's end. Each test opens a small level through the match fixture, changes units, shields or
 * owner on the node controller, and then reads the visualizer's targets and parts. Some results
 * are expected at once after the setter, others after game time has been run, and the tests keep
 * the two apart. Tests of the burst, the particle playback and the end effects start the match
 * with PlayLevel first.
 */
#include "presentation/NodeVisualizer.h"

#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "match/Constants.h"
#include "match/MatchFixture.h"
#include "presentation/NodeNumbers.h"
#include "presentation/PulseAnimation.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;
using testing::OpenMatch;

// Node 0 the human player's, node 1 a computer player's, node 2 neutral with two shields.
// Past the tutorial levels, whose tutorials change units and shields of the nodes they name.
LevelData ThreeNodes(NodeBonusType humanBonus = NodeBonusType::None) {
    // The bonus goes to node 0 alone. Each node is joined to the other two.
    return MakeLevel(
        4, {{-6, 0, Human, 0, {1, 2}, humanBonus}, {6, 0, Computer, 0, {0, 2}}, {0, 6, Neutral, 2, {0, 1}}});
}

NodeVisualizer& Visual(MatchFixture& match, int node) {
    return match.Node(node).Visual();
}

// A missing object counts as hidden, and so does an active one under an inactive parent.
bool Shown(const engine::SceneObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
}

// What a conquest does to the node, in the order a unit's contact does it.
void TakeOver(NodeController& node, PlayerController* newOwner) {
    node.ClearTarget();
    // Has to run before SetPlayer, which replaces the owner read here. The previous owner is what
    // tells a conquest from another player from one of a neutral node.
    node.SetPreviousOwner(node.Player());
    node.SetUnitsCount(1);
    node.SetPlayer(newOwner);
}

TEST(NodeVisualizerLiquidTest, FillTargetAndScaleFollowTheUnitCount) {
    struct Case {
        int units;
        float fillHeight;
        float scale;
        bool overflow;
    };
    // The fill rises evenly from -0.7 when empty to 0.01 at ten units, 0.071 a unit: five units
    // give -0.7 + 0.355 = -0.345. From ten on the height stays put, the graphic's target scale
    // becomes 1.2 and the overflow is on, so 9 and 10 test both sides of that step.
    const std::vector<Case> cases{
        {0, -0.7f, 1.0f, false}, {5, -0.345f, 1.0f, false}, {9, -0.061f, 1.0f, false},
        {10, 0.01f, 1.2f, true}, {25, 0.01f, 1.2f, true},
    };
    auto match = OpenMatch(ThreeNodes());
    NodeVisualizer& visual = Visual(*match, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        match->Node(0).SetUnitsCount(c.units);
        EXPECT_NEAR(visual.FillTargetPosition().y, c.fillHeight, 1e-4f);
        EXPECT_FLOAT_EQ(visual.TargetScale().x, c.scale);
        EXPECT_FLOAT_EQ(visual.TargetScale().y, c.scale);
        EXPECT_EQ(visual.OverflowOn(), c.overflow);
        EXPECT_EQ(Shown(&visual._overflowParticles->Object()), c.overflow);
    }
}

TEST(NodeVisualizerLiquidTest, TheFillMovesAtItsSpeedAndTheGraphicGrowsWhenFull) {
    auto match = OpenMatch(ThreeNodes());
    NodeVisualizer& visual = Visual(*match, 0);
    engine::SceneObject& fill = *visual._nodeFillContainer;
    match->Node(0).SetUnitsCount(10);
    const float before = fill.LocalPosition().y;
    match->RunGameSeconds(0.5);
    // 0.5 world units per second of game time.
    EXPECT_NEAR(fill.LocalPosition().y - before, 0.25f, 0.03f);
    // The longest way, from -0.7 to 0.01, takes 1.42 seconds at this speed, so after 2.5 seconds
    // in total the fill must have stopped exactly at its upper limit.
    match->RunGameSeconds(2.0);
    EXPECT_NEAR(fill.LocalPosition().y, NodeVisualizer::_maxFillOffset, 1e-5f);
    // The scale settles more slowly than the fill, hence the long run. ChangingScale must then be
    // false, so the growth has really finished.
    match->RunGameSeconds(12.0);
    EXPECT_NEAR(visual._playerGraphic->LocalScale().x, 1.2f, 1e-3f);
    EXPECT_FALSE(visual.ChangingScale());

    match->Node(0).SetUnitsCount(9);
    // Falling below ten units turns the overflow off at once, with no step in between, while the
    // graphic needs game time to shrink back.
    EXPECT_FALSE(visual.OverflowOn());
    EXPECT_FALSE(Shown(&visual._overflowParticles->Object()));
    match->RunGameSeconds(12.0);
    EXPECT_NEAR(visual._playerGraphic->LocalScale().x, 1.0f, 1e-3f);
}

TEST(NodeVisualizerLiquidTest, OverflowRateGrowsWithTheUnitsAboveTheCap) {
    // The rate is 1 at ten units and grows by 14 over the next thirty, up to 15 at forty: 25 units
    // give 1 + 15 * 14 / 30 = 8. The rows for 50 and 90 check that it goes no higher.
    const std::vector<std::pair<int, float>> cases{{10, 1.0f},  {25, 8.0f},  {35, 12.6667f},
                                                   {40, 15.0f}, {50, 15.0f}, {90, 15.0f}};
    auto match = OpenMatch(ThreeNodes());
    match->Controller().PlayLevel();
    for (const auto& [units, rate] : cases) {
        SCOPED_TRACE(units);
        match->Node(0).SetUnitsCount(units);
        EXPECT_NEAR(Visual(*match, 0)._overflowParticles->rateOverTime, rate, 1e-3f);
        EXPECT_TRUE(Visual(*match, 0)._overflowParticles->IsPlaying());
    }
}

TEST(NodeVisualizerLiquidTest, OverflowParticlesHoldStillWhilePaused) {
    auto match = OpenMatch(ThreeNodes());
    match->Controller().PlayLevel();
    match->Node(0).SetUnitsCount(12);
    engine::ParticleSystem& overflow = *Visual(*match, 0)._overflowParticles;
    EXPECT_TRUE(overflow.IsPlaying());
    match->Controller().PauseGame();
    // Held, not stopped, so that continuing the game sets the same system playing again.
    EXPECT_TRUE(overflow.IsPaused());
    EXPECT_FALSE(Visual(*match, 0)._playerProductionShieldAnimation->Enabled());
    match->Controller().ContinueGame();
    EXPECT_TRUE(overflow.IsPlaying());
}

// With the numbers switched off, the count of old: shown only while the sound is muted.
TEST(NodeVisualizerTextTest, TheCountIsShownOnlyWhileItIsKeptUpToDate) {
    auto match = OpenMatch(ThreeNodes());
    NodeNumbers::Instance()->SetShown(false);
    engine::TextMesh& text = *Visual(*match, 0)._text;
    // The flag is set before the count, so that each count is written under the sound setting
    // being tested: 7 reaches the text while muted, 8 does not once the sound is on.
    match->Manager().SoundMuted = true;
    match->Node(0).SetUnitsCount(7);
    EXPECT_TRUE(text.Object().ActiveInHierarchy());
    EXPECT_EQ(text.text, "7");
    match->Manager().SoundMuted = false;
    match->Node(0).SetUnitsCount(8);
    EXPECT_EQ(text.text, "7"); // left as it was, and hidden
    EXPECT_FALSE(text.Object().ActiveInHierarchy());
}

// ----- shields

std::vector<engine::Color32> Colors(const std::vector<engine::SpriteRenderer*>& marks) {
    // Keeps the order of the marks, so index i in the result is the mark of shield i + 1. Color32
    // lets the tests compare colours exactly.
    std::vector<engine::Color32> out;
    for (const auto* mark : marks) {
        out.push_back(mark->color.ToColor32());
    }
    return out;
}

TEST(NodeVisualizerShieldsTest, ANeutralNodeShowsItsShieldsWhiteAndTheRestGrey) {
    auto match = OpenMatch(ThreeNodes());
    const auto colors = Colors(Visual(*match, 2)._neutralShields);
    // With two shields set, at least four marks are needed for the loop to see full and empty
    // ones, two of each.
    ASSERT_GE(colors.size(), 4u);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(colors[i], i < 2 ? NodeVisualizer::_neutralColor : NodeVisualizer::_emptyShieldColor) << i;
    }
    EXPECT_TRUE(Shown(Visual(*match, 2)._neutralGraphic));
    EXPECT_FALSE(Shown(Visual(*match, 2)._playerGraphic));
}

TEST(NodeVisualizerShieldsTest, AnOwnedNodeShowsTheRingOfItsBonusInForce) {
    enum class Ring { Normal, Bonus, Speed, Production };
    struct Case {
        const char* name;
        NodeBonusType bonus;
        bool bonusNodes;
        Ring ring;
    };
    // The expected ring follows the bonus in force, not the one in the level: a production node
    // with bonus nodes switched off gets the normal ring. Ring::Bonus belongs to the shields
    // bonus.
    const std::vector<Case> cases{
        {"no bonus", NodeBonusType::None, true, Ring::Normal},
        {"production", NodeBonusType::Production, true, Ring::Production},
        {"production switched off", NodeBonusType::Production, false, Ring::Normal},
        {"speed", NodeBonusType::Speed, true, Ring::Speed},
        {"shields", NodeBonusType::Shields, true, Ring::Bonus},
        {"shields switched off", NodeBonusType::Shields, false, Ring::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own match, because the node's bonus and the bonus switch are given
        // when the level is opened.
        auto match = OpenMatch(ThreeNodes(c.bonus), 1.5f, c.bonusNodes);
        NodeVisualizer& v = Visual(*match, 0);
        match->Node(0).SetShields(2);
        EXPECT_EQ(Shown(v._playerNormalShieldsObj), c.ring == Ring::Normal);
        EXPECT_EQ(Shown(v._playerBonusShieldsObj), c.ring == Ring::Bonus);
        EXPECT_EQ(Shown(v._playerSpeedObj), c.ring == Ring::Speed);
        EXPECT_EQ(Shown(&v._playerProductionShield->Object()), c.ring == Ring::Production);
        const PlayerColor& color = match->Player(0).Color;
        // The production ring is a single sprite without separate marks, so it has no list here
        // and its one colour is checked below instead.
        const std::vector<engine::SpriteRenderer*>* marks = c.ring == Ring::Normal  ? &v._playerShields
                                                            : c.ring == Ring::Bonus ? &v._playerBonusShields
                                                            : c.ring == Ring::Speed ? &v._playerSpeedShields
                                                                                    : nullptr;
        if (marks != nullptr) {
            const auto colors = Colors(*marks);
            for (std::size_t i = 0; i < colors.size(); ++i) {
                EXPECT_EQ(colors[i], i < 2 ? color.ShieldOnColor : color.ShieldOffColor) << i;
            }
        } else {
            EXPECT_EQ(v._playerProductionShield->color.ToColor32(), color.ShieldOnColor);
        }
        // The bonus in force is also the index into both icon lists. Index 0 stands for no bonus
        // and must hold no sprite, while the others must hold one, which the last check of the
        // loop covers in both directions.
        const int icon = static_cast<int>(EffectiveBonus(c.bonus, c.bonusNodes));
        EXPECT_EQ(v._bonusIconBackground->sprite, v._bonusIconBackgrounds[static_cast<std::size_t>(icon)]);
        EXPECT_EQ(v._bonusIconOutline->sprite, v._bonusIconOutlines[static_cast<std::size_t>(icon)]);
        EXPECT_EQ(icon == 0, v._bonusIconBackground->sprite == nullptr);
    }
}

TEST(NodeVisualizerShieldsTest, EveryRingHoldsAsManyMarksAsItsNodeCanHaveShields) {
    auto match = OpenMatch(ThreeNodes());
    NodeVisualizer& v = Visual(*match, 0);
    // Node 0 has no bonus, yet its visualizer holds the marks of the other rings as well, so one
    // node is enough to check the three sizes.
    EXPECT_EQ(v._playerShields.size(), static_cast<std::size_t>(MaxShieldsFor(NodeBonusType::None)));
    EXPECT_EQ(v._playerBonusShields.size(), static_cast<std::size_t>(MaxShieldsFor(NodeBonusType::Shields)));
    EXPECT_EQ(v._playerSpeedShields.size(), static_cast<std::size_t>(MaxShieldsFor(NodeBonusType::Speed)));
    // Shields beyond the marks are not drawn, and nothing breaks.
    match->Node(0).SetShields(40);
    for (const auto color : Colors(v._playerShields)) {
        EXPECT_EQ(color, match->Player(0).Color.ShieldOnColor);
    }
}

// ----- conquest and colours

TEST(NodeVisualizerConquestTest, OnlyATakeoverFromAnotherPlayerBursts) {
    auto match = OpenMatch(ThreeNodes());
    match->Controller().PlayLevel();
    match->Step();
    TakeOver(match->Node(2), &match->Player(0)); // from neutral
    match->Step(2);
    // The same two frames are enough for the burst further down to show particles, so zero here
    // means that no burst was started, not that it was looked for too early.
    EXPECT_EQ(Visual(*match, 2)._playerKillParticles->ParticleCount(), 0);

    TakeOver(match->Node(1), &match->Player(0)); // from the computer player
    match->Step(2);
    EXPECT_GT(Visual(*match, 1)._playerKillParticles->ParticleCount(), 0);
}

TEST(NodeVisualizerConquestTest, TheBurstKeepsTheOldColoursForTwoSeconds) {
    auto match = OpenMatch(ThreeNodes());
    match->Controller().PlayLevel();
    NodeVisualizer& v = Visual(*match, 1);
    const engine::Gradient computerColor = match->Player(1).Color.ParticleMainColor;
    // Set by hand, so the burst is known to carry the computer player's colour before the takeover
    // and a later change can be told apart.
    v._playerKillParticles->startColor = computerColor;
    TakeOver(match->Node(1), &match->Player(0));
    EXPECT_TRUE(v._playerKillParticles->startColor == computerColor);
    // The core takes the new owner's colour at once; the burst's colour alone waits.
    EXPECT_EQ(v._core->color.ToColor32(), match->Player(0).Color.CoreColor);
    // The two runs put the change of colour between 1.8 and 2.2 seconds after the takeover, 0.2
    // seconds to either side of the two it should take.
    match->RunGameSeconds(1.8);
    EXPECT_TRUE(v._playerKillParticles->startColor == computerColor);
    match->RunGameSeconds(0.4);
    EXPECT_TRUE(v._playerKillParticles->startColor == match->Player(0).Color.ParticleMainColor);
}

TEST(NodeVisualizerConquestTest, TheStartMarkerShowsOnTheHumansNodesUntilTheMatchStarts) {
    auto match = OpenMatch(ThreeNodes());
    EXPECT_TRUE(Shown(&Visual(*match, 0)._nodeInitAnimation->Object()));
    EXPECT_FALSE(Shown(&Visual(*match, 1)._nodeInitAnimation->Object()));
    match->Controller().PlayLevel();
    // No step is run after PlayLevel, so the marker must be gone by the time that call returns.
    EXPECT_FALSE(Shown(&Visual(*match, 0)._nodeInitAnimation->Object()));
}

// ----- the end of a match

void RunUntilEnded(MatchFixture& match) {
    // Gives up quietly after 3600 steps, so a match that never ends cannot hang the test. Callers
    // must therefore check the end reason themselves.
    for (int i = 0; i < 60 * 60 && match.Controller().GetGameState() != GameState::Ended; ++i) {
        match.Step();
    }
}

// The human player's three nodes and one computer node that node 0 takes at once.
LevelData WinnableLevel() {
    // Nodes 2 and 3 have no neighbours and take no part in the fight. They are there so that the
    // winner ends up with four nodes, the conquered one included.
    return MakeLevel(
        2, {{-6, 0, Human, 0, {1}}, {6, 0, Computer, 0, {0}}, {-6, 5, Human, 0, {}}, {-6, -5, Human, 0, {}}});
}

TEST(NodeVisualizerEndTest, EveryNodeOfTheWinnerPlaysTheWinEffectAfterItsOwnDelay) {
    auto match = OpenMatch(WinnableLevel());
    match->Node(0).SetUnitsCount(30);
    match->Node(0).SetTarget(&match->Node(1));
    match->Controller().PlayLevel();
    RunUntilEnded(*match);
    ASSERT_EQ(match->Controller().GetEndReason(), EndReason::Win);
    const double end = match->engine->GetTime().GameTime();
    std::map<int, double> shownAt;
    while (match->engine->GetTime().GameTime() < end + 2.0) {
        match->Step();
        for (int id = 0; id < 4; ++id) {
            // Notes just the first frame in which a node's effect is seen, as a delay counted from
            // the end of the match.
            if (!shownAt.contains(id) && Shown(&Visual(*match, id)._levelWinAnimation->Object())) {
                shownAt[id] = match->engine->GetTime().GameTime() - end;
                EXPECT_TRUE(Visual(*match, id)._levelWinParticles->IsPlaying());
            }
        }
    }
    ASSERT_EQ(shownAt.size(), 4u);
    std::set<int> distinctFrames;
    for (const auto& [id, delay] : shownAt) {
        // Delays are read once a frame, so the limits are widened by 0.03 seconds, a little under
        // two frames at 60 a second.
        EXPECT_GE(delay, NodeVisualizer::WinDelayMin - 0.03) << id;
        EXPECT_LE(delay, NodeVisualizer::WinDelayMax + 0.03) << id;
        distinctFrames.insert(static_cast<int>(delay * 60.0));
        EXPECT_EQ(Visual(*match, id)._levelWinAnimation->color.ToColor32(), match->Player(0).Color.CoreColor);
    }
    // Delays are rounded down to frames of a sixtieth of a second. Two nodes may share a frame, so
    // the test asks for more than one distinct value rather than four; a single delay common to
    // the nodes would fail.
    EXPECT_GT(distinctFrames.size(), 1u);

    match->Controller().RestartLevel();
    match->Step();
    EXPECT_FALSE(Shown(&Visual(*match, 0)._levelWinAnimation->Object()));
}

TEST(NodeVisualizerEndTest, AfterALossOverflowTurnsSlowAndSparseAndStaysSo) {
    auto match = OpenMatch(MakeLevel(2, {{-6, 0, Human, 0, {1}}, {6, 0, Computer, 0, {0}}}));
    match->Node(1).SetUnitsCount(40);
    match->Node(1).SetTarget(&match->Node(0));
    match->Controller().PlayLevel();
    RunUntilEnded(*match);
    ASSERT_EQ(match->Controller().GetEndReason(), EndReason::Fail);
    // Node 0 has just been conquered and node 1 was the attacker; both must have the look of a
    // lost match.
    for (int id : {0, 1}) {
        const engine::ParticleSystem& overflow = *Visual(*match, id)._overflowParticles;
        EXPECT_FLOAT_EQ(overflow.startSpeed, NodeVisualizer::LostOverflowSpeed);
        EXPECT_FLOAT_EQ(overflow.startLifetime, NodeVisualizer::LostOverflowLifetime);
        EXPECT_FLOAT_EQ(overflow.rateOverTime, NodeVisualizer::LostOverflowRate);
    }
    match->Node(1).SetUnitsCount(60);
    // In a running match sixty units would give a rate of 15. After a loss a new count must not
    // bring that rate back, though the overflow keeps playing.
    EXPECT_FLOAT_EQ(Visual(*match, 1)._overflowParticles->rateOverTime, NodeVisualizer::LostOverflowRate);
    EXPECT_TRUE(Visual(*match, 1)._overflowParticles->IsPlaying());
}

} // namespace
} // namespace tarvelle
