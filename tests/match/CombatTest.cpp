/*
 * Plays small matches step by step and checks what happens when units meet nodes and each other,
 * how travelling units react to changes of the match state, and how pooled units are reused. A
 * test usually opens a level with OpenMatch, blocks production, sets the node counts, sends units
 * with Launch and steps until something has happened. CombatLog, set as the match's observer,
 * copies values at the moment of an event, since the unit may be gone right after it. Owners in
 * level data count from 1 and ids in the match from 0, so the code subtracts 1 in between.
 */
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/Constants.h"
#include "match/MatchFixture.h"
#include "match/MatchObserver.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"
#include "match/UnitSpawner.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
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

// The human and one computer player, far apart on one link.
LevelData DuelLevel() {
    // Each entry gives a position, an owner, shields and the ids of linked nodes. The two nodes
    // stand 12 apart and have no shields.
    return MakeLevel(10, {{-6, 0, Human, 0, {1}}, {6, 0, Computer, 0, {0}}});
}

// Starts the match with every node held still, so only the units the test sends change counts.
void StartWithNodesBlocked(MatchFixture& match) {
    // Blocking comes before PlayLevel, so no node can produce a unit between the start and the
    // block.
    for (NodeController* node : match.Controller().Graph().Nodes) {
        node->BlockSpawn();
    }
    match.Controller().PlayLevel();
}

// A unit sent by hand, the way a node sends one, with any strength.
UnitController& Launch(MatchFixture& match, NodeController& from, NodeController& to, std::int32_t owner,
                       std::int32_t hp) {
    // The unit comes from the pool and not out of the node's count, so a source set to 20 still
    // has 20 after sending 5. The reference stays usable after the unit ends, because the pool
    // keeps its objects, but it may then stand for the next unit handed out.
    UnitController& unit = match.Controller().CreateUnit(from);
    // Owners count from 1 and players from 0, so Human is Player(0). Neutral has no player and
    // becomes null.
    unit.Init(owner == Neutral ? nullptr : &match.Player(owner - 1), false);
    unit.SendUnit(from.Object(), to.Object(), hp);
    return unit;
}

// Every hit of a node and every fight, as the match reports them.
class CombatLog final : public MatchObserver {
public:
    // Strength and scale are stored as values, because the pointer may show a later use of the
    // same pooled object. The pointer serves to tell units apart.
    struct Hit {
        std::int32_t node = 0;
        const UnitController* unit = nullptr;
        std::int32_t hp = 0;
        float scale = 0.0f;
        NodeSnapshot before;
        NodeSnapshot after;
    };
    struct Damage {
        const UnitController* unit = nullptr;
        std::int32_t hpBefore = 0;
        std::int32_t damage = 0;
    };
    void OnNodeHit(const NodeController& node, const UnitController& unit, const NodeSnapshot& before,
                   const NodeSnapshot& after) override {
        hits.push_back({node.Id(), &unit, unit.Hp(), unit.Object().LocalScale().x, before, after});
    }
    void OnUnitDamage(const UnitController& unit, std::int32_t hpBefore, std::int32_t damage) override {
        damages.push_back({&unit, hpBefore, damage});
    }
    // Counts pairs: two units that meet give one contact, but a damage report for each of them.
    void OnUnitContact(const UnitController&, const UnitController&) override { ++contacts; }

    std::vector<Hit> hits;
    std::vector<Damage> damages;
    int contacts = 0;
};

// Steps until the condition holds or the game seconds have passed; true when it held.
bool StepUntil(MatchFixture& match, const std::function<bool()>& done, double maxGameSeconds = 20.0) {
    // The condition is tested before the clock, so it can hold without a single step, and it still
    // counts in the step that reaches the limit.
    const double until = match.engine->GetTime().GameTime() + maxGameSeconds;
    while (!done()) {
        if (match.engine->GetTime().GameTime() >= until) {
            return false;
        }
        match.Step();
    }
    return true;
}

bool Active(const UnitController& unit) {
    return unit.Object().ActiveSelf();
}

// Particles are pooled and may still be active from earlier, so the tests compare this count with
// one taken before the event.
std::size_t ActiveParticles(MatchFixture& match) {
    return match.Controller()._unitDeadParticlePool->ActiveCount();
}

// ----- a unit reaching a node

