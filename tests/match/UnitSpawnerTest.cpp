/*
 * Checks when a node produces units, when it sends them to its target, and how large each sent
 * unit is. A test opens a match, attaches a ProductionLog as the controller's observer, starts
 * play and steps frames until the log holds enough entries. The log stamps each entry with game
 * and real time, because game speed both shortens the spawner's intervals and scales the clock.
 * Entries stay in the order of the notices, which lets a test tell whether production or sending
 * came first within a frame.
 */
#include "match/UnitSpawner.h"

#include "engine/SceneObject.h"
#include "match/Constants.h"
#include "match/MatchFixture.h"
#include "match/MatchObserver.h"
#include "match/UnitController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::FixtureNode;
using testing::MakeLevel;
using testing::MatchFixture;

using testing::Computer;
using testing::Human;
using testing::Neutral;
using testing::OpenMatch;

// A source node on the left and a far computer node as the target on the right.
LevelData SourceAndTarget(std::int32_t sourcePlayer = Human, NodeBonusType bonus = NodeBonusType::None) {
    std::vector<FixtureNode> nodes{{-6, 0, sourcePlayer, 0, {1}, bonus}, {6, 0, Computer, 0, {0}}};
    // Keeps a human node in the level when the source belongs to someone else. It lies off the
    // line between source and target and has no neighbours of its own.
    if (sourcePlayer != Human) {
        nodes.push_back({0, 6, Human, 0, {}});
    }
    return MakeLevel(10, nodes);
}

// Every unit produced and sent, with the clocks at that moment.
class ProductionLog final : public MatchObserver {
public:
    // One record serves both kinds of notice; for a production the send-only numbers stay zero and
    // unit stays null.
    struct Entry {
        bool send = false;
        std::int32_t node = 0;
        double gameTime = 0.0;
        double realTime = 0.0;
        std::int32_t unitsBefore = 0; // sends only
        std::int32_t hp = 0;          // sends only
        std::int32_t unitsAfter = 0;
        float scale = 0.0f; // sends only
        float speed = 0.0f; // sends only
        const UnitController* unit = nullptr;
    };

    explicit ProductionLog(const engine::Engine& engine) : _engine(engine) {}

    void OnProduce(const NodeController& node) override {
        entries.push_back({false, node.Id(), Now(), Real(), 0, 0, node.UnitsCount(), 0.0f, 0.0f, nullptr});
    }
    void OnSend(const NodeController& node, const UnitController& unit, std::int32_t unitsBefore) override {
        // The node's count is read at the moment of the notice, when the sent units have already
        // been taken off, so unitsBefore has to come from the caller.
        entries.push_back({true, node.Id(), Now(), Real(), unitsBefore, unit.Hp(), node.UnitsCount(),
                           unit.Object().LocalScale().x, unit.Speed(), &unit});
    }

    // Returns copies in recorded order, so a result taken earlier does not change while the match
    // goes on.
    [[nodiscard]] std::vector<Entry> Of(std::int32_t node, bool send) const {
        std::vector<Entry> result;
        for (const Entry& e : entries) {
            if (e.node == node && e.send == send) {
                result.push_back(e);
            }
        }
        return result;
    }

    std::vector<Entry> entries;

private:
    [[nodiscard]] double Now() const { return _engine.GetTime().GameTime(); }
    [[nodiscard]] double Real() const { return _engine.GetTime().RealtimeSinceStartup(); }
    // A reference, so the engine has to outlive the log. The tests declare the match first, which
    // destroys the log before it.
    const engine::Engine& _engine;
};

// Steps until the log holds `count` entries of the kind for the node, or the game seconds pass.
void RunUntil(MatchFixture& match, const ProductionLog& log, std::int32_t node, bool send, std::size_t count,
              double maxGameSeconds) {
    // The limit turns an entry that never comes into a failed assertion in the caller and not an
    // endless loop. The count is the total since the log was last cleared, so callers waiting for
    // one more pass the present size plus one.
    const double until = match.engine->GetTime().GameTime() + maxGameSeconds;
    while (log.Of(node, send).size() < count && match.engine->GetTime().GameTime() < until) {
        match.Step();
    }
}

