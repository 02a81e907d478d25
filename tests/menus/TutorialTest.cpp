// The tutorials of levels 1 to 3 on the real game scene and the packaged levels they are laid out
// for: what each prepares, when its hints come and go, how long it holds the computer player back.
#include "ai/RandomTargetAi.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "match/MatchFixture.h"
#include "match/UnitSpawner.h"
#include "menus/Tutorial3Controller.h"
#include "menus/TutorialControllerBase.h"
#include "menus/TutorialHintCard.h"
#include "menus/TutorialPointer.h"
#include "menus/TutorialTexts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::testing {
namespace {

// Starts a level in a match, drives it through the controller's game states and through orders
// given with SetTarget, and reads back the hint objects, HintProgress, the spawners and the
// computer player's flags. Open works on the fixture's own match, while OpenOn prepares a separate
// one, which the table tests use so that no case inherits state from the one before. Nodes are
// reached in two ways that must not be mixed up: the match's Node takes a node id, At takes a
// position in the graph's list. Checks made without a Step after an order rely on the tutorial
// reacting inside that call; the others give it a frame first.
class TutorialTest : public ::testing::Test {
protected:
    // Levels 1 to 3 come from the packaged files unless the test gives its own.
    void Open(std::int32_t level, bool computerPlayers = false) { OpenOn(match, level, computerPlayers); }
    // Computer players stay off unless a test asks for them, so by default the orders come from
    // the test itself.
    static void OpenOn(MatchFixture& fixture, std::int32_t level, bool computerPlayers = false) {
        MatchFixture::Options options;
        options.openLevel = level;
        options.unlocked = level;
        options.computerPlayers = computerPlayers;
        fixture.Start(options);
    }

    // Looked up on each call, because a restart or a scene reload replaces the tutorial object and
    // a kept reference would point at the old one. The argument lets the search reach inactive
    // objects as well.
    [[nodiscard]] TutorialControllerBase& Tutorial() const {
        engine::SceneObject* object = match.Controller().TutorialObject();
        if (object == nullptr) {
            throw std::logic_error("the level has no tutorial");
        }
        return *object->GetComponentInChildren<TutorialControllerBase>(true);
    }
    // Shown by the tutorial, whether or not its panel is shown.
    [[nodiscard]] bool HintOn(std::size_t index) const { return Tutorial()._hintsGo.at(index)->ActiveSelf(); }
    // Reads the panel's own flag. A hint can be switched on while the panel is off, so whether the
    // player sees a hint depends on both.
    [[nodiscard]] bool PanelShown() const { return Tutorial()._tutorialPanel->ActiveSelf(); }
    [[nodiscard]] NodeController& At(std::size_t index) const {
        return *match.Controller().Graph().Nodes.at(index);
    }
    [[nodiscard]] RandomTargetAi& Ai(std::int32_t player) const {
        return *match.Player(player).Object().GetComponent<RandomTargetAi>();
    }

    // The attacker's owner takes the defender with a flood of units.
    void Conquer(NodeController& attacker, NodeController& defender) {
        // The order is left standing afterwards, so callers clear it themselves when further units
        // would disturb what they measure. A failed ASSERT in here leaves only this helper; the
        // calling test carries on.
        attacker.SetUnitsCount(60);
        attacker.SetTarget(&defender);
        ASSERT_TRUE(match.RunUntil([&] { return defender.Player() == attacker.Player(); }))
            << defender.ToString() << " was not taken";
    }

