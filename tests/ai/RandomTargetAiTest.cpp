/*
 * Plays small fixture levels with the computer players on and checks when an opponent plans, which
 * plannings act, and what targets its nodes then get. Tests about targets call Reset, which acts
 * at once, and read the nodes' targets; tests about pace let game time run and read the plannings
 * recorded by PlanLog. Owner changes are made by hand through TakeOver, mostly with spawning
 * blocked so that no unit can change the board in between. A PlanLog is declared after its match,
 * so it is destroyed first and can still take itself off the controller.
 */
#include "ai/AiFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tarvelle {
namespace {

using testing::Ai;
using testing::BlockAllSpawns;
using testing::Computer;
using testing::FixtureNode;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;
using testing::OpenAiMatch;
using testing::PlanLog;
using testing::Planning;
using testing::TakeOver;
using testing::WithDifficulty;

// Level records and the running match number the owners differently: nodes recorded under Computer
// belong to player 1 of the match, nodes recorded under this value to player 2, and the human
// plays as player 0.
constexpr std::int32_t SecondComputer = Computer + 1;

// The human and the first computer player each next to one neutral node that holds out for long.
LevelData QuietLevel(std::int32_t id, AIDifficulty difficulty) {
    // Nodes get their ids from their place in the list: 0 is the human's, 1 the computer's, 2 the
    // neutral one. The human and the computer are not linked to each other, so node 2 is the
    // computer's only possible target.
    return WithDifficulty(
        MakeLevel(id, {{-4, 0, Human, 0, {2}}, {4, 0, Computer, 0, {2}}, {0, 3, Neutral, 500, {}}}),
        difficulty);
}

// Reads the same clock that PlanLog stamps its entries with, so the two can be compared directly.
double GameTime(const MatchFixture& match) {
    return match.engine->GetTime().GameTime();
}

// ----- planning cadence

TEST(RandomTargetAiPlanningTest, PlansAtTheDifficultysPaceAndActsOnEveryFewthPlanningWhenNothingChanges) {
    // One row per difficulty, each played in a match of its own so that no counter or delay
    // carries over.
    struct Case {
        AIDifficulty difficulty;
        float gameSpeed;
        double longestDelay; // game seconds; plannings come 1 s earlier at most
        // One more than the number of plannings skipped in between: Brutal skips 1 and acts on
        // every 2nd, Medium skips 2 and acts on every 3rd.
        int actsEvery;
    };
    const Case cases[] = {
        {AIDifficulty::Primitive, 3.0f, 15.0, 7}, {AIDifficulty::Easy, 1.5f, 11.0, 5},
        {AIDifficulty::Medium, 1.5f, 10.0, 3},    {AIDifficulty::Hard, 1.5f, 5.0, 3},
        {AIDifficulty::Brutal, 2.0f, 2.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        auto match = OpenAiMatch({QuietLevel(10, c.difficulty)}, c.gameSpeed);
        // A change of owner would make a planning act out of turn, so the count below only holds
        // on a board where nothing moves.
        BlockAllSpawns(*match);
        // Attached after the match has opened, so plannings made during opening are not in the log
        // and plans[0] is the first one after the start.
        PlanLog log(*match);
        match->Controller().PlayLevel();
        const double realStart = match->engine->GetTime().RealtimeSinceStartup();
        const double gameStart = GameTime(*match);
        // Long enough for two full rounds of skipping and acting even if the delays are all at
        // their longest. Primitive: 15 * (2 * 7 + 1) = 225 s, while 14 plannings need at most
        // about 14 * 15.05 = 210.7 s.
        match->RunGameSeconds(c.longestDelay * (2 * c.actsEvery + 1));

        const std::vector<Planning> plans = log.Of(1);
        ASSERT_GE(plans.size(), static_cast<std::size_t>(2 * c.actsEvery)) << "too few plannings";
        // Game time of one frame. A delay runs out between two frames and is noticed on the next,
        // so an interval can be longer than the delay by up to this much: 3.0 / 60 = 0.05 s for
        // Primitive.
        const double frame = c.gameSpeed / 60.0;
        double shortest = 1e9;
        double longest = 0.0;
        for (std::size_t k = 0; k < plans.size(); ++k) {
            SCOPED_TRACE(k);
            // The first planning has no predecessor, so its interval is measured from the start of
            // play.
            const double previous = k == 0 ? gameStart : plans[k - 1].t;
            const double interval = plans[k].t - previous;
            // For Primitive the two bounds let an interval lie between 14 s and 15.05 s; the 1e-4
            // only absorbs rounding.
            EXPECT_GT(interval, c.longestDelay - 1.0 - 1e-4);
            EXPECT_LE(interval, c.longestDelay + frame + 1e-4);
            shortest = std::min(shortest, interval);
            longest = std::max(longest, interval);
            // The plannings at the start acted; counting from there, every actsEvery-th acts.
            EXPECT_EQ(plans[k].acted, (k + 1) % static_cast<std::size_t>(c.actsEvery) == 0);
            EXPECT_EQ(plans[k].difficulty, c.difficulty);
        }
        // Rounding to whole frames shifts an interval by 0.05 s at most in these rows, so a spread
        // above 0.2 s cannot come from the frames and must come from differing delays.
        EXPECT_GT(longest - shortest, 0.2) << "each delay is drawn afresh";
        // The pace is game time: the real time between plannings is shorter by the game speed.
        const double realElapsed = match->engine->GetTime().RealtimeSinceStartup() - realStart;
        // At speed 3 the 225 game seconds of the Primitive row take about 75 real seconds;
        // multiplying by the speed must lead back to the game time.
        EXPECT_NEAR(realElapsed * c.gameSpeed, GameTime(*match) - gameStart, 1e-3);
    }
}

// A row of computer nodes, each with a neutral node of its own; the first also touches the human.
LevelData CombLevel(std::int32_t id, int teeth, AIDifficulty difficulty) {
    // The order of the pushes sets the ids: tooth i has its computer node at 1 + 2 * i and its
    // neutral node at 2 + 2 * i. With 21 teeth the last pair is 41 and 42. The test below relies
    // on this numbering.
    std::vector<FixtureNode> nodes;
    nodes.push_back({0, -4, Human, 0, {}});
    for (int i = 0; i < teeth; ++i) {
        const auto neutral = static_cast<std::int32_t>(2 + 2 * i);
        nodes.push_back({static_cast<float>(2 * i), 0, Computer, 0, {neutral}});
        nodes.push_back({static_cast<float>(2 * i), 3, Neutral, 500, {}});
    }
    // Node 2 is the neutral node of the first tooth. The human's only link ends there, so the
    // single foreign neighbour of each computer node is its own neutral node.
    nodes[0].links = {2};
    return WithDifficulty(MakeLevel(id, nodes), difficulty);
}

// Every round first aims all computer nodes at the human's node, which none of them is linked to
// and which acting therefore never picks. A node still aiming there after Reset was left alone,
// one aiming at its neutral node was handled.
TEST(RandomTargetAiPlanningTest, ActingLeavesNodesAsTheyAreWithTheDifficultysProbability) {
    struct Case {
        AIDifficulty difficulty;
        // Expected share of nodes left alone, the same figure that ActionSkipProbability reports
        // for the difficulty.
        double skipped;
    };
    const Case cases[] = {{AIDifficulty::Primitive, 0.3},
                          {AIDifficulty::Easy, 0.2},
                          {AIDifficulty::Medium, 0.15},
                          {AIDifficulty::Hard, 0.0},
                          {AIDifficulty::Brutal, 0.0}};
    constexpr int Teeth = 21;
    // 20 counted nodes in 60 rounds give 1200 samples per difficulty. For a share of 0.3 the
    // standard deviation is then about 0.013, so the tolerance of 0.04 below is roughly three of
    // them.
    constexpr int Rounds = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        auto match = OpenAiMatch({CombLevel(10, Teeth, c.difficulty)});
        BlockAllSpawns(*match);
        RandomTargetAi& ai = Ai(*match, 1);
        NodeController& human = match->Node(0);
        int kept = 0;
        int handled = 0;
        for (int round = 0; round < Rounds; ++round) {
            for (int i = 0; i < Teeth; ++i) {
                match->Node(1 + 2 * i).SetTarget(&human);
            }
            ai.Reset(); // acts at once
            // The first node takes the first move, which no node skips.
            ASSERT_EQ(match->Node(1).TargetNode(), &match->Node(2));
            // Starts at the second tooth: the first node is never skipped and would pull the
            // measured share down.
            for (int i = 1; i < Teeth; ++i) {
                NodeController* target = match->Node(1 + 2 * i).TargetNode();
                ASSERT_TRUE(target == &human || target == &match->Node(2 + 2 * i)) << "node " << 1 + 2 * i;
                kept += target == &human ? 1 : 0;
                ++handled;
            }
        }
        const double share = static_cast<double>(kept) / handled;
        // With a probability of zero not a single node may be left alone, so the count is checked
        // exactly instead of within the tolerance.
        if (c.skipped == 0.0) {
            EXPECT_EQ(kept, 0);
        } else {
            EXPECT_NEAR(share, c.skipped, 0.04);
        }
    }
}

// ----- acting

TEST(RandomTargetAiActingTest, FirstMoveGoesToANeutralNodeAndIsNotUsedUpOnOtherFronts) {
    // Node 1 borders only the human; node 2 the human and neutral 3; node 4 the human and neutral 5.
    const LevelData level = WithDifficulty(MakeLevel(10, {{0, 0, Human, 0, {}},
                                                          {-3, 2, Computer, 0, {0}},
                                                          {0, 3, Computer, 0, {0, 3}},
                                                          {0, 6, Neutral, 500, {}},
                                                          {3, 2, Computer, 0, {0, 5}},
                                                          {6, 2, Neutral, 500, {}}}),
                                           AIDifficulty::Hard);
    auto match = OpenAiMatch({level});
    BlockAllSpawns(*match);
    RandomTargetAi& ai = Ai(*match, 1);
    std::map<std::int32_t, int> lastNodeTargets;
    // Each Reset gives the first move back, so every round repeats the same opening and only the
    // random draws differ.
    for (int round = 0; round < 40; ++round) {
        ai.Reset();
        // Node 1 has no neutral neighbour. It attacks the human and leaves the first move unspent
        // for node 2.
        EXPECT_EQ(match->Node(1).TargetNode(), &match->Node(0));
        EXPECT_EQ(match->Node(2).TargetNode(), &match->Node(3)) << "round " << round;
        // Node 2 has used the first move up, which is why node 4 below may choose the human as
        // well as its neutral node.
        EXPECT_FALSE(ai.FirstMove());
        ++lastNodeTargets[match->Node(4).TargetNode()->Id()];
    }
    // After the first move the last node draws from all its foreign neighbours.
    EXPECT_GT(lastNodeTargets[0], 5);
    // If both neighbours are equally likely, each gets about 20 of the 40 rounds, so more than 5
    // leaves a wide margin for chance.
    EXPECT_GT(lastNodeTargets[5], 5);
    // Node 4 has exactly two foreign neighbours, so the two counts must make up all rounds.
    EXPECT_EQ(lastNodeTargets[0] + lastNodeTargets[5], 40);
}

// Runs the same opponent twice, first without and then with a neutral neighbour, to show that
// attacking another player does not spend the first move.
TEST(RandomTargetAiActingTest, WithoutANeutralNeighbourTheFirstMoveStaysForLater) {
    // The computer borders the human and the second computer player only.
    const LevelData level = WithDifficulty(
        MakeLevel(10, {{0, 0, Human, 0, {}}, {3, 0, Computer, 0, {0, 2}}, {6, 0, SecondComputer, 0, {}}}),
        AIDifficulty::Brutal);
    auto match = OpenAiMatch({level});
    BlockAllSpawns(*match);
    RandomTargetAi& ai = Ai(*match, 1);
    ai.Reset();
    EXPECT_TRUE(ai.FirstMove());
    NodeController* target = match->Node(1).TargetNode();
    // Both neighbours are foreign and neither is neutral, so the choice is a random draw and
    // either one is right.
    EXPECT_TRUE(target == &match->Node(0) || target == &match->Node(2));
    // Once a neutral node borders it, the first move goes there.
    TakeOver(*match, 2, nullptr);
    ai.Reset();
    EXPECT_EQ(match->Node(1).TargetNode(), &match->Node(2));
    EXPECT_FALSE(ai.FirstMove());
}

// Fronts 1 and 2 touch the human; 3 and 4 lie behind them, 5, 6 and 7 further in; 8 and 9 are an
// own island with no way to a front.
LevelData DepthLevel(std::int32_t id) {
    // Links work in both directions: node 5 lists none and still has 3, 4 and 6 as neighbours, in
    // the order of the nodes that name it. Nodes 6 and 7 list theirs out of id order, so that a
    // choice by list position can be told from a choice by id. Reordering nodes or links here
    // changes which neighbour wins a tie.
    return WithDifficulty(MakeLevel(id, {{0, 0, Human, 0, {1, 2}},
                                         {-2, 2, Computer, 0, {3}},
                                         {2, 2, Computer, 0, {4}},
                                         {-2, 4, Computer, 0, {5}},
                                         {2, 4, Computer, 0, {5}},
                                         {0, 6, Computer, 0, {}},
                                         {4, 6, Computer, 0, {5, 4}},
                                         {-4, 6, Computer, 0, {4, 3}},
                                         {8, 0, Computer, 0, {9}},
                                         {8, 2, Computer, 0, {}}}),
                          AIDifficulty::Hard);
}

// Compares the distance map and the targets after one Reset, then changes one owner and looks at
// the map again without another Reset. Hard is used because it leaves no node out when acting.
TEST(RandomTargetAiActingTest, InteriorNodesFeedTheNeighbourNearestTheFrontAndTheEarlierOnATie) {
    auto match = OpenAiMatch({DepthLevel(10)});
    BlockAllSpawns(*match);
    RandomTargetAi& ai = Ai(*match, 1);
    // Neighbour ids in the order the node stores them, which is the order that decides a tie.
    auto ids = [&](std::int32_t node) {
        std::vector<std::int32_t> out;
        for (const NodeController* n : match->Node(node).Neighbours()) {
            out.push_back(n->Id());
        }
        return out;
    };
    // The neighbour orders the ties depend on.
    ASSERT_EQ(ids(5), (std::vector<std::int32_t>{3, 4, 6}));
    ASSERT_EQ(ids(6), (std::vector<std::int32_t>{5, 4}));
    ASSERT_EQ(ids(7), (std::vector<std::int32_t>{4, 3}));
    // Gives the island node 8 a target beforehand, so that finding none afterwards proves that
    // acting cleared it, not merely that it was never set.
    match->Node(8).SetTarget(&match->Node(9));

    ai.Reset();
    struct Expected {
        std::int32_t node;
        // Steps to the nearest front node: 0 for a front itself, -1 where no path of own nodes
        // leads to one.
        int distance;
        // Empty when the node must end up without a target.
        std::optional<std::int32_t> target;
    };
    const Expected expected[] = {
        {1, 0, 0},
        {2, 0, 0},
        {3, 1, 1},
        {4, 1, 2},
        {5, 2, 3}, // 3 and 4 are both at 1: the earlier, 3
        {6, 2, 4}, // 5 at 2 comes first, 4 at 1 is nearer
        {7, 2, 4}, // 4 and 3 both at 1: the earlier, 4
        {8, -1, std::nullopt},
        {9, -1, std::nullopt}, // no way to a front: target cleared
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.node);
        EXPECT_EQ(ai.DistanceFromEnemy(e.node), e.distance);
        const NodeController* target = match->Node(e.node).TargetNode();
        if (e.target) {
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(target->Id(), *e.target);
        } else {
            EXPECT_EQ(target, nullptr);
        }
    }