// A timer can only fire on a frame, so each gap may exceed the interval by up to one frame but
// must not fall short of it. With interval 2.0 and speed 1.5 a frame is 0.025 game seconds: gaps
// must lie between 2.0 and 2.025 game seconds, or about 1.333 real seconds give or take one frame.
// The extra 1e-4 absorbs rounding. Fewer than two entries check nothing, so callers assert the
// number first.
void ExpectIntervals(const std::vector<ProductionLog::Entry>& entries, double gameInterval, float speed) {
    const double frameGame = speed / 60.0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        SCOPED_TRACE("interval " + std::to_string(i));
        const double game = entries[i].gameTime - entries[i - 1].gameTime;
        EXPECT_GT(game, gameInterval - 1e-4);
        EXPECT_LE(game, gameInterval + frameGame + 1e-4);
        const double real = entries[i].realTime - entries[i - 1].realTime;
        EXPECT_NEAR(real, gameInterval / speed, 1.0 / 60.0 + 1e-4);
    }
}

// ----- cadence

TEST(UnitSpawnerCadenceTest, ProductionIntervalFollowsBonusSlowdownAndGameSpeed) {
    struct Case {
        const char* name;
        float speed;
        NodeBonusType bonus;
        bool bonusNodes;
        bool slowed;
        double delay; // game seconds at speed 1
    };
    // The last row fixes the precedence: a slowed node with the Production bonus waits the full 12
    // seconds, so the bonus does not shorten the slowed delay. A bonus counts only while bonus
    // nodes are switched on.
    const std::vector<Case> cases{
        {"base at 0.75", 0.75f, NodeBonusType::None, false, false, 3.0},
        {"base at 1.5", 1.5f, NodeBonusType::None, false, false, 3.0},
        {"base at 3.0", 3.0f, NodeBonusType::None, false, false, 3.0},
        {"Production bonus", 1.5f, NodeBonusType::Production, true, false, 1.0},
        {"Production bonus at 3.0", 3.0f, NodeBonusType::Production, true, false, 1.0},
        {"Production with bonus nodes off", 1.5f, NodeBonusType::Production, false, false, 3.0},
        {"Speed bonus produces at the base rate", 1.5f, NodeBonusType::Speed, true, false, 3.0},
        {"slowed", 1.5f, NodeBonusType::None, false, true, 12.0},
        {"slowed with Production bonus", 3.0f, NodeBonusType::Production, true, true, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = OpenMatch(SourceAndTarget(Human, c.bonus), c.speed, c.bonusNodes);
        ProductionLog log(*match->engine);
        match->Controller().SetObserver(&log);
        if (c.slowed) {
            // Set before play starts, so that the very first interval is already the long one.
            match->Node(0).SlowSpawn();
        }
        match->Controller().PlayLevel();
        const double start = match->engine->GetTime().GameTime();
        // Speed acts twice. A delay of 3.0 at speed 1.5 is 2.0 game seconds, and as the clock also
        // runs 1.5 times as fast that is 1.333 real seconds; at speed 3.0 it is 1.0 game second
        // and a third of a real one.
        const double interval = c.delay / c.speed;
        // The first unit comes at once, so four units need three intervals; the limit allows four
        // and a second more.
        RunUntil(*match, log, 0, false, 4, 4.0 * interval + 1.0);
        const auto produced = log.Of(0, false);
        ASSERT_EQ(produced.size(), 4u);
        EXPECT_LE(produced[0].gameTime - start, c.speed / 60.0 + 1e-6)
            << "the first unit comes on the first frame";
        ExpectIntervals(produced, interval, c.speed);
        EXPECT_EQ(match->Node(0).UnitsCount(), 4);
    }
}

TEST(UnitSpawnerCadenceTest, SendingIntervalIsFortyFiveHundredthsDividedByGameSpeed) {
    for (const float speed : {0.75f, 1.5f, 3.0f}) {
        SCOPED_TRACE("game speed " + std::to_string(speed));
        auto match = OpenMatch(SourceAndTarget(), speed);
        ProductionLog log(*match->engine);
        match->Controller().SetObserver(&log);
        NodeController& source = match->Node(0);
        // Eight plus the unit produced on the first frame makes nine, which stays below the 11
        // where groups begin, so each send is a single. Five sends span four gaps, 1.2 game
        // seconds at speed 1.5, and the next production is due only after 2.0.
        source.SetUnitsCount(8);
        source.SetTarget(&match->Node(1));
        match->Controller().PlayLevel();
        RunUntil(*match, log, 0, true, 5, 5.0 * 0.45 / speed + 1.0);
        const auto sent = log.Of(0, true);
        ASSERT_EQ(sent.size(), 5u);
        ExpectIntervals(sent, 0.45 / speed, speed);
        for (const auto& s : sent) {
            EXPECT_EQ(s.hp, 1);
            EXPECT_EQ(s.unitsAfter, s.unitsBefore - 1);
        }
    }
}

TEST(UnitSpawnerCadenceTest, TheFirstRunningFrameProducesInEveryOwnedNode) {
    auto match = OpenMatch(MakeLevel(10, {{-6, 0, Human, 0, {1}},
                                          {0, 0, Human, 0, {0, 2}},
                                          {6, 0, Computer, 0, {1}},
                                          {0, 6, Neutral, 0, {}}}));
    // Time passes before play begins to show that it neither makes units nor leaves a backlog: one
    // frame after the start each owned node has exactly one.
    match->RunGameSeconds(5.0);
    for (const std::int32_t id : {0, 1, 2, 3}) {
        EXPECT_EQ(match->Node(id).UnitsCount(), 0) << "node " << id << " before the start";
    }
    match->Controller().PlayLevel();
    match->Step();
    EXPECT_EQ(match->Node(0).UnitsCount(), 1);
    EXPECT_EQ(match->Node(1).UnitsCount(), 1);
    EXPECT_EQ(match->Node(2).UnitsCount(), 1);
    EXPECT_EQ(match->Node(3).UnitsCount(), 0);
}

TEST(UnitSpawnerCadenceTest, ProductionComesBeforeSendingWhenBothAreDueInOneFrame) {
    auto match = OpenMatch(SourceAndTarget());
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    LevelController& controller = match->Controller();
    NodeController& source = match->Node(0);
    controller.PlayLevel();
    match->Step();
    controller.PauseGame();
    match->RunGameSeconds(5.0); // both deadlines pass while paused
    // Ten is the count at which the order shows. Producing first gives 11, sends 5 and leaves 6;
    // sending first would send a single and end at 10.
    source.SetUnitsCount(10);
    source.SetTarget(&match->Node(1));
    // Drops the production of the first frame, so the log holds just what happens after the game
    // continues.
    log.entries.clear();
    controller.ContinueGame();
    match->Step();

    // Produced to 11 first, so the send is a group of 5.
    ASSERT_EQ(log.Of(0, false).size(), 1u);
    const auto sent = log.Of(0, true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].unitsBefore, 11);
    EXPECT_EQ(sent[0].hp, 5);
    EXPECT_EQ(source.UnitsCount(), 6);
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_FALSE(log.entries[0].send);
    EXPECT_TRUE(log.entries[1].send);
}