    // Built for each test but not started, which leaves room to add a level of the test's own
    // before Open.
    MatchFixture match;
};

TEST_F(TutorialTest, LevelOneGivesTheTwoNodesTheirStartAndBlocksTheEnemy) {
    Open(1);
    ASSERT_EQ(match.Controller().Graph().Nodes.size(), 2u);
    EXPECT_EQ(At(1).Player()->ID, 0) << "node [1] is the player's";
    EXPECT_EQ(At(1).UnitsCount(), 2);
    // A node may have no owner, so the pointer is checked before its ID is read.
    ASSERT_NE(At(0).Player(), nullptr);
    EXPECT_EQ(At(0).Player()->ID, 1) << "node [0] is the computer player's";
    EXPECT_EQ(At(0).UnitsCount(), 1);
    EXPECT_EQ(At(0).Shields(), 3);
    EXPECT_TRUE(At(0).Spawner().Blocked);

    match.Controller().PlayLevel();
    // The player's node grows in the same time, which shows that the run is long enough for
    // production and that the enemy's unchanged count comes from the block.
    match.RunGameSeconds(30.0);
    EXPECT_EQ(At(0).UnitsCount(), 1) << "the enemy never produces";
    EXPECT_EQ(At(0).Shields(), 3) << "nor grows shields";
    EXPECT_GT(At(1).UnitsCount(), 2) << "the player's node produces";
}

TEST_F(TutorialTest, LevelOneHidesItsHintForGoodOnceNodeOneHasATargetAndIsWonByThatOrder) {
    Open(1);
    EXPECT_FALSE(PanelShown()) << "nothing is shown while the level is set up";
    match.Controller().PlayLevel();
    match.Step();
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(HintOn(0));

    At(1).SetTarget(&At(0));
    match.Step();
    EXPECT_FALSE(HintOn(0));
    EXPECT_EQ(Tutorial().HintProgress(), 1);
    At(1).ClearTarget();
    // Pausing takes the panel away and continuing brings it back. The hint's own flag must stay
    // off through that round trip, with the order that hid it already cleared.
    match.Controller().PauseGame();
    match.Controller().ContinueGame();
    match.Step();
    EXPECT_FALSE(HintOn(0)) << "hidden for good, even without the target";

    // The order was cleared above, so it is given again. With the enemy blocked at one unit and
    // three shields, this single order has to win the level.
    At(1).SetTarget(&At(0));
    ASSERT_TRUE(match.RunUntil([&] { return match.Controller().GetGameState() == GameState::Ended; }, 20.0));
    EXPECT_EQ(match.Controller().GetEndReason(), EndReason::Win);
}

// HintProgress counts the steps in order: 0 while the first hint waits, 1 once node id 0 targets
// node id 1, 2 when node id 1 is conquered and the second hint appears, 3 when node id 1 gets its
// order onward.
TEST_F(TutorialTest, LevelTwoHintsFollowTheFirstOrderTheConquestAndTheOrderOnward) {
    Open(2);
    NodeController& start = match.Node(0);
    NodeController& free = match.Node(1);
    EXPECT_EQ(start.UnitsCount(), 7);
    EXPECT_EQ(At(2).UnitsCount(), 3);
    EXPECT_EQ(At(2).Shields(), 4);
    EXPECT_TRUE(At(2).Spawner().Blocked);

    match.Controller().PlayLevel();
    match.Step();
    EXPECT_TRUE(HintOn(0));
    EXPECT_FALSE(HintOn(1));

    free.SetTarget(&At(2));
    EXPECT_TRUE(HintOn(0)) << "a target on node id 1 before its conquest hides nothing";
    EXPECT_FALSE(HintOn(1));
    EXPECT_EQ(Tutorial().HintProgress(), 0);
    // Takes the early order back, so that the order onward further down is given afresh after the
    // conquest.
    free.ClearTarget();

    start.SetTarget(&free);
    // No frame runs between the order and this check: the hint has to go within the SetTarget
    // call.
    EXPECT_FALSE(HintOn(0));
    EXPECT_EQ(Tutorial().HintProgress(), 1);
    ASSERT_TRUE(match.RunUntil([&] { return free.Player() == start.Player(); }));
    EXPECT_TRUE(HintOn(1)) << "the second hint comes with the conquest";
    EXPECT_EQ(Tutorial().HintProgress(), 2);

    free.SetTarget(&At(2));
    EXPECT_FALSE(HintOn(1));
    EXPECT_EQ(Tutorial().HintProgress(), 3);
    ASSERT_TRUE(match.RunUntil([&] { return match.Controller().GetGameState() == GameState::Ended; }));
    EXPECT_EQ(match.Controller().GetEndReason(), EndReason::Win) << "the path takes the enemy";
}

TEST_F(TutorialTest, ThePanelIsShownInTheStatesEachTutorialShowsItIn) {
    // The four flags are the expected panel state after start, pause, continue and end, in the
    // order in which the loop goes through them.
    struct Case {
        std::int32_t level;
        bool started, paused, continued, ended;
    };
    // Level 1 differs from the other two in its last value: its panel is off once the match has
    // ended, while those of levels 2 and 3 stay on.
    const Case cases[] = {
        {1, true, false, true, false}, {2, true, false, true, true}, {3, true, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        MatchFixture fresh;
        OpenOn(fresh, c.level);
        // Asks the controller for the tutorial each time, so the check after RestartLevel reads
        // the new tutorial's panel and not that of the replaced one.
        auto panel = [&fresh] {
            return fresh.Controller()
                .TutorialObject()
                ->GetComponentInChildren<TutorialControllerBase>()
                ->_tutorialPanel->ActiveSelf();
        };
        EXPECT_FALSE(panel());
        fresh.Controller().PlayLevel();
        EXPECT_EQ(panel(), c.started);
        fresh.Controller().PauseGame();
        EXPECT_EQ(panel(), c.paused);
        fresh.Controller().ContinueGame();
        EXPECT_EQ(panel(), c.continued);
        fresh.Controller().SetGameState(GameState::Ended);
        EXPECT_EQ(panel(), c.ended);
        fresh.Controller().RestartLevel();
        EXPECT_FALSE(panel()) << "the new tutorial waits for the start";
    }
}

// The end panels take the screen: neither the hint cards nor the fingers show through them.
TEST_F(TutorialTest, TheHintsStepAsideWhenTheMatchEnds) {
    Open(3);
    match.Controller().PlayLevel();
    match.Step();
    // Collected while the match runs, inactive ones included, so the hint that is not up yet is
    // checked after the end as well.
    const auto pointers = Tutorial().Object().GetComponentsInChildren<TutorialPointer>(true);
    const auto cards = Tutorial().Object().GetComponentsInChildren<TutorialHintCard>(true);
    ASSERT_FALSE(pointers.empty());
    ASSERT_FALSE(cards.empty());
    // At least one finger must be visible beforehand, or the checks after the end would pass
    // without anything having been hidden.
    EXPECT_TRUE(std::ranges::any_of(
        pointers, [](const TutorialPointer* p) { return p->Object().ActiveInHierarchy(); }));

    match.Controller().SetGameState(GameState::Ended);
    match.Step();
    for (const TutorialPointer* pointer : pointers) {
        EXPECT_FALSE(pointer->Object().ActiveInHierarchy());
    }
    for (const TutorialHintCard* card : cards) {
        EXPECT_FALSE(card->_card->Object().ActiveInHierarchy());
    }
}

// The player selection after a level's set-up and the level change event re-initialise the
// computer players; the tutorial holds its opponent back after them on every path, and the held
// opponent gives no orders: its nodes have no targets and it takes nothing while the match runs.
TEST_F(TutorialTest, TheHoldOnTheComputerPlayerLastsOnEveryPathAndLeavesItIdle) {
    struct Case {
        std::int32_t level;
        std::int32_t player;
        // A pointer to member picks the flag to read, because the levels hold their opponent by
        // different means: Disabled on levels 1 and 2, Blocked on level 3.
        bool RandomTargetAi::*flag;
    };
    const Case cases[] = {{1, 1, &RandomTargetAi::Disabled},
                          {2, 2, &RandomTargetAi::Disabled},
                          {3, 2, &RandomTargetAi::Blocked}};
    enum class Path { FirstOpen, LevelChange, Restart };
    for (const Case& c : cases) {
        for (const Path path : {Path::FirstOpen, Path::LevelChange, Path::Restart}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + ", path " + std::to_string(static_cast<int>(path)));
            MatchFixture fresh;
            // Level 1 has no tutorial level before it, so it is entered backwards from level 2.
            // Levels 2 and 3 are entered forwards, from 1 and 2.
            if (path == Path::LevelChange) {
                // From the neighbouring tutorial level onto this one.
                OpenOn(fresh, c.level == 1 ? 2 : c.level - 1, true);
                if (c.level == 1) {
                    fresh.Controller().PlayPreviousLevel();
                } else {
                    fresh.Controller().PlayNextLevel();
                }
                fresh.Step();
                // Makes sure the change took place; otherwise the checks below would run on the
                // neighbouring level and its player.
                ASSERT_EQ(fresh.Controller().GetActualLevelId(), c.level);
            } else {
                OpenOn(fresh, c.level, true);
                if (path == Path::Restart) {
                    fresh.Controller().RestartLevel();
                }
            }
            // Fetched after the path has been taken, so the flag is read once the opening, level
            // change or restart has done its re-initialising.
            RandomTargetAi& ai = *fresh.Player(c.player).Object().GetComponent<RandomTargetAi>();
            EXPECT_TRUE(ai.*c.flag);
            // Holds the nodes the opponent owns before the start. Only their number is used, for
            // the comparison after the run.
            std::vector<std::int32_t> held;
            for (const NodeController* node : fresh.Controller().Graph().Nodes) {
                if (node->Player() == &fresh.Player(c.player)) {
                    held.push_back(node->Id());
                    EXPECT_EQ(node->Target(), nullptr) << node->ToString() << " keeps a standing order";
                }
            }
            fresh.Controller().PlayLevel();
            fresh.RunGameSeconds(12.0);
            EXPECT_TRUE(ai.*c.flag) << "it holds while the match runs";
            std::size_t owned = 0;
            for (const NodeController* node : fresh.Controller().Graph().Nodes) {
                owned += node->Player() == &fresh.Player(c.player) ? 1 : 0;
            }
            // The player gives no orders in this test either, so equal counts mean that ownership
            // stood still for the whole run.
            EXPECT_EQ(owned, held.size()) << "the held opponent took no node";
        }
    }
}

TEST_F(TutorialTest, LevelThreeSlowsTheComputersStartNode) {
    Open(3);
    EXPECT_TRUE(match.Node(2).Spawner().SlowedSpawn);
    // The slowed delay is 12 / 1.5 = 8 seconds a unit, against 3 / 1.5 = 2 at the normal rate, so
    // a slowed node produces a quarter as much.
    EXPECT_FLOAT_EQ(match.Node(2).Spawner().GetSpawnUnitDelay(), 12.0f / 1.5f);
    match.Controller().RestartLevel();
    EXPECT_TRUE(match.Node(2).Spawner().SlowedSpawn) << "a restart keeps it slowed";
}

TEST_F(TutorialTest, LevelThreeReleasesTheComputerOnlyWhenTheFirstConquestIsNodeIdOne) {
    struct Case {
        const char* name;
        // The order matters: in the second case node id 1 is taken too, but after node id 3, and
        // the computer must stay blocked.
        std::vector<std::int32_t> conquests; // by the player's start node id 0, in order
        bool blockedAfter;
    };
    const Case cases[] = {
        {"node id 1 first", {1}, false},
        {"another node first", {3, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture fresh;
        OpenOn(fresh, 3, true);
        // Restarting first means that the release is tested on a tutorial made by a restart, not
        // on the one from the first opening.
        fresh.Controller().RestartLevel();
        fresh.Controller().PlayLevel();
        RandomTargetAi& ai = *fresh.Player(2).Object().GetComponent<RandomTargetAi>();
        // Without a block in place at the start, the case that expects a release would pass for
        // nothing.
        ASSERT_TRUE(ai.Blocked);
        NodeController& start = fresh.Node(0);
        for (const std::int32_t id : c.conquests) {
            NodeController& target = fresh.Node(id);
            // Filled up again before each conquest, since the previous one used up units of the
            // start node.
            start.SetUnitsCount(60);
            start.SetTarget(&target);
            // Each conquest gets at most 30 seconds of game time. When that runs out the loop ends
            // and the ASSERT below reports the node, instead of the test hanging.
            const double until = fresh.engine->GetTime().GameTime() + 30.0;
            while (target.Player() != start.Player() && fresh.engine->GetTime().GameTime() < until) {
                fresh.Step();
            }
            ASSERT_EQ(target.Player(), start.Player()) << id;
        }
        EXPECT_EQ(ai.Blocked, c.blockedAfter);
        const auto* tutorial =
            fresh.Controller().TutorialObject()->GetComponentInChildren<Tutorial3Controller>();
        // This flag is set in both cases. It says that a first conquest happened, not that it was
        // node id 1, so it cannot stand in for the release.
        EXPECT_TRUE(tutorial->PlayerConqueredFirstNode());
        EXPECT_FALSE(tutorial->_hintsGo.at(0)->ActiveSelf()) << "any conquest hides the first hint";
    }
}

TEST_F(TutorialTest, LevelThreeSlowsWhatTheComputerTakesAndNotWhatThePlayerTakesBack) {
    Open(3);
    match.Controller().RestartLevel();
    match.Controller().PlayLevel();
    NodeController& contested = match.Node(5);
    Conquer(match.Node(2), contested);
    // Stops the stream of units, so that the computer does not keep sending to the node while the
    // player takes it back.
    match.Node(2).ClearTarget();
    EXPECT_TRUE(contested.Spawner().SlowedSpawn);
    EXPECT_FLOAT_EQ(contested.Spawner().GetSpawnUnitDelay(), 12.0f / 1.5f);

    NodeController& neighbour = match.Node(3);
    // Hands node id 3 to the player directly, without a fight, to give the player a node from
    // which to attack the contested one.
    neighbour.SetPlayer(&match.Player(0));
    Conquer(neighbour, contested);
    neighbour.ClearTarget();
    EXPECT_FALSE(contested.Spawner().SlowedSpawn);
    EXPECT_FLOAT_EQ(contested.Spawner().GetSpawnUnitDelay(), 3.0f / 1.5f) << "back to the normal rate";
    match.RunGameSeconds(4.0); // units still on their way in arrive first
    const std::int32_t before = contested.UnitsCount();
    match.RunGameSeconds(12.0);
    // Twelve seconds at one unit every 2 seconds give 6 units, and 5 are accepted because the run
    // may begin in the middle of an interval. At the slowed rate 12 / 8 would give 2 at most, so
    // the two rates cannot be confused.
    EXPECT_GE(contested.UnitsCount() - before, 5) << "a unit every 2 s of game time, not every 8 s";
}

TEST_F(TutorialTest, LevelThreeHidesItsFirstHintWithNodeZerosFirstOrderInAnyState) {
    Open(3);
    // The panel is still off in this state; HintOn reads the hint's own flag, which is already
    // set.
    EXPECT_TRUE(HintOn(0)) << "shown by the template";
    At(0).SetTarget(&match.Node(1));
    match.Step();
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Init);
    EXPECT_FALSE(HintOn(0));
    EXPECT_EQ(Tutorial().HintProgress(), 1);
}

// The double tap is taught once the player has an order to stop: it waits for the player's first
// order (not for a computer's conquest that hid the first hint), and goes once that order is
// cleared, for good, or when the match ends.
TEST_F(TutorialTest, LevelThreesDoubleTapHintComesWithThePlayersFirstOrderAndGoesWithIt) {
    // The hint counts as seen only when the panel and the hint are both on and its finger is
    // active all the way up the hierarchy. Checking the hint's flag alone would miss a hidden
    // panel.
    const auto doubleTapSeen = [this] {
        const auto* finger = Tutorial()._hintsGo.at(1)->GetComponentInChildren<TutorialPointer>(true);
        return PanelShown() && HintOn(1) && finger != nullptr && finger->Object().ActiveInHierarchy();
    };
    Open(3);
    match.Controller().RestartLevel();
    match.Controller().PlayLevel();
    match.Step();
    EXPECT_FALSE(doubleTapSeen()) << "no order yet";
    // The computer takes a free node before the player gave any order.
    Conquer(match.Node(2), match.Node(5));
    match.Node(2).ClearTarget();
    match.Step();
    // The computer's conquest does hide the first hint, so the second one must not simply follow
    // the first one's disappearance.
    EXPECT_FALSE(HintOn(0));
    EXPECT_FALSE(doubleTapSeen()) << "the computer's conquest is no order of the player's";

    At(0).SetTarget(&match.Node(1));
    match.Step();
    EXPECT_TRUE(doubleTapSeen());
    // Moves the order from one node to another without clearing it in between, which must not be
    // taken for a stop.
    At(0).SetTarget(&match.Node(3));
    match.Step();
    EXPECT_TRUE(doubleTapSeen()) << "a new order keeps it";
    // A null target is the stop: the node then has no order left.
    At(0).SetTarget(nullptr);
    match.Step();
    EXPECT_FALSE(doubleTapSeen()) << "the order was stopped";
    At(0).SetTarget(&match.Node(1));
    match.Step();
    EXPECT_FALSE(doubleTapSeen()) << "it does not come again";

    // In the first match the hint is gone for good, so the end of the match is tried on a second
    // one where it is still up.
    MatchFixture ending;
    OpenOn(ending, 3);
    ending.Controller().PlayLevel();
    ending.Node(0).SetTarget(&ending.Node(1));
    ending.Step();
    auto& tutorial = *ending.Controller().TutorialObject()->GetComponentInChildren<TutorialControllerBase>(true);
    ASSERT_TRUE(tutorial._hintsGo.at(1)->ActiveSelf());
    ending.Controller().SetGameState(GameState::Ended);
    ending.Step();
    // On level 3 the panel stays on after the end, so the hint itself has to be switched off. That
    // is why its own flag is read here and not the panel's.
    EXPECT_FALSE(tutorial._hintsGo.at(1)->ActiveSelf()) << "the end of the match takes it away";
}

TEST_F(TutorialTest, RestartsLeaveNoSubscriptionOfAnOldTutorialOnNodesOrTheMatch) {
    Open(2);
    // One count for each event the level 2 tutorial is checked on. The defaulted comparison covers
    // all the fields, so a leftover on a single event is enough to fail.
    struct Counts {
        std::size_t startTarget, freeOwner, freeTarget, state, nodeOwner;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [this] {
        return Counts{match.Node(0).OnTargetChange.Count(), match.Node(1).OnOwnerChange.Count(),
                      match.Node(1).OnTargetChange.Count(), match.Controller().OnGameStateChange.Count(),
                      match.Controller().OnNodeOwneChange.Count()};
    };
    // The baseline already contains the live tutorial's subscriptions. A restart must swap them
    // one for one: a leftover would raise a count, a missing one would lower it.
    const Counts withOneTutorial = counts();
    for (int restart = 0; restart < 3; ++restart) {
        match.Controller().RestartLevel();
        match.Step(); // the old tutorial goes at the end of the frame
        EXPECT_EQ(counts(), withOneTutorial) << "restart " << restart;
    }

    // The live tutorial reacts from its start.
    match.Controller().PlayLevel();
    match.Node(0).SetTarget(&match.Node(1));
    EXPECT_EQ(Tutorial().HintProgress(), 1);
}

TEST_F(TutorialTest, HintsAreLaidOutByTheNodesTheyName) {
    struct Case {
        std::int32_t level;
        std::size_t hint;
        std::vector<std::size_t> path; // node positions in the builder's order
    };
    const Case cases[] = {
        {1, 0, {1, 0}},    // from the player's node [1] to the enemy [0]
        {2, 0, {0, 1}},    // node id 0 to node id 1 (the builder keeps the file's order)
        {2, 1, {0, 1, 2}}, // on through node id 1 to node [2]
        {3, 0, {0, 1}},    // node [0] to node id 1
        {3, 1, {0}},       // a double tap on node [0]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " hint " + std::to_string(c.hint));
        MatchFixture fresh;
        OpenOn(fresh, c.level);
        const auto& nodes = fresh.Controller().Graph().Nodes;
        engine::SceneObject& hint = *fresh.Controller()
                                         .TutorialObject()
                                         ->GetComponentInChildren<TutorialControllerBase>()
                                         ->_hintsGo.at(c.hint);
        const auto* pointer = hint.GetComponentInChildren<TutorialPointer>(true);
        ASSERT_NE(pointer, nullptr);
        ASSERT_EQ(pointer->Path.size(), c.path.size());
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            // The case's numbers are positions in the graph's list, not node ids. For {1, 0} the
            // finger's first point must be the place of the node at position 1.
            const engine::Vector3 node = nodes.at(c.path[i])->Object().Position();
            EXPECT_FLOAT_EQ(pointer->Path[i].x, node.x) << i;
            EXPECT_FLOAT_EQ(pointer->Path[i].y, node.y) << i;
        }
        // A single point leaves nothing to drag to, so it has to be a double tap; two or more
        // points make a drag.
        EXPECT_EQ(pointer->Kind,
                  c.path.size() == 1 ? TutorialPointer::Gesture::DoubleTap : TutorialPointer::Gesture::Drag);
        EXPECT_EQ(pointer->FingertipAt(0.0f), pointer->Path.front());
        // Sampled just short of the full length, because the gesture starts over from the first
        // node when the loop repeats.
        EXPECT_EQ(pointer->FingertipAt(pointer->LoopSeconds() - 0.01f), pointer->Path.back())
            << "the finger ends the loop where the gesture ends";
        const auto* card = hint.GetComponentInChildren<TutorialHintCard>(true);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Nodes, pointer->Path) << "the card sits below the nodes the finger shows";
        EXPECT_GT(card->BelowNodes, 1.0f) << "clear of them";
    }
}

TEST_F(TutorialTest, TheFingerPassesEveryNodeOfTheDragInOrder) {
    Open(2);
    match.Controller().PlayLevel();
    match.Node(0).SetTarget(&match.Node(1));
    // The second hint appears with this conquest. The pointer is then looked up without asking for
    // inactive objects, so the lookup has to come after it.
    ASSERT_TRUE(match.RunUntil([&] { return match.OwnerId(1) == 0; }));
    auto* pointer = Tutorial()._hintsGo.at(1)->GetComponentInChildren<TutorialPointer>();
    ASSERT_NE(pointer, nullptr);
    // The first moment the fingertip is on each node of the path.
    std::vector<float> reached;
    // The size of the list is also the index of the next node to look for. After the first hit it
    // is 1 and only Path[1] is compared, so a node passed out of turn does not count. The scan
    // covers one loop in steps of 0.01 seconds.
    for (float t = 0.0f; t < pointer->LoopSeconds() && reached.size() < pointer->Path.size(); t += 0.01f) {
        if ((pointer->FingertipAt(t) - pointer->Path[reached.size()]).Magnitude() < 0.1f) {
            reached.push_back(t);
        }
    }
    ASSERT_EQ(reached.size(), pointer->Path.size()) << "the finger reaches every node of the path, in order";
    EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));

    // Shown, the picture follows the fingertip as frames pass.
    const engine::Vector3 first = pointer->_hand->Object().Position();
    match.RunGameSeconds(1.5);
    EXPECT_NE(pointer->_hand->Object().Position(), first);
}