    // Losing the front node 1 makes 3 a front and moves the map with it at once. Node 5 takes its
    // distance from the last listed neighbour already entered (4, at 1), not from the nearest.
    TakeOver(*match, 1, &match->Player(0));
    // Node 1 now belongs to the human and so drops out of the map.
    EXPECT_EQ(ai.DistanceFromEnemy(1), -1);
    // Node 3 borders the human's new node 1.
    EXPECT_EQ(ai.DistanceFromEnemy(3), 0);
    // Reached through node 4 this is 1 + 1 = 2; counted from the new front node 3 it would be 0 +
    // 1 = 1.
    EXPECT_EQ(ai.DistanceFromEnemy(5), 2);
}

// ----- owner changes and the state of the match

// The human and the first computer next to each other; the second computer far off by a neutral node.
LevelData TwoComputersLevel(std::int32_t id, AIDifficulty difficulty) {
    // The two linked pairs, 0 with 1 and 2 with 3, are not connected. Each computer owns a single
    // node, so one TakeOver is enough to leave it with nothing.
    return WithDifficulty(MakeLevel(id, {{-3, 0, Human, 0, {1}},
                                         {0, 0, Computer, 0, {0}},
                                         {6, 0, SecondComputer, 0, {3}},
                                         {9, 0, Neutral, 500, {}}}),
                          difficulty);
}