TEST(CombatNodeTest, AUnitBreaksShieldsFirstThenUnitsAndConquersWhenStronger) {
    // A hit uses up shields first, then units, and takes the node when strength is left over: 7
    // against 2 shields and 4 units leaves 7 - 6 = 1 for the human, while 6 leaves the computer an
    // empty node. An exact match is therefore no conquest. On a node of the sender's own side the
    // strength is added to the units and the shields stay as they are.
    struct Case {
        const char* name;
        std::int32_t owner;
        NodeBonusType bonus;
        // Tells whether bonuses count in this match. A conquered Shields node has 5 shields
        // afterwards when they do and 0 when they do not.
        bool bonusNodes;
        std::int32_t shields;
        std::int32_t units;
        std::int32_t hp;
        std::int32_t expectOwner;
        std::int32_t expectShields;
        std::int32_t expectUnits;
    };
    const std::vector<Case> cases{
        {"shields take part of it", Computer, NodeBonusType::None, false, 2, 4, 1, Computer, 1, 4},
        {"shields take all of it", Computer, NodeBonusType::None, false, 2, 4, 2, Computer, 0, 4},
        {"3 against 2 shields and 4 units", Computer, NodeBonusType::None, false, 2, 4, 3, Computer, 0, 3},
        {"6 leaves the owner with no units", Computer, NodeBonusType::None, false, 2, 4, 6, Computer, 0, 0},
        {"7 conquers with 1", Computer, NodeBonusType::None, false, 2, 4, 7, Human, 0, 1},
        {"10 against 3 shields and 2 units", Computer, NodeBonusType::None, false, 3, 2, 10, Human, 0, 5},
        {"an empty node falls to a single", Computer, NodeBonusType::None, false, 0, 0, 1, Human, 0, 1},
        {"4 against a neutral node's 5 shields", Neutral, NodeBonusType::None, false, 5, 0, 4, Neutral, 1, 0},
        {"a neutral node without shields", Neutral, NodeBonusType::None, false, 0, 0, 2, Human, 0, 2},
        {"conquest of an active Shields bonus", Computer, NodeBonusType::Shields, true, 2, 4, 9, Human, 5, 3},
        {"conquest of a Shields bonus switched off", Computer, NodeBonusType::Shields, false, 2, 4, 9, Human,
         0, 3},
        {"reinforcement adds to units only", Human, NodeBonusType::None, false, 2, 4, 3, Human, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spare computer node keeps the match going after a conquest.
        auto match = OpenMatch(MakeLevel(10, {{-5, 0, Human, 0, {1}},
                                              {3, 0, c.owner, c.shields, {0}, c.bonus},
                                              {0, 6, Computer, 0, {}}}),
                               1.5f, c.bonusNodes);
        CombatLog log;
        match->Controller().SetObserver(&log);
        StartWithNodesBlocked(*match);
        NodeController& target = match->Node(1);
        PlayerController* const ownerBefore = target.Player();
        // Set before the handler below is connected, so these changes are not counted.
        target.SetShields(c.shields);
        target.SetUnitsCount(c.units);
        const std::size_t particles = ActiveParticles(*match);
        int countChanges = 0;
        const auto conn = target.OnUnitCountChange.Connect([&] { ++countChanges; });

        UnitController& unit = Launch(*match, match->Node(0), target, Human, c.hp);
        ASSERT_TRUE(StepUntil(*match, [&] { return !log.hits.empty(); }));
        // An attack no stronger than the shields does not reach the units: 4 against 5 shields
        // reports no change. The other cases, reinforcement and conquest included, change the
        // count in one single report.
        const bool absorbedByShields = c.owner != Human && c.shields >= c.hp;
        EXPECT_EQ(countChanges, absorbedByShields ? 0 : 1)
            << "shields that take the whole hit leave the units alone";

        ASSERT_EQ(log.hits.size(), 1u);
        EXPECT_EQ(log.hits[0].node, 1);
        EXPECT_EQ(log.hits[0].hp, c.hp);
        EXPECT_EQ(log.hits[0].before.Shields, c.shields);
        EXPECT_EQ(log.hits[0].before.Units, c.units);
        EXPECT_EQ(match->OwnerId(1), c.expectOwner - 1);
        EXPECT_EQ(target.Shields(), c.expectShields);
        EXPECT_EQ(target.UnitsCount(), c.expectUnits);
        EXPECT_FALSE(Active(unit)) << "the unit ends at the node";
        // Ownership at the moment of contact decides: any attack, conquest included, leaves a particle.
        const bool attack = c.owner != Human;
        EXPECT_EQ(ActiveParticles(*match), particles + (attack ? 1u : 0u));
        if (c.expectOwner != c.owner) {
            EXPECT_EQ(target.PreviousOwner(), ownerBefore);
        }
        EXPECT_EQ(match->Controller().GetGameState(), GameState::Started);
    }
}

// Writes down the node's state inside each of its callbacks, so the log shows what a handler can
// rely on at that moment. The unit's 7 beats 2 shields and 4 units and leaves 1.
TEST(CombatNodeTest, AConquestClearsTheTargetSetsPreviousOwnerUnitsThenOwnerThenAnnounces) {
    auto match = OpenMatch(
        MakeLevel(10, {{-5, 0, Human, 0, {1}}, {3, 0, Computer, 0, {0, 2}}, {0, 6, Computer, 0, {1}}}));
    StartWithNodesBlocked(*match);
    NodeController& target = match->Node(1);
    target.SetTarget(&match->Node(2));
    target.SetShields(2);
    target.SetUnitsCount(4);
    const auto id = [](const PlayerController* p) {
        return p == nullptr ? std::string("-") : std::to_string(p->ID);
    };
    std::vector<std::string> log;
    const auto state = [&](const char* what) {
        log.push_back(
            std::string(what) + " owner=" + id(target.Player()) + " prev=" + id(target.PreviousOwner()) +
            " units=" + std::to_string(target.UnitsCount()) + " shields=" + std::to_string(target.Shields()) +
            (target.Target() == nullptr ? " target=none" : " target=set"));
    };
    // Connected after the setup above, so that setting the target, shields and units adds no lines
    // to the log.
    const auto c1 = target.OnTargetChange.Connect([&](NodeController&) { state("target"); });
    const auto c2 = target.OnUnitCountChange.Connect([&] { state("units"); });
    const auto c3 = target.OnShieldsChange.Connect([&] { state("shields"); });
    const auto c4 = target.OnOwnerChange.Connect([&](NodeController&) { state("owner"); });
    // The match controller hears of the conquest through the same list; its order there is not fixed.
    std::vector<std::string> announced;
    const auto c5 = match->Controller().OnNodeOwneChange.Connect([&](NodeController& n) {
        announced.push_back(n.ToString() + " owner=" + id(n.Player()) +
                            " units=" + std::to_string(n.UnitsCount()));
    });
    const std::size_t animations = match->Controller()._nodeConquerAnimPool->ActiveCount();

    UnitController& unit = Launch(*match, match->Node(0), target, Human, 7);
    ASSERT_TRUE(StepUntil(*match, [&] { return !Active(unit); }));

    // A handler of the unit count sees the new count together with the old owner and the old
    // shields, while the shields handler already sees the new owner. Code that needs the finished
    // conquest has to wait for OnOwnerChange, where owner, units and shields all have their final
    // values.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "target owner=1 prev=- units=4 shields=2 target=none",
                       "units owner=1 prev=1 units=1 shields=2 target=none",
                       "shields owner=0 prev=1 units=1 shields=0 target=none",
                       "owner owner=0 prev=1 units=1 shields=0 target=none",
                   }));
    EXPECT_EQ(announced, (std::vector<std::string>{"Node 1 owner=0 units=1"}));
    EXPECT_EQ(match->Controller()._nodeConquerAnimPool->ActiveCount(), animations + 1);
}