TEST_F(TutorialTest, AReloadedSceneMakesTheTutorialAgainWithItsOwnTexts) {
    Open(1);
    match.engine->LoadScene(GameSceneName);
    match.Step(2);
    const TutorialTexts* texts = TutorialTexts::Instance();
    ASSERT_NE(texts, nullptr) << "the reloaded scene's texts replaced the old ones";
    ASSERT_FALSE(texts->Level1.empty());
    std::vector<std::string> titles;
    for (const engine::Text* text :
         match.Controller().TutorialObject()->GetComponentsInChildren<engine::Text>(true)) {
        if (text->Object().name == "Title") {
            titles.push_back(text->text);
        }
    }
    // Comparing the whole list also fails when the tutorial holds no title or more than one, not
    // just when the text is wrong.
    EXPECT_EQ(titles, std::vector<std::string>{texts->Level1.front()});
}

TEST_F(TutorialTest, ATutorialOnARecordWithoutItsNodesLeavesThoseStepsOutAndSaysSo) {
    // Added before Open, this record takes the place of the packaged level 2. It has two nodes, at
    // positions 0 and 1, so the set-up step for position 2 finds nothing to work on.
    match.AddLevel(MakeLevel(2, {{0, 0, Human, 0, {1}}, {4, 0, Computer, 0, {0}}}));
    // Has to exist before Open, because the warning is written while the level is being set up.
    engine::ScopedLogCapture log;
    Open(2);
    EXPECT_EQ(match.Node(0).UnitsCount(), 7) << "node [0] is there";
    EXPECT_EQ(match.Node(1).UnitsCount(), 0) << "node id 1 is the computer's start, left alone";
    EXPECT_FALSE(match.Node(1).Spawner().Blocked);
    const bool warned = std::any_of(log.Lines().begin(), log.Lines().end(), [](const auto& line) {
        return line.level == engine::LogLevel::Warning && line.text.find("node [2]") != std::string::npos;
    });
    EXPECT_TRUE(warned);
    match.Controller().PlayLevel();
    match.Step(3);
    // The first hint needs nodes 0 and 1 alone, so it still comes up although the later step was
    // left out.
    EXPECT_TRUE(HintOn(0));
}

} // namespace
} // namespace tarvelle::testing
