/*
 * Opens small levels of one to three nodes and checks how a node keeps its target, unit count,
 * shields, owner and neighbours. Tests change a node through its setters or let the game clock
 * run, then compare the stored state with the events raised on the way. Production and shield
 * growth wait for PlayLevel, so a test that leaves it out sees a node at rest. Where the setup
 * differs between cases, each case opens a new match, so nothing carries over from the one before.
 */
#include "match/Constants.h"
#include "match/MatchFixture.h"
#include "match/MatchObserver.h"
#include "match/UnitSpawner.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::MakeLevel;
using testing::MatchFixture;

using testing::Computer;
using testing::Human;
using testing::Neutral;
using testing::OpenMatch;

// Game-clock and real times of every shield that grew, per node id.
class ShieldLog final : public MatchObserver {
public:
    // The log keeps a reference and reads the clocks on each event, so the engine has to outlive
    // it.
    explicit ShieldLog(const engine::Engine& engine) : _engine(engine) {}
    void OnShieldGrow(const NodeController& node) override {
        // Both clocks are read inside the callback, so one entry can be checked against the
        // game-clock deadline and against the real-time pace.
        grows.push_back({node.Id(), _engine.GetTime().GameTime(), _engine.GetTime().RealtimeSinceStartup()});
    }
    struct Grow {
        std::int32_t node = 0;
        double gameTime = 0.0;
        double realTime = 0.0;
    };
    // Entries keep the order in which they grew, so the differences between neighbouring ones are
    // the growth intervals. A node that never grew gives an empty list.
    [[nodiscard]] std::vector<Grow> Of(std::int32_t node) const {
        std::vector<Grow> result;
        for (const Grow& g : grows) {
            if (g.node == node) {
                result.push_back(g);
            }
        }
        return result;
    }
    std::vector<Grow> grows;

private:
    const engine::Engine& _engine;
};

// ----- targets

TEST(NodeTargetTest, AFriendlyNodeTargetingBackLosesItsTargetBeforeTheNewTargetIsAnnounced) {
    struct Case {
        const char* name;
        std::int32_t ownerA;
        std::int32_t ownerB;
        bool bLosesTarget;
    };
    // Two nodes with the same owner count as friendly, and that includes two neutral nodes, which
    // have no owner at all.
    const std::vector<Case> cases{
        {"both human", Human, Human, true},
        {"both neutral", Neutral, Neutral, true},
        {"human and computer", Human, Computer, false},
        {"human and neutral", Human, Neutral, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unlinked third node is always human, so the level still has a human start when both
        // tested nodes are neutral.
        auto match = OpenMatch(
            MakeLevel(10, {{-3, 0, c.ownerA, 0, {1}}, {3, 0, c.ownerB, 0, {0}}, {0, 5, Human, 0, {}}}));
        NodeController& a = match->Node(0);
        NodeController& b = match->Node(1);
        std::vector<std::string> log;
        const auto connA =
            a.OnTargetChange.Connect([&log](NodeController& n) { log.push_back("A:" + n.ToString()); });
        // The listener reads the target during the event, so the log shows what was already stored
        // when the event was raised and not only that it came.
        const auto connB = b.OnTargetChange.Connect([&log, &a](NodeController& n) {
            log.push_back("B:" + n.ToString() + (n.Target() == &a.Object() ? " ->A" : " ->none"));
        });

        b.SetTarget(&a);
        // In the friendly case this one call raises two events: B is cleared and announced first,
        // then A is announced. A listener of A therefore never sees the two nodes pointing at each
        // other.
        a.SetTarget(&b);

        EXPECT_EQ(a.Target(), &b.Object());
        EXPECT_EQ(a.TargetNode(), &b);
        if (c.bLosesTarget) {
            EXPECT_EQ(b.Target(), nullptr);
            EXPECT_EQ(log, (std::vector<std::string>{"B:Node 1 ->A", "B:Node 1 ->none", "A:Node 0"}));
        } else {
            // Opposing nodes may target each other, so B keeps its target and raises nothing
            // further.
            EXPECT_EQ(b.Target(), &a.Object());
            EXPECT_EQ(log, (std::vector<std::string>{"B:Node 1 ->A", "A:Node 0"}));
        }

        log.clear();
        // Clearing a target is announced as well, and B hears nothing of it.
        a.SetTarget(nullptr);
        EXPECT_EQ(a.Target(), nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"A:Node 0"}));
    }
}