// Counts plannings after from and up to and including to. Leaving out from keeps a planning made
// at the very moment of an owner change or pause out of the window that follows it.
std::size_t PlansBetween(const PlanLog& log, std::int32_t player, double from, double to) {
    const std::vector<Planning> plans = log.Of(player);
    return static_cast<std::size_t>(std::count_if(
        plans.begin(), plans.end(), [&](const Planning& p) { return p.t > from && p.t <= to; }));
}

// Player 2 serves as the control: it keeps planning while player 1 has no node, so the silence of
// player 1 is its own and not that of a stopped match.
TEST(RandomTargetAiStateTest, StopsWithItsLastNodeAndResumesWhenItWinsOneBack) {
    auto match = OpenAiMatch({TwoComputersLevel(10, AIDifficulty::Brutal)});
    BlockAllSpawns(*match);
    PlanLog log(*match);
    RandomTargetAi& ai = Ai(*match, 1);
    match->Controller().PlayLevel();
    // Brutal plans again after 1.5 to 2.5 game seconds, so about two or three plannings fall in
    // this time.
    match->RunGameSeconds(5.0);
    EXPECT_GE(PlansBetween(log, 1, 0.0, GameTime(*match)), 2u);

    TakeOver(*match, 1, &match->Player(0));
    EXPECT_TRUE(ai.Disabled);
    EXPECT_TRUE(ai._myNodes.empty());
    // The second computer still holds node 2, so taking node 1 does not win the match for the
    // human.
    EXPECT_EQ(match->Controller().GetGameState(), GameState::Started);
    const double lost = GameTime(*match);
    match->RunGameSeconds(10.0);
    EXPECT_EQ(PlansBetween(log, 1, lost, GameTime(*match)), 0u);
    EXPECT_GE(PlansBetween(log, 2, lost, GameTime(*match)), 4u) << "the other computer plays on";

    TakeOver(*match, 1, &match->Player(1));
    EXPECT_FALSE(ai.Disabled);
    const double wonBack = GameTime(*match);
    // Longer than the longest Brutal delay of 2.5 s, so at least one planning must come in this
    // time.
    match->RunGameSeconds(3.0);
    const std::vector<Planning> plans = log.Of(1);
    // The log still holds the plannings from before the loss, so the first one after the win-back
    // has to be searched for.
    const auto firstAfter =
        std::find_if(plans.begin(), plans.end(), [&](const Planning& p) { return p.t > wonBack; });
    ASSERT_NE(firstAfter, plans.end());
    // By its normal count Brutal acts on every second planning only; here the very first one must
    // act, whatever the count stood at.
    EXPECT_TRUE(firstAfter->acted) << "a gained node makes the next planning act";
    EXPECT_EQ(match->Node(1).TargetNode(), &match->Node(0));
}

