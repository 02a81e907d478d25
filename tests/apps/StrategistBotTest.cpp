#include "measure/StrategistBot.h"

#include "match/LevelController.h"
#include "match/MatchFixture.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "support/TempFolder.h"
#include "measure/Scenario.h"
#include "measure/ScenarioRunner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::Neutral;

// Passes the bot's orders on to the nodes and records them, with anything wrong about them.
class RecordingOrders final : public sim::BotOrders {
public:
    struct Order {
        std::int32_t Node = 0;
        std::int32_t Target = -1; // -1: cleared
    };

    explicit RecordingOrders(const PlayerController& player) : _player(player) {}

    void SetTarget(NodeController& node, NodeController& target) override {
        Check(node);
        const auto& neighbours = node.Neighbours();
        if (std::find(neighbours.begin(), neighbours.end(), &target) == neighbours.end()) {
            Faults.push_back("node " + std::to_string(node.Id()) + " was sent to node " +
                             std::to_string(target.Id()) + ", which is no neighbour");
        }
        Orders.push_back({node.Id(), target.Id()});
        InOrder = true;
        node.SetTarget(&target);
        InOrder = false;
    }
    void ClearTarget(NodeController& node) override {
        Check(node);
        Orders.push_back({node.Id(), -1});
        InOrder = true;
        node.ClearTarget();
        InOrder = false;
    }

    [[nodiscard]] bool Sent(std::int32_t node, std::int32_t target) const {
        return std::any_of(Orders.begin(), Orders.end(),
                           [&](const Order& o) { return o.Node == node && o.Target == target; });
    }

    std::vector<Order> Orders;
    std::vector<std::string> Faults;
    bool InOrder = false;

private:
    void Check(const NodeController& node) {
        if (node.Player() != &_player) {
            Faults.push_back("an order for node " + std::to_string(node.Id()) + ", which is not the bot's");
        }
    }
    const PlayerController& _player;
};

// A match on a fixture level with the strategist playing the human side through a recorder.
struct BotMatch {
    explicit BotMatch(std::unique_ptr<testing::MatchFixture> opened) : match(std::move(opened)) {
        orders = std::make_unique<RecordingOrders>(match->Player(0));
        bot = &match->Player(0).Object().AddComponent<sim::StrategistBot>();
        bot->SetOrders(orders.get());
    }
    std::unique_ptr<testing::MatchFixture> match;
    std::unique_ptr<RecordingOrders> orders;
    sim::StrategistBot* bot = nullptr;
};

TEST(StrategistBotTest, TakesTheWeakReachableNeutralAndSpendsNothingOnTheStrongOne) {
    // The human start between a weak and a strong neutral; the idle computer far away.
    const LevelData level = MakeLevel(4, {{-4, 0, Human, 0, {1, 2}},
                                          {-1, 2, Neutral, 3, {}},
                                          {-1, -2, Neutral, 40, {3}},
                                          {5, 0, Computer, 0, {}}});
    BotMatch m(testing::OpenMatch(level));
    m.match->Controller().PlayLevel();
    m.match->RunGameSeconds(25.0);

    EXPECT_EQ(m.match->OwnerId(1), 0);
    EXPECT_EQ(m.match->OwnerId(2), -1);
    EXPECT_EQ(m.match->Node(2).Shields(), 40) << "units were thrown at a node they could not take";
    EXPECT_TRUE(m.orders->Sent(0, 1));
    EXPECT_FALSE(m.orders->Sent(0, 2));
    EXPECT_EQ(m.orders->Faults, std::vector<std::string>{});
}

// A front node with a few units, a rich node behind it that could take a weak neutral instead,
// and a computer node that sends a large force at the front node. Without help the front node
// falls.
struct Siege {
    static LevelData Level() {
        return MakeLevel(5, {{0, 0, Human, 0, {1, 2}},
                             {-3, 0, Human, 0, {3}},
                             {3, 0, Computer, 0, {}},
                             {-3, 3, Neutral, 1, {}}});
    }
    static void Prepare(testing::MatchFixture& match) {
        match.Node(0).SetUnitsCount(4);
        match.Node(1).SetUnitsCount(30);
        match.Node(2).SetUnitsCount(30);
        match.Node(2).SetTarget(&match.Node(0));
        match.Controller().PlayLevel();
    }
};