// ----- what is sent

TEST(UnitSpawnerSendTest, StrengthAndSizeOfTheUnitSentDependOnTheCount) {
    struct Case {
        std::int32_t count;
        std::int32_t hp; // 0: nothing is sent
        float scale;
    };
    // The counts sit on both sides of each step: up to 10 a single leaves, from 11 to 20 a group
    // of 5, and from 21 a group of 10. The scale grows with the group.
    const std::vector<Case> cases{
        {0, 0, 0.0f},  {1, 1, 1.0f},   {10, 1, 1.0f},  {11, 5, 1.3f},
        {20, 5, 1.3f}, {21, 10, 1.7f}, {35, 10, 1.7f},
    };
    auto match = OpenMatch(SourceAndTarget());
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    NodeController& source = match->Node(0);
    match->Controller().PlayLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        // Wait for a production so that none falls into the short window below.
        const std::size_t produced = log.Of(0, false).size();
        RunUntil(*match, log, 0, false, produced + 1, 3.0);
        source.ClearTarget();
        source.SetUnitsCount(c.count);
        source.SetTarget(&match->Node(1));
        // Counted only now, because the target of the previous case was still set during the wait
        // above and its sends are in the log too.
        const std::size_t sent = log.Of(0, true).size();
        RunUntil(*match, log, 0, true, sent + 1, 1.0);
        const auto sends = log.Of(0, true);
        if (c.hp == 0) {
            // No send within the second, and a count still at zero shows that no production
            // slipped in either.
            EXPECT_EQ(sends.size(), sent);
            EXPECT_EQ(source.UnitsCount(), 0);
            continue;
        }
        ASSERT_EQ(sends.size(), sent + 1);
        EXPECT_EQ(sends.back().unitsBefore, c.count);
        EXPECT_EQ(sends.back().hp, c.hp);
        EXPECT_EQ(sends.back().unitsAfter, c.count - c.hp);
        EXPECT_FLOAT_EQ(sends.back().scale, c.scale);
    }
}

