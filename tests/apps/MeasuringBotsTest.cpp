#include "match/LevelController.h"
#include "match/MatchFixture.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "measure/AttackerBot.h"
#include "measure/DefenderBot.h"
#include "measure/StrategistBot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::Neutral;

enum class Style { Strategist, Attacker, Defender };

sim::BoardBot& AddBot(testing::MatchFixture& match, Style style) {
    engine::SceneObject& human = match.Player(0).Object();
    switch (style) {
    case Style::Attacker:
        return human.AddComponent<sim::AttackerBot>();
    case Style::Defender:
        return human.AddComponent<sim::DefenderBot>();
    case Style::Strategist:
        break;
    }
    return human.AddComponent<sim::StrategistBot>();
}

TEST(MeasuringBotsTest, TheReactionSetsHowOftenTheStrategistPlansInRealSeconds) {
    const LevelData level = MakeLevel(4, {{-4, 0, Human, 0, {1}}, {0, 0, Neutral, 40, {2}}, {4, 0, Computer, 0, {}}});
    struct Case {
        double reaction;
        float gameSpeed;
        double realSeconds;
        long long plans; // the first on the first running frame, then one per reaction
    };
    const Case cases[] = {
        {0.2, 1.5f, 4.0, 20}, {1.0, 1.5f, 4.0, 4}, {2.0, 1.5f, 4.0, 2}, {1.0, 3.0f, 4.0, 4}, {0.5, 0.75f, 3.0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reaction " + std::to_string(c.reaction) + " s at speed " + std::to_string(c.gameSpeed));
        const auto match = testing::OpenMatch(level, c.gameSpeed);
        sim::BoardBot& bot = AddBot(*match, Style::Strategist);
        bot.SetReactionSeconds(c.reaction);
        match->Controller().PlayLevel();
        // Half a frame short of the time of the next plan: a plan that came a frame late, as
        // frames that do not divide the interval would make it, drops one.
        match->RunGameSeconds((c.realSeconds - 1.0 / 120.0) * c.gameSpeed);
        EXPECT_EQ(bot.PlanCount(), c.plans);
    }
}

// A front node with 20 units between a weak neutral, a strong one and a strong (idle) computer
// node: the attacker empties it into the weak neutral; the strategist keeps a reserve at home
// against the computer node.
TEST(MeasuringBotsTest, TheAttackerEmptiesItsNodeAtTheWeakestNeighbour) {
    const LevelData level = MakeLevel(4, {{0, 0, Human, 0, {1, 2, 3}},
                                          {-3, 2, Neutral, 12, {}},
                                          {-3, -2, Neutral, 4, {}},
                                          {3, 0, Computer, 0, {}}});
    struct Case {
        Style style;
        bool empties;
    };
    for (const Case c : {Case{Style::Attacker, true}, Case{Style::Strategist, false}}) {
        SCOPED_TRACE(c.style == Style::Attacker ? "attacker" : "strategist");
        const auto match = testing::OpenMatch(level);
        match->Node(0).SetUnitsCount(20);
        match->Node(3).SetUnitsCount(15);
        match->Node(3).BlockSpawn();
        sim::BoardBot& bot = AddBot(*match, c.style);
        bot.PlanNow();
        EXPECT_EQ(match->Node(0).TargetNode(), &match->Node(2)) << "the weakest neighbour is node 2";
        match->Controller().PlayLevel();
        std::int32_t fewest = match->Node(0).UnitsCount();
        for (int frame = 0; frame < 6 * 60; ++frame) {
            match->Step();
            fewest = std::min(fewest, match->Node(0).UnitsCount());
        }
        EXPECT_EQ(match->OwnerId(2), 0);
        if (c.empties) {
            EXPECT_LE(fewest, 1) << "the attacker kept units at home";
        } else {
            EXPECT_GE(fewest, 5) << "the strategist sent its reserve";
        }
    }
}

// A node next to a neutral with 10 shields: taking it needs 12 units. The defender attacks only
// with twice that at hand; the strategist with what is needed.
TEST(MeasuringBotsTest, TheDefenderAttacksOnlyWithOverwhelmingForce) {
    const LevelData level =
        MakeLevel(4, {{-3, 0, Human, 0, {1}}, {0, 0, Neutral, 10, {}}, {5, 0, Computer, 0, {}}});
    struct Case {
        Style style;
        std::int32_t units;
        bool attacks;
    };
    const Case cases[] = {
        {Style::Defender, 14, false}, {Style::Defender, 23, false}, {Style::Defender, 24, true},
        {Style::Defender, 40, true},  {Style::Strategist, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style == Style::Defender ? "defender" : "strategist") + " with " +
                     std::to_string(c.units) + " units");
        const auto match = testing::OpenMatch(level);
        match->Node(0).SetUnitsCount(c.units);
        sim::BoardBot& bot = AddBot(*match, c.style);
        bot.PlanNow();
        EXPECT_EQ(match->Node(0).TargetNode() == &match->Node(1), c.attacks);
    }
}

// A front node next to a computer node as strong as itself: the defender keeps all of it at
// home instead of taking the weak neutral on its other side, the strategist only half.
TEST(MeasuringBotsTest, TheDefenderHoldsItsFront) {
    const LevelData level = MakeLevel(4, {{0, 0, Human, 0, {1, 2}}, {-3, 0, Neutral, 2, {}}, {3, 0, Computer, 0, {}}});
    struct Case {
        Style style;
        bool attacks;
    };
    for (const Case c : {Case{Style::Defender, false}, Case{Style::Strategist, true}}) {
        SCOPED_TRACE(c.style == Style::Defender ? "defender" : "strategist");
        const auto match = testing::OpenMatch(level);
        match->Node(0).SetUnitsCount(20);
        match->Node(2).SetUnitsCount(20);
        sim::BoardBot& bot = AddBot(*match, c.style);
        bot.PlanNow();
        EXPECT_EQ(match->Node(0).TargetNode() == &match->Node(1), c.attacks);
    }
}

// The reserve a front node keeps against a computer node goes into an attack on that very node;
// the reserve against another computer neighbour stays home.
TEST(MeasuringBotsTest, TheDefenderSpendsTheReserveHeldAgainstItsTarget) {
    struct Case {
        std::int32_t units;
        bool secondComputer; // a computer node with 10 units on the other side, else a strong neutral
        bool attacks;
    };
    const Case cases[] = {{20, false, false}, {34, false, true}, {34, true, false}, {44, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + " units" + (c.secondComputer ? ", a second computer node" : ""));
        const LevelData level = MakeLevel(4, {{0, 0, Human, 0, {1, 2}},
                                              {3, 0, Computer, 0, {}},
                                              {-3, 0, c.secondComputer ? Computer : Neutral,
                                               c.secondComputer ? 0 : 40, {}}});
        const auto match = testing::OpenMatch(level);
        match->Node(0).SetUnitsCount(c.units);
        match->Node(1).SetUnitsCount(10);
        match->Node(2).SetUnitsCount(10);
        // Neither computer node is attacking yet: no seen threat, only the reserve.
        match->Node(1).ClearTarget();
        match->Node(2).ClearTarget();
        sim::BoardBot& bot = AddBot(*match, Style::Defender);
        bot.PlanNow();
        EXPECT_EQ(match->Node(0).TargetNode() == &match->Node(1), c.attacks);
    }
}

} // namespace
} // namespace tarvelle