// The first match covers pause and loss, the second a win. Both a loss and a win leave the state
// at Ended, so the end reason is what decides whether the opponents go on.
TEST(RandomTargetAiStateTest, IdleWhilePausedAndAfterAWinPlaysOnAfterALoss) {
    {
        auto match = OpenAiMatch({TwoComputersLevel(10, AIDifficulty::Brutal)});
        BlockAllSpawns(*match);
        PlanLog log(*match);
        match->Controller().PlayLevel();
        match->RunGameSeconds(5.0);
        match->Controller().PauseGame();
        const double paused = GameTime(*match);
        match->RunGameSeconds(10.0);
        EXPECT_EQ(PlansBetween(log, 1, paused, GameTime(*match)), 0u) << "paused";
        match->Controller().ContinueGame();
        const double resumed = GameTime(*match);
        match->RunGameSeconds(5.0);
        EXPECT_GE(PlansBetween(log, 1, resumed, GameTime(*match)), 2u) << "continued";

        // The human loses its only node: the computers go on planning and acting.
        TakeOver(*match, 0, &match->Player(1));
        ASSERT_EQ(match->Controller().GetGameState(), GameState::Ended);
        ASSERT_EQ(match->Controller().GetEndReason(), EndReason::Fail);
        const double lost = GameTime(*match);
        match->RunGameSeconds(10.0);
        const std::vector<Planning> plans = log.Of(1);
        // Looks for a planning that acted and not just for any planning, since plannings that are
        // skipped would also be logged.
        EXPECT_TRUE(std::any_of(plans.begin(), plans.end(), [&](const Planning& p) {
            return p.t > lost && p.acted;
        })) << "acts after the human player lost";
    }
    {
        // Player 3 owns no node and plans on an empty list until the human wins.
        auto match = OpenAiMatch({TwoComputersLevel(10, AIDifficulty::Brutal)});
        BlockAllSpawns(*match);
        PlanLog log(*match);
        match->Controller().PlayLevel();
        match->RunGameSeconds(5.0);
        // Player 3 is the one to watch because players 1 and 2 are switched off when they lose
        // their last node. Their silence would not show that the win itself stops the planning.
        EXPECT_GE(PlansBetween(log, 3, 0.0, GameTime(*match)), 2u);
        TakeOver(*match, 1, &match->Player(0));
        // Both computers must lose their node for the win; the neutral node 3 may stay as it is.
        TakeOver(*match, 2, &match->Player(0));
        ASSERT_EQ(match->Controller().GetEndReason(), EndReason::Win);
        const double won = GameTime(*match);
        match->RunGameSeconds(10.0);
        EXPECT_EQ(PlansBetween(log, 3, won, GameTime(*match)), 0u) << "after a win";
    }
}