// ----- unit count and shields

TEST(NodeUnitsTest, CountOperationsClampAndRaiseOneChangeEach) {
    enum class Op { Add, Remove, Set };
    struct Case {
        const char* name;
        Op op;
        std::int32_t start;
        std::int32_t argument;
        std::int32_t expected;
        bool overflow;
    };
    // The cap here is 10, and holding exactly 10 already counts as overflow: 9 + 1 turns it on, 10
    // - 1 turns it off. The cap marks a state and limits nothing, since 14 + 1 is stored as 15.
    // Only the lower end is clamped, and adding 0 to an empty node gives 1.
    const std::vector<Case> cases{
        {"adding nothing to an empty node leaves one", Op::Add, 0, 0, 1, false},
        {"adding past the cap is kept", Op::Add, 14, 1, 15, true},
        {"reaching the cap is overflow", Op::Add, 9, 1, 10, true},
        {"removing more than held stops at zero", Op::Remove, 3, 5, 0, false},
        {"removing below the cap ends overflow", Op::Remove, 10, 1, 9, false},
        {"a negative count is stored as zero", Op::Set, 4, -4, 0, false},
        {"any count may be set", Op::Set, 0, 37, 37, true},
    };
    // PlayLevel is not called, so no production can change the count between the steps. That lets
    // all cases share one node.
    auto match = OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {}}}));
    NodeController& node = match->Node(0);
    int raised = 0;
    std::int32_t seen = -1;
    const auto conn = node.OnUnitCountChange.Connect([&] {
        ++raised;
        seen = node.UnitsCount();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node.SetUnitsCount(c.start);
        // Setting the start count raises an event of its own, so the counter is cleared after it
        // and before the operation under test.
        raised = 0;
        switch (c.op) {
        case Op::Add:
            node.AddUnits(c.argument);
            break;
        case Op::Remove:
            node.RemoveUnits(c.argument);
            break;
        case Op::Set:
            node.SetUnitsCount(c.argument);
            break;
        }
        EXPECT_EQ(node.UnitsCount(), c.expected);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(seen, c.expected) << "listeners must see the stored count";
        EXPECT_EQ(node.IsInOverflowState(), c.overflow);
        // The two questions are exact opposites at every count tried, with no gap between the
        // thresholds: 9 asks for off and 10 asks for on.
        EXPECT_EQ(node.ShouldTurnOnOverflow(), c.overflow);
        EXPECT_EQ(node.ShouldTurnOffOverflow(), !c.overflow);
    }
}

// Storing the same value again still raises the event, so listeners can't take a call as proof of
// a change. Setting -2 twice puts it in the list twice.
TEST(NodeUnitsTest, SetShieldsStoresUnclampedValueThenRaisesOnce) {
    auto match = OpenMatch(MakeLevel(10, {{0, 0, Neutral, 4, {}}, {0, 5, Human, 0, {}}}));
    NodeController& node = match->Node(0);
    std::vector<std::int32_t> seen;
    const auto conn = node.OnShieldsChange.Connect([&] { seen.push_back(node.Shields()); });
    node.SetShields(20);
    node.SetShields(-2);
    node.SetShields(-2);
    EXPECT_EQ(node.Shields(), -2);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{20, -2, -2}));
}

// ----- owner