TEST(CombatNodeTest, AConqueredNeutralNodeStartsProducingAndATakenOwnedNodeKeepsOn) {
    auto match = OpenMatch(MakeLevel(10, {{-5, 0, Human, 0, {1, 2}},
                                          {3, 0, Neutral, 0, {0}},
                                          {0, 6, Computer, 0, {0}},
                                          {0, -6, Computer, 0, {}}}));
    // Nodes 0 and 3 are blocked and node 2 goes on producing. Node 3 has no links and keeps the
    // computer in the match once node 2 is taken.
    match->Controller().PlayLevel();
    match->Node(0).BlockSpawn();
    match->Node(3).BlockSpawn();
    NodeController& neutral = match->Node(1);
    NodeController& computer = match->Node(2);
    // A neutral node does not produce, so a timer running after the hit must have been started by
    // the conquest.
    ASSERT_FALSE(neutral.Spawner().SpawnTimerOn());
    UnitController& first = Launch(*match, match->Node(0), neutral, Human, 1);
    ASSERT_TRUE(StepUntil(*match, [&] { return !Active(first); }));
    ASSERT_EQ(match->OwnerId(1), 0);
    EXPECT_TRUE(neutral.Spawner().SpawnTimerOn());
    EXPECT_TRUE(StepUntil(
        *match, [&] { return neutral.UnitsCount() == 2; }, 2.5))
        << "it produces from now on";

    // Node 2 has been producing since the start, so its count at the hit is not fixed. A strength
    // of 40 is far more than it gathers in that time, and what the conquest leaves is read
    // afterwards as the new baseline.
    UnitController& second = Launch(*match, match->Node(0), computer, Human, 40);
    ASSERT_TRUE(StepUntil(*match, [&] { return !Active(second); }));
    ASSERT_EQ(match->OwnerId(2), 0);
    EXPECT_EQ(computer.PreviousOwner(), &match->Player(1));
    EXPECT_TRUE(computer.Spawner().SpawnTimerOn());
    const std::int32_t taken = computer.UnitsCount();
    EXPECT_TRUE(StepUntil(
        *match, [&] { return computer.UnitsCount() == taken + 1; }, 2.5));
}