// Follows one opponent object through a restart and a change of level and checks that its flags,
// node lists, difficulty and targets are all set anew each time, with a planning that acts before
// play begins.
TEST(RandomTargetAiStateTest, RestartAndLevelChangeReinitialiseAndActAtOnceBeforeTheStart) {
    // The next level gives the first computer two nodes in another place, at another difficulty.
    const LevelData next = WithDifficulty(MakeLevel(11, {{0, 0, Human, 0, {1}},
                                                         {3, 0, Computer, 0, {2}},
                                                         {6, 0, Computer, 0, {3}},
                                                         {9, 0, Neutral, 9, {}}}),
                                          AIDifficulty::Easy);
    auto match = OpenAiMatch({QuietLevel(10, AIDifficulty::Hard), next});
    PlanLog log(*match);
    RandomTargetAi& ai = Ai(*match, 1);
    match->Controller().PlayLevel();
    match->RunGameSeconds(3.0);
    // Both flags are set by hand so that finding them false after the restart proves that the
    // restart cleared them.
    ai.Blocked = true;
    ai.Disabled = true;

    match->Controller().RestartLevel();
    ASSERT_EQ(match->Controller().GetGameState(), GameState::Init);
    EXPECT_FALSE(ai.Blocked);
    EXPECT_FALSE(ai.Disabled);
    EXPECT_EQ(match->Node(1).TargetNode(), &match->Node(2)) << "acted on the restored level at once";
    ASSERT_FALSE(log.Of(1).empty());
    // No frame runs between the restart and this check, so the planning must carry exactly the
    // present game time.
    EXPECT_EQ(log.Of(1).back().t, GameTime(*match));
    EXPECT_TRUE(log.Of(1).back().acted);

    match->Controller().PlayNextLevel();
    ASSERT_EQ(match->Controller().GetActualLevelId(), 11);
    EXPECT_EQ(ai.Difficulty, AIDifficulty::Easy);
    EXPECT_FLOAT_EQ(ai.MinActionDelay(), 11.0f);
    // Only nodes of the new level may be listed, in the order of the graph; entries left from the
    // previous level would point at nodes that are no longer in play.
    EXPECT_EQ(ai._myNodes, (std::vector<NodeController*>{&match->Node(1), &match->Node(2)}));
    // Compares addresses: the opponent refers to the graph's own node list and does not keep a
    // copy.
    EXPECT_EQ(ai._allNodes, &match->Controller().Graph().Nodes);
    EXPECT_EQ(match->Node(1).TargetNode(), &match->Node(0));
    // Node 1 borders no neutral node, so the first move is still there for node 2, which takes
    // neutral node 3.
    EXPECT_EQ(match->Node(2).TargetNode(), &match->Node(3));
    EXPECT_EQ(log.Of(1).back().t, GameTime(*match));
    EXPECT_EQ(log.Of(1).back().difficulty, AIDifficulty::Easy);
    // Nothing changes before the start: the paused match waits for it.
    const std::size_t before = log.Of(1).size();
    // Nearly three times the longest Easy delay of 11 s, so a delay that kept running would show
    // up as a new planning.
    match->RunGameSeconds(30.0);
    EXPECT_EQ(log.Of(1).size(), before);
}