TEST(NodeOwnerTest, SetPlayerGivesShieldsByBonusAndStartsProductionOnlyForAFirstOwner) {
    struct Case {
        const char* name;
        NodeBonusType bonus;
        bool bonusNodes;
        bool started;
        bool previousOwner;
        bool toHuman; // otherwise the owner is set to none
        std::int32_t shields;
        bool producing;
    };
    // The node starts with 7 shields. Taking an owner replaces them with 5 under an active Shields
    // bonus and with 0 otherwise, while setting no owner leaves the 7. Production starts only if
    // three things hold together: there is a new owner, the match is running and the node had no
    // previous owner.
    const std::vector<Case> cases{
        {"first owner while running", NodeBonusType::None, false, true, false, true, 0, true},
        {"active Shields bonus", NodeBonusType::Shields, true, true, false, true, 5, true},
        {"Shields bonus switched off", NodeBonusType::Shields, false, true, false, true, 0, true},
        {"other active bonus", NodeBonusType::Speed, true, true, false, true, 0, true},
        {"first owner before the match starts", NodeBonusType::None, false, false, false, true, 0, false},
        {"a node that had an owner before", NodeBonusType::None, false, true, true, true, 0, false},
        {"no owner keeps the shields", NodeBonusType::Shields, true, true, false, false, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = OpenMatch(MakeLevel(10, {{-3, 0, Human, 0, {1}}, {3, 0, Neutral, 7, {0}, c.bonus}}),
                               1.5f, c.bonusNodes);
        if (c.started) {
            match->Controller().PlayLevel();
        }
        NodeController& node = match->Node(1);
        if (c.previousOwner) {
            // The previous owner is set by hand because the node starts neutral. Nothing else in
            // the setup differs from the first case, so this alone keeps production off.
            node.SetPreviousOwner(&match->Player(1));
        }
        int ownerEvents = 0;
        const auto conn = node.OnOwnerChange.Connect([&](NodeController&) { ++ownerEvents; });

        node.SetPlayer(c.toHuman ? &match->Player(0) : nullptr);

        EXPECT_EQ(node.Player(), c.toHuman ? &match->Player(0) : nullptr);
        EXPECT_EQ(node.Shields(), c.shields);
        EXPECT_EQ(node.Spawner().SpawnTimerOn(), c.producing);
        // SetPlayer changes the owner without raising OnOwnerChange, so code that listens for that
        // event isn't told by this call.
        EXPECT_EQ(ownerEvents, 0);
        // Production shows in the count on the next frame.
        const std::int32_t before = node.UnitsCount();
        match->Step();
        // The first unit comes on the very next frame and not after a full production interval.
        EXPECT_EQ(node.UnitsCount(), before + (c.producing ? 1 : 0));
    }
}

TEST(NodeOwnerTest, ResetRestoresTheStartQuietlyAndProducesOnlyAfterTheNextStart) {
    auto match = OpenMatch(
        MakeLevel(10, {{-4, 0, Human, 0, {1}}, {0, 0, Neutral, 6, {0, 2}}, {4, 0, Computer, 0, {1}}}));
    LevelController& controller = match->Controller();
    controller.PlayLevel();
    NodeController& human = match->Node(0);
    NodeController& neutral = match->Node(1);
    match->RunGameSeconds(5.0);
    // Every value that Reset has to restore is first moved away from its start: target, count,
    // shields and previous owner.
    human.SetTarget(&match->Node(2));
    human.SetUnitsCount(12);
    human.SetShields(4);
    human.SetPreviousOwner(&match->Player(1));
    neutral.SetShields(1);
    neutral.SetTarget(&human);
    ASSERT_TRUE(human.Spawner().SpawnTimerOn());

    // The listeners are connected after the targets were set, so they count only what Reset
    // raises. It clears both targets without an event.
    int targetEvents = 0;
    const auto c1 = human.OnTargetChange.Connect([&](NodeController&) { ++targetEvents; });
    const auto c2 = neutral.OnTargetChange.Connect([&](NodeController&) { ++targetEvents; });
    human.Reset(&match->Player(0));
    // Given an owner directly: no owner shields rule and no production start.
    neutral.Reset(&match->Player(0));

    EXPECT_EQ(targetEvents, 0);
    EXPECT_EQ(human.Target(), nullptr);
    EXPECT_EQ(neutral.Target(), nullptr);
    EXPECT_EQ(human.UnitsCount(), 0);
    EXPECT_EQ(human.Shields(), 0);
    EXPECT_EQ(human.PreviousOwner(), nullptr);
    EXPECT_EQ(neutral.Player(), &match->Player(0));
    // The recorded 6 come back although the node now has an owner, where SetPlayer would have
    // replaced them.
    EXPECT_EQ(neutral.Shields(), 6);
    EXPECT_EQ(neutral.UnitsCount(), 0);
    EXPECT_FALSE(human.Spawner().SpawnTimerOn());
    EXPECT_FALSE(neutral.Spawner().SpawnTimerOn());

    match->RunGameSeconds(4.0);
    EXPECT_EQ(human.UnitsCount(), 0) << "a reset node waits for the next start";
    EXPECT_EQ(neutral.UnitsCount(), 0);

    // Continuing from a pause is a start too: both nodes have an owner and no production running,
    // so each makes its first unit on the next frame. The formerly neutral one does so as well.
    controller.PauseGame();
    controller.ContinueGame();
    match->Step();
    EXPECT_EQ(human.UnitsCount(), 1);
    EXPECT_EQ(neutral.UnitsCount(), 1);
}

// ----- shield growth

TEST(NodeShieldsTest, GrowOneEveryFiveSecondsDividedByTheGameSpeedOnTheGameClock) {
    for (const float speed : {0.75f, 1.5f, 3.0f}) {
        SCOPED_TRACE("game speed " + std::to_string(speed));
        auto match = OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {}}}), speed);
        ShieldLog log(*match->engine);
        match->Controller().SetObserver(&log);
        match->Controller().PlayLevel();
        const double startGame = match->engine->GetTime().GameTime();
        // One frame lasts 1/60 s of real time and advances the game clock by that times the speed,
        // which is 0.025 s at speed 1.5.
        const double frameGame = speed / 60.0;
        // The first shield comes at once and four more follow after 1, 2, 3 and 4 intervals, so
        // 4.5 intervals give five and end well away from a deadline. At speed 1.5 the interval is
        // 3.33 s and the run lasts 15 s.
        match->RunGameSeconds(4.5 * 5.0 / speed);

        const auto grows = log.Of(0);
        ASSERT_EQ(grows.size(), 5u);
        EXPECT_EQ(match->Node(0).Shields(), 5);
        EXPECT_LE(grows[0].gameTime - startGame, frameGame + 1e-6)
            << "the first grows on the first running frame";
        const double interval = 5.0 / speed;
        for (std::size_t i = 1; i < grows.size(); ++i) {
            SCOPED_TRACE("shield " + std::to_string(i + 1));
            const double game = grows[i].gameTime - grows[i - 1].gameTime;
            EXPECT_GT(game, interval - 1e-6);
            // Growth happens only on a frame, so it may come up to one frame after its deadline
            // but never before it.
            EXPECT_LE(game, interval + frameGame + 1e-6);
            const double real = grows[i].realTime - grows[i - 1].realTime;
            // The speed counts twice in real time, because it shortens the interval and also makes
            // the game clock run faster. At speed 3 the interval is 1.67 game seconds, which pass
            // in 0.56 real seconds.
            EXPECT_NEAR(real, interval / speed, 1.0 / 60.0 + 1e-6);
        }
    }
}