// The unit aims at node 2, but node 1 lies on its way and ends it. The numbers are 3 - 2 = 1 left
// to the computer, 3 + 2 = 5 on the human's own node, and 2 - 1 = 1 on the neutral node that is
// conquered.
TEST(CombatNodeTest, AUnitEndsAtTheFirstNodeItTouchesOtherThanItsSource) {
    struct Case {
        const char* name;
        std::int32_t middleOwner;
        std::int32_t expectOwner;
        std::int32_t expectUnits;
    };
    const std::vector<Case> cases{
        {"foreign node on the way", Computer, Computer, 1},
        {"friendly node on the way", Human, Human, 5},
        {"neutral node on the way", Neutral, Human, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = OpenMatch(MakeLevel(
            10, {{-6, 0, Human, 0, {1}}, {0, 0, c.middleOwner, 0, {0, 2}}, {6, 0, Computer, 0, {1}}}));
        CombatLog log;
        match->Controller().SetObserver(&log);
        StartWithNodesBlocked(*match);
        NodeController& middle = match->Node(1);
        middle.SetUnitsCount(c.middleOwner == Neutral ? 1 : 3);
        UnitController& unit = Launch(*match, match->Node(0), match->Node(2), Human, 2);
        ASSERT_TRUE(StepUntil(*match, [&] { return !Active(unit); }));
        // Ten more seconds would give a unit that went on the time to reach node 2, which must
        // stay at 0.
        match->RunGameSeconds(10.0);
        ASSERT_EQ(log.hits.size(), 1u);
        EXPECT_EQ(log.hits[0].node, 1);
        EXPECT_EQ(match->OwnerId(1), c.expectOwner - 1);
        EXPECT_EQ(middle.UnitsCount(), c.expectUnits);
        EXPECT_EQ(match->Node(2).UnitsCount(), 0);
    }
}

// ----- units meeting units

TEST(CombatUnitTest, ASentUnitStartsAtItsSourceFacingItsTargetInItsOwnersColours) {
    struct Case {
        const char* name;
        std::int32_t target;
        // In degrees, with up as 0 and turns to the left positive. It equals the direction's angle
        // from the right-hand axis less 90, so down is -90 - 90 = -180 and not 180.
        float rotation;
    };
    const std::vector<Case> cases{
        {"right", 1, -90.0f}, {"up", 2, 0.0f}, {"left", 3, 90.0f}, {"down", 4, -180.0f}};
    auto match = OpenMatch(MakeLevel(10, {{0, 0, Human, 0, {1, 2, 3, 4}},
                                          {5, 0, Computer, 0, {0}},
                                          {0, 5, Neutral, 0, {0}},
                                          {-5, 0, Neutral, 0, {0}},
                                          {0, -5, Neutral, 0, {0}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The human's node also sends for the computer here, so layer and colour have to come from
        // the player given to Init and not from the source node.
        for (const std::int32_t owner : {Human, Computer}) {
            UnitController& unit = Launch(*match, match->Node(0), match->Node(c.target), owner, 1);
            // No step has run since the launch, so the unit must still be exactly at its source.
            EXPECT_EQ(unit.Object().Position(), match->Node(0).Object().Position());
            EXPECT_NEAR(unit.Object().LocalRotation(), c.rotation, 1e-3f);
            EXPECT_EQ(unit.Source(), &match->Node(0).Object());
            EXPECT_EQ(unit.Target(), &match->Node(c.target).Object());
            const PlayerController& player = match->Player(owner - 1);
            EXPECT_EQ(unit.Player(), &player);
            const auto* sprite = unit.Object().GetComponentInChildren<engine::SpriteRenderer>(true);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->Object().Layer(), player.Object().Layer());
            EXPECT_EQ(sprite->color.ToColor32(), player.Color.CoreColor);
        }
    }
    match->Controller()._unitsPool->ResetPool();
}

// Each unit loses the strength the other had before the contact, and one that drops to 0 is
// removed: 10 against 3 leaves 7 and nothing, and 5 against 5 removes both.
TEST(CombatUnitTest, EnemyUnitsTakeEachOthersStrengthAtOnce) {
    struct Case {
        std::int32_t human;
        std::int32_t computer;
        std::int32_t humanLeft; // 0: removed
        std::int32_t computerLeft;
    };
    const std::vector<Case> cases{{5, 1, 4, 0}, {5, 5, 0, 0}, {1, 5, 0, 4}, {10, 3, 7, 0}, {2, 3, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.human) + " against " + std::to_string(c.computer));
        auto match = OpenMatch(DuelLevel());
        CombatLog log;
        match->Controller().SetObserver(&log);
        StartWithNodesBlocked(*match);
        NodeController& h = match->Node(0);
        NodeController& k = match->Node(1);
        h.SetUnitsCount(20);
        k.SetUnitsCount(20);
        const std::size_t particles = ActiveParticles(*match);
        UnitController& mine = Launch(*match, h, k, Human, c.human);
        UnitController& theirs = Launch(*match, k, h, Computer, c.computer);
        ASSERT_TRUE(StepUntil(*match, [&] { return log.damages.size() >= 2; }));

        ASSERT_EQ(log.damages.size(), 2u);
        EXPECT_EQ(log.contacts, 1);
        EXPECT_EQ(Active(mine), c.humanLeft > 0);
        EXPECT_EQ(Active(theirs), c.computerLeft > 0);
        if (c.humanLeft > 0) {
            EXPECT_EQ(mine.Hp(), c.humanLeft);
        }
        if (c.computerLeft > 0) {
            EXPECT_EQ(theirs.Hp(), c.computerLeft);
        }
        // Each removed unit leaves one particle, so 5 against 5 adds two and the other cases add
        // one.
        const std::size_t deaths = (c.humanLeft > 0 ? 0u : 1u) + (c.computerLeft > 0 ? 0u : 1u);
        EXPECT_EQ(ActiveParticles(*match), particles + deaths);

        // The survivor goes on and arrives with what it has left.
        ASSERT_TRUE(StepUntil(*match, [&] { return !Active(mine) && !Active(theirs); }));
        // The launches took nothing from the 20 on each node, so a node ends with 20 less what the
        // enemy unit had left. After 10 against 3 the computer's node holds 20 - 7 = 13 and the
        // human's still 20.
        EXPECT_EQ(k.UnitsCount(), 20 - c.humanLeft);
        EXPECT_EQ(h.UnitsCount(), 20 - c.computerLeft);
    }
}

// Damage is gathered over the step and applied once per unit. The human's 6 takes 2 + 3 = 5 in a
// single report, and both enemies take the full 6, not what the first fight left. That makes three
// reports for two contacts and a survivor with 1, so the node falls from 20 to 19.
TEST(CombatUnitTest, AUnitTouchingTwoEnemiesInOneStepTakesBothStrengths) {
    auto match = OpenMatch(DuelLevel());
    CombatLog log;
    match->Controller().SetObserver(&log);
    StartWithNodesBlocked(*match);
    NodeController& h = match->Node(0);
    NodeController& k = match->Node(1);
    h.SetUnitsCount(20);
    k.SetUnitsCount(20);
    UnitController& mine = Launch(*match, h, k, Human, 6);
    // Side by side and of one size (strengths 2 to 5 share a size), so both touch it in the same step.
    UnitController& two = Launch(*match, k, h, Computer, 2);
    UnitController& three = Launch(*match, k, h, Computer, 3);
    ASSERT_TRUE(StepUntil(*match, [&] { return !log.damages.empty(); }));
    ASSERT_EQ(log.damages.size(), 3u);
    EXPECT_EQ(log.contacts, 2);
    for (const auto& d : log.damages) {
        EXPECT_EQ(d.damage, d.unit == &mine ? 5 : 6);
    }
    EXPECT_TRUE(Active(mine));
    EXPECT_EQ(mine.Hp(), 1);
    EXPECT_FALSE(Active(two));
    EXPECT_FALSE(Active(three));
    ASSERT_TRUE(StepUntil(*match, [&] { return !Active(mine); }));
    EXPECT_EQ(k.UnitsCount(), 19);
}

// The scale is set when a unit is sent and does not follow later losses, while a node counts the
// current strength: 10 - 7 = 3 is added to 2 and gives 5, with the scale still at 1.7.
TEST(CombatUnitTest, AHugeUnitCutToThreeKeepsItsLargeSizeAndAddsThree) {
    auto match =
        OpenMatch(MakeLevel(10, {{-6, 0, Human, 0, {1}}, {6, 0, Human, 0, {0}}, {0, 6, Computer, 0, {}}}));
    CombatLog log;
    match->Controller().SetObserver(&log);
    StartWithNodesBlocked(*match);
    NodeController& from = match->Node(0);
    NodeController& friendly = match->Node(1);
    // The enemy sent below starts on this node. A unit does not hit its own source, so these 2
    // units are untouched until the huge one arrives.
    friendly.SetUnitsCount(2);
    UnitController& huge = Launch(*match, from, friendly, Human, 10);
    EXPECT_FLOAT_EQ(huge.Object().LocalScale().x, 1.7f);
    // An enemy leaving the friendly node meets it halfway.
    UnitController& enemy = Launch(*match, friendly, from, Computer, 7);
    ASSERT_TRUE(StepUntil(*match, [&] { return !Active(enemy); }));
    match->Step();
    EXPECT_EQ(huge.Hp(), 3);
    EXPECT_FLOAT_EQ(huge.Object().LocalScale().x, 1.7f);
    ASSERT_TRUE(StepUntil(*match, [&] { return !log.hits.empty(); }));
    ASSERT_EQ(log.hits.size(), 1u);
    EXPECT_EQ(log.hits[0].node, 1);
    EXPECT_EQ(log.hits[0].hp, 3);
    EXPECT_FLOAT_EQ(log.hits[0].scale, 1.7f);
    EXPECT_EQ(friendly.UnitsCount(), 5);
    EXPECT_EQ(from.UnitsCount(), 0) << "the enemy died on the way";
}

TEST(CombatUnitTest, FriendlyUnitsCrossingOnAnEdgeDoNotInteract) {
    auto match =
        OpenMatch(MakeLevel(10, {{-6, 0, Human, 0, {1}}, {6, 0, Human, 0, {0}}, {0, 6, Computer, 0, {}}}));
    CombatLog log;
    match->Controller().SetObserver(&log);
    // Nodes are not blocked in this test, because the units are to be sent by the nodes
    // themselves. The computer's node has no links and just keeps an opponent in the match.
    match->Controller().PlayLevel();
    match->Step();
    NodeController& a = match->Node(0);
    NodeController& b = match->Node(1);
    a.SetUnitsCount(12);
    // A sends towards B; once some are on their way B turns towards A, which clears A's target.
    a.SetTarget(&b);
    // Gives A time to have units on the way before B turns round. The second wait puts B's units
    // on the same link, so the two streams pass through each other.
    match->RunGameSeconds(1.5);
    b.SetUnitsCount(12);
    b.SetTarget(&a);
    ASSERT_EQ(a.Target(), nullptr);
    match->RunGameSeconds(1.5);
    b.ClearTarget();
    // B has stopped sending, and twelve seconds let the units under way arrive.
    match->RunGameSeconds(12.0);
    EXPECT_EQ(log.contacts, 0);
    EXPECT_TRUE(log.damages.empty());
    ASSERT_FALSE(log.hits.empty());
    // Hits on both nodes show that both streams got through. Without this, a count of no contacts
    // could just mean that one side sent nothing.
    std::set<std::int32_t> hitNodes;
    for (const auto& hit : log.hits) {
        hitNodes.insert(hit.node);
        EXPECT_EQ(hit.after.Units, hit.before.Units + hit.hp) << "every unit arrives whole";
    }
    EXPECT_EQ(hitNodes, (std::set<std::int32_t>{0, 1}));
}

// ----- the match state

TEST(CombatStateTest, PauseFreezesUnitsWhereTheyAreAndContinueLetsThemGoOn) {
    auto match = OpenMatch(DuelLevel());
    CombatLog log;
    match->Controller().SetObserver(&log);
    StartWithNodesBlocked(*match);
    LevelController& controller = match->Controller();
    UnitController& unit = Launch(*match, match->Node(0), match->Node(1), Human, 1);
    match->RunGameSeconds(2.0);
    controller.PauseGame();
    // Stored as a value, so it can be compared with the unit's position after the pause.
    const engine::Vector3 held = unit.Object().Position();
    EXPECT_TRUE(unit.Stopped());
    match->RunGameSeconds(10.0);
    EXPECT_EQ(unit.Object().Position(), held);
    EXPECT_TRUE(Active(unit));

    controller.ContinueGame();
    EXPECT_FALSE(unit.Stopped());
    match->Step();
    // One step moves the unit 1.5 * 1.5 / 60 = 0.0375. Travel for the ten paused seconds would be
    // hundreds of times as much, so the pause is not made up afterwards.
    EXPECT_NEAR(unit.Object().Position().x - held.x, 1.5f * 1.5f / 60.0f, 1e-4f);
    ASSERT_TRUE(StepUntil(*match, [&] { return !log.hits.empty(); }));
    EXPECT_EQ(log.hits[0].node, 1);
}

// Unlike units that fall in a fight, these leave no particle. All three changes must have the same
// effect at once, without a further step: the units of both sides go back to the pool.
TEST(CombatStateTest, TravellingUnitsAreRemovedQuietlyOnInitAndOnAWin) {
    struct Case {
        const char* name;
        std::function<void(LevelController&)> change;
    };
    const std::vector<Case> cases{
        {"Init", [](LevelController& c) { c.SetGameState(GameState::Init); }},
        {"restart", [](LevelController& c) { c.RestartLevel(); }},
        {"won by skipping", [](LevelController& c) { c.SkipLevel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = OpenMatch(DuelLevel());
        StartWithNodesBlocked(*match);
        UnitController& mine = Launch(*match, match->Node(0), match->Node(1), Human, 1);
        UnitController& theirs = Launch(*match, match->Node(1), match->Node(0), Computer, 1);
        match->Step(3);
        const std::size_t particles = ActiveParticles(*match);
        c.change(match->Controller());
        EXPECT_FALSE(Active(mine));
        EXPECT_FALSE(Active(theirs));
        EXPECT_EQ(ActiveParticles(*match), particles);
        EXPECT_EQ(match->Controller()._unitsPool->ActiveCount(), 0u);
    }
}

TEST(CombatStateTest, AfterALostMatchTheComputersUnitsGoOnAndTheHumansAreGone) {
    auto match = OpenMatch(MakeLevel(10, {{-6, 0, Human, 0, {1, 3}},
                                          {6, 0, Computer, 0, {0, 2}},
                                          {6, 16, Neutral, 0, {1}},
                                          {-6, -16, Neutral, 0, {0}}}));
    CombatLog log;
    match->Controller().SetObserver(&log);
    LevelController& controller = match->Controller();
    controller.PlayLevel();
    // Without production node 0 has nothing to set against the attacker's 4, while the computer's
    // node is left unblocked so that its output after the end can be seen.
    match->Node(0).BlockSpawn();
    NodeController& computer = match->Node(1);
    int conquests = 0;
    const auto conn = controller.OnNodeOwneChange.Connect([&](NodeController&) { ++conquests; });

    // The distances set the order of events: the attacker has 12 to go and the other two units 16,
    // so the human's one node falls while both of them are still travelling.
    UnitController& humanUnit = Launch(*match, match->Node(0), match->Node(3), Human, 1);
    UnitController& toNeutral = Launch(*match, computer, match->Node(2), Computer, 2);
    UnitController& attacker = Launch(*match, computer, match->Node(0), Computer, 4);
    ASSERT_TRUE(StepUntil(*match, [&] { return controller.GetGameState() == GameState::Ended; }));
    ASSERT_EQ(controller.GetEndReason(), EndReason::Fail);
    EXPECT_EQ(match->OwnerId(0), 1);
    EXPECT_FALSE(Active(attacker));
    EXPECT_FALSE(Active(humanUnit)) << "the human player's units are removed";
    ASSERT_TRUE(Active(toNeutral)) << "the computer's go on";
    EXPECT_FALSE(toNeutral.Stopped());
    EXPECT_FALSE(controller.IsGamPaused());

    // Taken at the moment of the loss, so that units made before it are not mistaken for
    // production after it.
    const std::int32_t unitsAtLoss = computer.UnitsCount();
    const std::int32_t shieldsAtLoss = computer.Shields();
    ASSERT_TRUE(StepUntil(*match, [&] { return !Active(toNeutral); }));
    EXPECT_EQ(match->OwnerId(2), 1) << "the computer still conquers";
    // The first conquest is the human's node, which ended the match, and the second is the neutral
    // node taken after the end.
    EXPECT_EQ(conquests, 2);
    EXPECT_EQ(controller.GetGameState(), GameState::Ended);
    EXPECT_EQ(controller.GetEndReason(), EndReason::Fail);
    EXPECT_GT(computer.UnitsCount(), unitsAtLoss) << "computer nodes keep producing";
    EXPECT_EQ(computer.Shields(), shieldsAtLoss) << "shields no longer grow";
    EXPECT_EQ(match->Node(3).UnitsCount(), 0);
}

// ----- the unit pool

TEST(CombatPoolTest, ThePoolHandsOutTheFirstFreeObjectAndGrowsWhenNoneIsFree) {
    auto match = OpenMatch(DuelLevel());
    LevelController& controller = match->Controller();
    SceneObjectPool& pool = *controller._unitsPool;
    const std::size_t made = pool.Objects().size();
    ASSERT_GT(made, 0u);
    EXPECT_EQ(pool.ActiveCount(), 0u);

    std::vector<UnitController*> units;
    std::set<const engine::SceneObject*> distinct;
    // Runs once more than the pool has objects, so the last request finds none free. The pool then
    // makes one and puts it at the end of its list.
    for (std::size_t i = 0; i <= made; ++i) {
        units.push_back(&controller.CreateUnit(match->Node(0)));
        distinct.insert(&units.back()->Object());
    }
    EXPECT_EQ(pool.Objects().size(), made + 1) << "one more than made up front";
    EXPECT_EQ(distinct.size(), made + 1);
    EXPECT_EQ(pool.ActiveCount(), made + 1);
    EXPECT_EQ(pool.Objects().back(), &units.back()->Object());

    // Released as 7, then 3, and handed out as 3, then 7: the search goes by place in the list and
    // not by time of release. These indices need a pool with at least seven objects made up front.
    controller.DestroyUnit(*units[7], false);
    controller.DestroyUnit(*units[3], false);
    EXPECT_EQ(&controller.CreateUnit(match->Node(0)), units[3]);
    EXPECT_EQ(&controller.CreateUnit(match->Node(0)), units[7]);
    EXPECT_EQ(pool.Objects().size(), made + 1);

    // Resetting frees the objects but keeps them, so the next request gets the first one again,
    // moved to the node it is now created at.
    pool.ResetPool();
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(&controller.CreateUnit(match->Node(1)).Object(), pool.Objects().front());
    EXPECT_EQ(pool.Objects().front()->Position(), match->Node(1).Object().Position());
    pool.ResetPool();
}

// HandleCollisionWithUnit notes damage without taking it off the strength, so a unit can be
// removed with damage still pending. If those 4 survived the reuse, the next unit would carry them
// against a strength of 1.
TEST(CombatPoolTest, AReusedUnitStartsFresh) {
    auto match = OpenMatch(DuelLevel());
    LevelController& controller = match->Controller();
    StartWithNodesBlocked(*match);
    UnitController& big = Launch(*match, match->Node(0), match->Node(1), Human, 10);
    UnitController& enemy = Launch(*match, match->Node(1), match->Node(0), Computer, 4);
    // Damage taken but not yet applied when the unit is removed (it reached a node in the same step).
    big.HandleCollisionWithUnit(enemy);
    ASSERT_EQ(big.ReceivedDamage(), 4);
    controller.DestroyUnit(enemy, false);
    controller.DestroyUnit(big, false);

    // The big unit was the first one taken from the pool, so once both are released it is the
    // first free object, and this launch must get it back.
    UnitController& reused = Launch(*match, match->Node(0), match->Node(1), Human, 1);
    ASSERT_EQ(&reused, &big);
    EXPECT_EQ(reused.Hp(), 1);
    EXPECT_EQ(reused.ReceivedDamage(), 0);
    // The strength of 10 had given the object a larger scale, which the new strength of 1 has to
    // bring back to 1.
    EXPECT_FLOAT_EQ(reused.Object().LocalScale().x, 1.0f);
    // The observer is set after the first use of the object, so the first hit it records is the
    // new unit's, arriving with its full strength.
    CombatLog log;
    controller.SetObserver(&log);
    ASSERT_TRUE(StepUntil(*match, [&] { return !log.hits.empty(); }));
    EXPECT_EQ(log.hits[0].hp, 1);
}

} // namespace
} // namespace tarvelle