TEST(StrategistBotTest, ReinforcesANodeUnderAttackFromTheBack) {
    {
        const auto unguarded = testing::OpenMatch(Siege::Level());
        Siege::Prepare(*unguarded);
        unguarded->RunGameSeconds(15.0);
        ASSERT_EQ(unguarded->OwnerId(0), 1) << "the fixture must show the fault without the bot";
    }
    BotMatch m(testing::OpenMatch(Siege::Level()));
    Siege::Prepare(*m.match);
    m.match->RunGameSeconds(15.0);
    EXPECT_EQ(m.match->OwnerId(0), 0);
    EXPECT_TRUE(m.orders->Sent(1, 0)) << "the back node did not help";
    EXPECT_EQ(m.orders->Faults, std::vector<std::string>{});
}

TEST(StrategistBotTest, OrdersOnlyItsOwnNodesAndPlansAFewTimesPerGameSecond) {
    auto opened = std::make_unique<testing::MatchFixture>();
    testing::MatchFixture::Options options;
    options.openLevel = 20; // the packaged level: three players, bonus nodes
    options.unlocked = 20;
    options.computerPlayers = true;
    options.intSettings.emplace_back("BONUS_NODE_ACTIV_PREFS", 1);
    opened->Start(options);
    BotMatch m(std::move(opened));
    const PlayerController& human = m.match->Player(0);
    // Every target a node of the bot gets must come from one of its orders.
    std::vector<std::string> unordered;
    std::vector<engine::EventConnection> connections;
    for (NodeController* node : m.match->Controller().Graph().Nodes) {
        connections.push_back(node->OnTargetChange.Connect([&](NodeController& changed) {
            if (changed.Player() == &human && changed.Target() != nullptr && !m.orders->InOrder) {
                unordered.push_back("node " + std::to_string(changed.Id()) +
                                    " got a target without an order");
            }
        }));
    }
    m.match->Controller().PlayLevel();
    m.match->RunGameSeconds(3.0);
    // 0.3 game seconds apart, the first on the first running frame.
    EXPECT_GE(m.bot->PlanCount(), 9);
    EXPECT_LE(m.bot->PlanCount(), 11);
    for (int second = 0; second < 120 && m.match->Controller().GetGameState() == GameState::Started;
         ++second) {
        m.match->RunGameSeconds(1.0);
    }
    EXPECT_FALSE(m.orders->Orders.empty());
    EXPECT_EQ(m.orders->Faults, std::vector<std::string>{});
    EXPECT_EQ(unordered, std::vector<std::string>{});
}

// The match report of one Strategist run on a packaged level.
nlohmann::ordered_json StrategistRun(std::int32_t level, std::int32_t seed) {
    sim::Scenario scenario;
    scenario.LevelNumber = level;
    scenario.Seed = seed;
    scenario.HumanBot = sim::HumanBotChoice::Strategist();
    scenario.UntilGameSeconds = 45.0;
    scenario.Events = {"target", "hit"};
    const testing::TempFolder data;
    return sim::RunScenario(scenario, data.Path());
}

TEST(StrategistBotTest, TheSameSeedPlaysTheSameMatch) {
    const nlohmann::ordered_json first = StrategistRun(12, 5);
    const nlohmann::ordered_json again = StrategistRun(12, 5);
    ASSERT_FALSE(first["events"].empty());
    EXPECT_EQ(first, again);
    // The computer players draw from the seed, so another seed is another match.
    EXPECT_NE(first["events"], StrategistRun(12, 6)["events"]);
}

} // namespace
} // namespace tarvelle