TEST(NodeShieldsTest, GrowthStopsAtTheMaximumOfTheEffectiveBonus) {
    struct Case {
        const char* name;
        NodeBonusType bonus;
        bool bonusNodes;
        std::int32_t maximum;
    };
    // With bonus nodes off the recorded bonus has no effect and the plain maximum of 8 holds,
    // whether the bonus would have lowered it to 0 or raised it to 16.
    const std::vector<Case> cases{
        {"None", NodeBonusType::None, true, 8},
        {"Production", NodeBonusType::Production, true, 0},
        {"Speed", NodeBonusType::Speed, true, 3},
        {"Shields", NodeBonusType::Shields, true, 16},
        {"Production with bonus nodes off", NodeBonusType::Production, false, 8},
        {"Shields with bonus nodes off", NodeBonusType::Shields, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {}, c.bonus}}), 3.0f, c.bonusNodes);
        match->Controller().PlayLevel();
        // Eighteen intervals make 30 game seconds. The highest maximum, 16, is reached after 15 of
        // them, so the rest would show growth that runs past it.
        match->RunGameSeconds((17.0 + 1.0) * 5.0 / 3.0);
        EXPECT_EQ(match->Node(0).Shields(), c.maximum);
    }
}

TEST(NodeShieldsTest, GrowthNeverLowersShieldsAboveTheMaximum) {
    auto match = OpenMatch(MakeLevel(10, {{-4, 0, Neutral, 20, {1}},
                                          {0, 0, Human, 0, {0, 2}, NodeBonusType::Speed},
                                          {4, 0, Human, 0, {1}, NodeBonusType::Shields}}),
                           3.0f, true);
    match->Controller().PlayLevel();
    NodeController& neutral = match->Node(0);
    NodeController& speed = match->Node(1);
    NodeController& shields = match->Node(2);
    // The Speed bonus allows 3, so 12 is far above what growth could reach. It must stay as it is
    // and not be pulled down to the maximum.
    speed.SetShields(12);
    match->RunGameSeconds(17.0 * 5.0 / 3.0);
    ASSERT_EQ(shields.Shields(), 16);
    EXPECT_EQ(neutral.Shields(), 20) << "a neutral node keeps its start shields";
    EXPECT_EQ(speed.Shields(), 12);

    shields.SetBonusActivation(false);
    EXPECT_EQ(shields.Shields(), 16) << "switching the bonus off does not touch shields";
    // The maximum is now 8 and the node holds 16. Three more intervals would show a late
    // correction or further growth.
    match->RunGameSeconds(3.0 * 5.0 / 3.0);
    EXPECT_EQ(shields.Shields(), 16);
}