// A value without a table row is stored as the difficulty, but the three figures keep what they
// had before: those of the last valid difficulty, or the defaults if there was none.
TEST(RandomTargetAiDifficultyTest, ValuesOutsideTheTableChangeOnlyTheDifficulty) {
    auto match = OpenAiMatch({QuietLevel(10, AIDifficulty::Brutal)});
    RandomTargetAi& ai = Ai(*match, 1);
    ASSERT_FLOAT_EQ(ai.MinActionDelay(), 2.5f);
    for (const int value : {-1, 5, 99}) {
        SCOPED_TRACE(value);
        ai.SetAIDifficulty(static_cast<AIDifficulty>(value));
        EXPECT_EQ(static_cast<int>(ai.Difficulty), value);
        EXPECT_FLOAT_EQ(ai.MinActionDelay(), 2.5f);
        EXPECT_EQ(ai.MaxActionSkip(), 1);
        EXPECT_FLOAT_EQ(ai.ActionSkipProbability(), 0.0f);
    }
    // A valid value after the odd ones replaces all three figures again.
    ai.SetAIDifficulty(AIDifficulty::Medium);
    EXPECT_FLOAT_EQ(ai.MinActionDelay(), 10.0f);
    EXPECT_EQ(ai.MaxActionSkip(), 2);
    EXPECT_FLOAT_EQ(ai.ActionSkipProbability(), 0.15f);

    // A level recording an unknown difficulty leaves a fresh opponent with the defaults.
    auto odd = OpenAiMatch({QuietLevel(10, static_cast<AIDifficulty>(6))});
    RandomTargetAi& fresh = Ai(*odd, 1);
    EXPECT_EQ(static_cast<int>(fresh.Difficulty), 6);
    EXPECT_FLOAT_EQ(fresh.MinActionDelay(), 10.0f);
    // The defaults equal no single row: the delay of 10 is that of Medium, while 4 skips and a
    // probability of 0.2 are those of Easy.
    EXPECT_EQ(fresh.MaxActionSkip(), 4);
    EXPECT_FLOAT_EQ(fresh.ActionSkipProbability(), 0.2f);
    // MinActionDelay acts as the upper end of the draw: with 10 the next delay lies between 9 and
    // 10. The small allowance lets a delay of exactly 9 pass.
    EXPECT_GT(fresh.NextActionDelay(), 9.0f - 1e-6f);
    EXPECT_LE(fresh.NextActionDelay(), 10.0f);
}

TEST(RandomTargetAiStateTest, SwitchedOffOpponentsGiveNoTargets) {
    // Set up by hand because OpenAiMatch always switches the computer players on.
    auto match = std::make_unique<MatchFixture>();
    match->AddLevel(QuietLevel(10, AIDifficulty::Brutal));
    MatchFixture::Options options;
    options.openLevel = 10;
    options.unlocked = 10;
    match->Start(options); // computer players off
    match->Controller().PlayLevel();
    // Four times the longest Brutal delay, so an active opponent would have acted by now.
    match->RunGameSeconds(10.0);
    // An active opponent also acts at once on a restart, so this second occasion must pass without
    // a target too.
    match->Controller().RestartLevel();
    EXPECT_EQ(match->Node(1).TargetNode(), nullptr);
    // The component is still on the player; it was just never initialised.
    EXPECT_FALSE(Ai(*match, 1).Initialized());
}

} // namespace
} // namespace tarvelle