TEST(UnitSpawnerSendTest, TwentyOneUnitsLeaveAsTenThenFiveThenSingles) {
    auto match = OpenMatch(SourceAndTarget());
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    NodeController& source = match->Node(0);
    match->Controller().PlayLevel();
    // Uses up the production due on the first frame. The next one is 3.0 / speed away while five
    // sends span 1.8 / speed, so the count falls from exactly 21 by sends alone.
    match->Step();
    source.SetUnitsCount(21);
    source.SetTarget(&match->Node(1));
    RunUntil(*match, log, 0, true, 5, 2.0);
    const auto sent = log.Of(0, true);
    ASSERT_EQ(sent.size(), 5u);
    ASSERT_EQ(log.Of(0, false).size(), 1u) << "no production in between";
    std::vector<std::pair<std::int32_t, std::int32_t>> got;
    for (const auto& s : sent) {
        got.emplace_back(s.hp, s.unitsAfter);
    }
    // The group size is chosen afresh from what is left each time: 21 sends 10, the remaining 11
    // sends 5, and the remaining 6 goes down one by one.
    EXPECT_EQ(got,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 11}, {5, 6}, {1, 5}, {1, 4}, {1, 3}}));
}

TEST(UnitSpawnerSendTest, UnitsFromANodeWithTheSpeedBonusInForceTravelFast) {
    struct Case {
        const char* name;
        NodeBonusType bonus;
        bool bonusNodes;
        float speed;
    };
    const std::vector<Case> cases{
        {"Speed bonus", NodeBonusType::Speed, true, 5.5f},
        {"Speed bonus switched off", NodeBonusType::Speed, false, 1.5f},
        {"no bonus", NodeBonusType::None, true, 1.5f},
        {"Production bonus", NodeBonusType::Production, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = OpenMatch(SourceAndTarget(Human, c.bonus), 1.5f, c.bonusNodes);
        ProductionLog log(*match->engine);
        match->Controller().SetObserver(&log);
        NodeController& source = match->Node(0);
        source.SetUnitsCount(3);
        source.SetTarget(&match->Node(1));
        match->Controller().PlayLevel();
        RunUntil(*match, log, 0, true, 1, 1.0);
        const auto sent = log.Of(0, true);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_FLOAT_EQ(sent[0].speed, c.speed);
        // The target is 12 units away and the fastest case covers less than 2 in the frames below,
        // so the unit is still travelling when it is measured.
        const engine::SceneObject& unit = sent[0].unit->Object();
        match->Step(2); // the unit starts moving once it has woken
        const float x0 = unit.Position().x;
        match->Step(10);
        // 10 frames of 1/60 s at time scale 1.5.
        EXPECT_NEAR(unit.Position().x - x0, c.speed * 10.0f * 1.5f / 60.0f, 1e-3f);
        EXPECT_FLOAT_EQ(unit.Position().y, 0.0f);
    }
}

// ----- when nothing is made

TEST(UnitSpawnerIdleTest, ABlockedNodeKeepsItsCountAndResumesWhenUnblocked) {
    auto match = OpenMatch(SourceAndTarget());
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    NodeController& source = match->Node(0);
    source.SetUnitsCount(7);
    source.SetTarget(&match->Node(1));
    source.BlockSpawn();
    match->Controller().PlayLevel();
    match->RunGameSeconds(10.0);
    EXPECT_EQ(source.UnitsCount(), 7);
    EXPECT_TRUE(log.Of(0, false).empty());
    EXPECT_TRUE(log.Of(0, true).empty());

    source.UnblockSpawn();
    // Both timers ran out during the block, so one frame produces and sends: 7 + 1 - 1 is 7 again.
    // The count alone could not tell this from an idle frame, hence the log checks.
    match->Step();
    EXPECT_EQ(log.Of(0, false).size(), 1u);
    EXPECT_EQ(log.Of(0, true).size(), 1u);
    EXPECT_EQ(source.UnitsCount(), 7);
}

TEST(UnitSpawnerIdleTest, BlockAndSlowdownSurviveARestart) {
    auto match = OpenMatch(SourceAndTarget());
    NodeController& source = match->Node(0);
    source.BlockSpawn();
    source.SlowSpawn();
    match->Controller().PlayLevel();
    match->Step();
    // The reference to the source stays usable because a restart resets the nodes in place.
    match->Controller().RestartLevel();
    EXPECT_TRUE(source.Spawner().Blocked);
    EXPECT_TRUE(source.Spawner().SlowedSpawn);
}

TEST(UnitSpawnerIdleTest, ANeutralNodeNeverProducesNorSends) {
    auto match = OpenMatch(MakeLevel(
        10,
        {{-6, 0, Neutral, 0, {1}}, {6, 0, Computer, 0, {0}}, {0, 6, Human, 0, {1}}, {0, -6, Human, 0, {1}}}));
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    match->Controller().PlayLevel();
    // Lets node 3 produce as a human node first, so that it really is a producing node that gives
    // up its owner.
    match->Step();
    NodeController& neutral = match->Node(0);
    // A node that had an owner and was given up (the single-player start) is neutral as well.
    NodeController& givenUp = match->Node(3);
    givenUp.SetPlayer(nullptr);
    for (NodeController* node : {&neutral, &givenUp}) {
        node->SetUnitsCount(5);
        node->SetTarget(&match->Node(1));
    }
    // Removes the productions of that first frame, which would otherwise make the check for node 3
    // fail.
    log.entries.clear();
    match->RunGameSeconds(10.0);
    for (const std::int32_t id : {0, 3}) {
        SCOPED_TRACE("node " + std::to_string(id));
        EXPECT_EQ(match->Node(id).UnitsCount(), 5);
        EXPECT_TRUE(log.Of(id, false).empty());
        EXPECT_TRUE(log.Of(id, true).empty());
    }
    EXPECT_FALSE(log.Of(2, false).empty()) << "the human node beside them does produce";
}

TEST(UnitSpawnerIdleTest, WithoutATargetTheCountGrowsPastTheCap) {
    auto match = OpenMatch(SourceAndTarget(), 3.0f);
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    match->Controller().PlayLevel();
    // At speed 3.0 units come 1.0 game second apart and the first at once, so fifteen need about
    // 14 of the 20 seconds allowed.
    RunUntil(*match, log, 0, false, 15, 20.0);
    ASSERT_EQ(log.Of(0, false).size(), 15u);
    EXPECT_EQ(match->Node(0).UnitsCount(), 15);
    EXPECT_TRUE(match->Node(0).IsInOverflowState());
}

TEST(UnitSpawnerIdleTest, PauseHoldsBothTimersAndContinueFiresThemOnTheFirstFrame) {
    auto match = OpenMatch(SourceAndTarget());
    ProductionLog log(*match->engine);
    match->Controller().SetObserver(&log);
    LevelController& controller = match->Controller();
    NodeController& source = match->Node(0);
    source.SetUnitsCount(6);
    source.SetTarget(&match->Node(1));
    controller.PlayLevel();
    match->RunGameSeconds(1.0);
    controller.PauseGame();
    // Noted after the pause, so the comparison covers the paused stretch alone.
    const std::size_t produced = log.Of(0, false).size();
    const std::size_t sent = log.Of(0, true).size();
    const std::int32_t count = source.UnitsCount();
    match->RunGameSeconds(10.0);
    EXPECT_EQ(log.Of(0, false).size(), produced);
    EXPECT_EQ(log.Of(0, true).size(), sent);
    EXPECT_EQ(source.UnitsCount(), count);

    controller.ContinueGame();
    match->Step();
    // Exactly one of each: the deadlines that passed during the pause fire once, and the intervals
    // missed meanwhile are not made up.
    EXPECT_EQ(log.Of(0, false).size(), produced + 1);
    EXPECT_EQ(log.Of(0, true).size(), sent + 1);
}

} // namespace
} // namespace tarvelle