TEST(NodeShieldsTest, GrowOnlyWhileStartedAndOnceRightAfterALongPause) {
    auto match = OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {}}}), 1.5f);
    LevelController& controller = match->Controller();
    NodeController& node = match->Node(0);
    match->RunGameSeconds(12.0);
    EXPECT_EQ(node.Shields(), 0) << "no growth before the match starts";

    controller.PlayLevel();
    match->Step();
    ASSERT_EQ(node.Shields(), 1);

    controller.PauseGame();
    // The game clock goes on during a pause, otherwise this loop would never end. Thirty seconds
    // are nine intervals of 3.33 s.
    match->RunGameSeconds(30.0);
    EXPECT_EQ(node.Shields(), 1) << "no growth while paused";

    controller.ContinueGame();
    match->Step();
    EXPECT_EQ(node.Shields(), 2) << "the deadline passed during the pause";
    // The next deadline counts from the shield just grown, so the wait ends 0.1 s short of one
    // interval and the following 0.2 s carries it past. The margin is four frames of 0.025 s, more
    // than the overshoot of a run.
    match->RunGameSeconds(5.0 / 1.5 - 0.1);
    EXPECT_EQ(node.Shields(), 2) << "a long pause yields one shield, not the missed ones";
    match->RunGameSeconds(0.2);
    EXPECT_EQ(node.Shields(), 3);
}

TEST(NodeShieldsTest, ABlockedNodeGrowsNoShields) {
    auto match = OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {}}}), 3.0f);
    match->Node(0).BlockSpawn();
    match->Controller().PlayLevel();
    // Six intervals of 1.67 s pass here, so an unblocked node would have grown several shields.
    match->RunGameSeconds(10.0);
    EXPECT_EQ(match->Node(0).Shields(), 0);
    // The growth timer kept running while blocked, so the next shield comes within one interval.
    match->Node(0).UnblockSpawn();
    match->RunGameSeconds(5.0 / 3.0 + 0.1);
    EXPECT_EQ(match->Node(0).Shields(), 1);
}

// ----- neighbours

TEST(NodeNeighboursTest, DirectionsPointFromEachNeighbourToTheNodeInNeighbourOrder) {
    // The links name node 2 before node 1, so the result shows that the order comes from the
    // neighbour list and not from the ids.
    auto match =
        OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {2, 1}}, {0, -2, Neutral, 0, {}}, {3, 0, Neutral, 0, {}}}));
    NodeController& node = match->Node(0);
    const auto& directions = node.GetNeigbourDirections();
    ASSERT_EQ(directions.size(), 2u);
    EXPECT_EQ(directions[0].Node, &match->Node(2));
    // From node 2 at (3, 0) to the node at (0, 0) is (-3, 0), scaled to length one: (-1, 0). Node
    // 1 at (0, -2) gives (0, 2) and so (0, 1).
    EXPECT_NEAR(directions[0].Direction.x, -1.0f, 1e-6f);
    EXPECT_NEAR(directions[0].Direction.y, 0.0f, 1e-6f);
    EXPECT_EQ(directions[1].Node, &match->Node(1));
    EXPECT_NEAR(directions[1].Direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(directions[1].Direction.y, 1.0f, 1e-6f);

    // Only a list with entries rebuilds the directions, so after this call they still name the two
    // former neighbours.
    node.SetNeighbours({});
    EXPECT_TRUE(node.Neighbours().empty());
    EXPECT_EQ(node.GetNeigbourDirections().size(), 2u) << "an empty list leaves the directions";
}

} // namespace
} // namespace tarvelle
