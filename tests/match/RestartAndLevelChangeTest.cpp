/*
 * Checks what a restart resets or keeps, and how moving to another level replaces the one that was
 * built. Levels are registered with AddLevel before Start opens one, and PlayAWhile leaves units
 * and targets behind where a test needs something to undo. Start installs the recording sink and
 * the two counters only after the level is open, so they cover what the test triggers and not the
 * opening. A restart must keep the node objects and leave the level-change counter alone, while a
 * level change destroys the nodes and raises it.
 */
#include "analytics/AnalyticsService.h"
#include "match/MatchFixture.h"
#include "match/SceneObjectPool.h"
#include "match/UnitSpawner.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using testing::MakeLevel;
using testing::MatchFixture;

// Human at node 0, one computer player at node 1, neutral node 2 with 4 shields and an extra
// start node for each player (3 for the human, 4 for the computer). Node 5 is scenery.
LevelData LevelWithExtraStarts(std::int32_t id) {
    // Players are numbered from 1 here but OwnerId counts from 0, so in the dual start {3, 1}
    // gives node 3 to owner 0 and {4, 2} gives node 4 to owner 1. Their 5 and 6 shields belong to
    // the neutral record and show whether a node has been handed over.
    return MakeLevel(id,
                     {{-4, 0, 1, 0, {2, 3}},
                      {4, 0, 2, 0, {2, 4}},
                      {0, 2, 0, 4, {}},
                      {-4, 3, 0, 5, {}},
                      {4, 3, 0, 6, {}},
                      {0, -3, 0, 0, {}, NodeBonusType::None, true}},
                     {{3, 1}, {4, 2}});
}

class RecordingSink final : public AnalyticsSink {
public:
    void CustomEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override {
        // The name arrives as a view, so it is copied into a string that outlives the call.
        events.emplace_back(std::string(eventName), parameters);
    }
    std::vector<std::pair<std::string, std::vector<AnalyticsParameter>>> events;
};

class RestartAndLevelChangeTest : public ::testing::Test {
protected:
    void Start(std::int32_t open, std::int32_t unlocked,
               std::vector<std::pair<std::string, int>> settings = {}) {
        MatchFixture::Options options;
        options.openLevel = open;
        options.unlocked = unlocked;
        options.intSettings = std::move(settings);
        match.Start(options);
        auto sink = std::make_unique<RecordingSink>();
        // Taken before the move, which leaves sink empty. The service owns the sink from then on
        // and this pointer only reads it.
        analytics = sink.get();
        AnalyticsService::Instance()->Sink = std::move(sink);
        levelChanges = match.Controller().OnLevelChange.Connect([this] { ++levelChangeCount; });
        stateChanges = match.Controller().OnGameStateChange.Connect([this] { ++stateChangeCount; });
    }
    // Plays a little so the level is no longer as it was built.
    void PlayAWhile() {
        match.Controller().PlayLevel();
        // Aiming at the neutral node puts units on the way, so both the nodes and the unit pool
        // differ from a fresh level.
        match.Node(0).SetTarget(&match.Node(2));
        match.RunGameSeconds(6.0);
    }

    // Declared before the connections, so it is destroyed after them.
    MatchFixture match;
    RecordingSink* analytics = nullptr;
    engine::EventConnection levelChanges;
    engine::EventConnection stateChanges;
    int levelChangeCount = 0;
    int stateChangeCount = 0;
};

TEST_F(RestartAndLevelChangeTest, RestartResetsTheBuiltLevelInPlaceAndReportsIt) {
    match.AddLevel(LevelWithExtraStarts(5));
    Start(5, 5);
    // Copies the node pointers, so the comparison after the restart is by identity and would fail
    // if equal nodes had been built anew.
    const std::vector<NodeController*> nodesBefore = match.Controller().Graph().Nodes;
    PlayAWhile();
    // Without units in play here, the zero expected after the restart would prove nothing.
    ASSERT_GT(match.Controller()._unitsPool->ActiveCount(), 0u);
    match.Node(1).SlowSpawn();

    match.Controller().RestartLevel();
    EXPECT_EQ(match.Controller().Graph().Nodes, nodesBefore) << "a restart keeps the node objects";
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Init);
    EXPECT_EQ(match.Controller()._unitsPool->ActiveCount(), 0u);
    EXPECT_EQ(levelChangeCount, 0);
    for (std::int32_t id : {0, 1, 2}) {
        EXPECT_EQ(match.Node(id).UnitsCount(), 0) << id;
        EXPECT_EQ(match.Node(id).Target(), nullptr) << id;
        EXPECT_EQ(match.Node(id).PreviousOwner(), nullptr) << id;
    }
    EXPECT_EQ(match.OwnerId(2), -1);
    EXPECT_EQ(match.Node(2).Shields(), 4);
    EXPECT_EQ(match.Node(0).Shields(), 0);
    EXPECT_TRUE(match.Node(1).Spawner().SlowedSpawn) << "tutorial flags survive a restart";
    EXPECT_FALSE(match.Node(0).Spawner().SpawnTimerOn()) << "production waits for the next start";

    // Stops the test before events[0] is read from an empty list, and shows that playing itself
    // reported nothing to the sink.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "level_restart");
    EXPECT_EQ(analytics->events[0].second,
              (std::vector<AnalyticsParameter>{{"level_id", 5}, {"nodes_count", 6}, {"game_mode", 0}}))
        << "the disabled node counts too";
}

TEST_F(RestartAndLevelChangeTest, RestartAfterALossEndsTheSlowDownAndBringsBackTheGameSpeed) {
    match.AddLevel(LevelWithExtraStarts(5));
    Start(5, 5);
    match.Controller().PlayLevel();
    // Forty units against a node that starts from nothing make the human lose node 0, the only
    // node owned without the dual start.
    match.Node(1).SetUnitsCount(40);
    match.Node(1).SetTarget(&match.Node(0));
    while (match.Controller().GetGameState() != GameState::Ended) {
        match.Step();
    }
    match.RunGameSeconds(2.0);
    // Shows that the slow-down is really in force, otherwise finding 1.5 after the restart would
    // say nothing about restoring it.
    ASSERT_LT(match.engine->GetTime().timeScale, 1.5f);
    match.Controller().RestartLevel();
    EXPECT_FLOAT_EQ(match.engine->GetTime().timeScale, 1.5f);
    EXPECT_FALSE(match.Controller().ShouldSlowDown());
    EXPECT_EQ(match.OwnerId(0), 0);
}

TEST_F(RestartAndLevelChangeTest, RestartInDualStartResetsTheExtraNodesThenGivesThemAgain) {
    match.AddLevel(LevelWithExtraStarts(31));
    Start(31, 31, {{"PREF_GAME_MODE", 1}});
    ASSERT_EQ(match.OwnerId(3), 0);
    PlayAWhile();
    // Nine is a marker. A restart that only handed the node over again would keep it, and one that
    // only reset the node would leave it neutral with 5 shields. Owner 0 with no units and no
    // shields needs both steps, in that order.
    match.Node(3).SetUnitsCount(9);
    match.Controller().RestartLevel();
    EXPECT_EQ(match.OwnerId(3), 0);
    EXPECT_EQ(match.OwnerId(4), 1);
    EXPECT_EQ(match.Node(3).UnitsCount(), 0) << "reset to the record before being given again";
    EXPECT_EQ(match.Node(3).Shields(), 0);
    EXPECT_EQ(analytics->events.at(0).second.back(), (AnalyticsParameter{"game_mode", 1}));
}

TEST_F(RestartAndLevelChangeTest, RestartRebuildsTheTutorialOfTheFirstLevels) {
    match.AddLevel(LevelWithExtraStarts(2));
    Start(2, 2);
    engine::SceneObject* first = match.Controller().TutorialObject();
    ASSERT_NE(first, nullptr);
    match.Controller().RestartLevel();
    engine::SceneObject* second = match.Controller().TutorialObject();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The old tutorial object is queried before another frame runs.
    EXPECT_TRUE(first->IsDestroyed());
}

TEST_F(RestartAndLevelChangeTest, LevelChangesBuildTheNewLevelAndAnnounceIt) {
    for (std::int32_t id = 1; id <= 4; ++id) {
        match.AddLevel(LevelWithExtraStarts(id));
    }
    Start(2, 4);
    PlayAWhile();
    // Kept from the old level, because match.Node(0) leads to the new node once the level has
    // changed.
    engine::SceneObject* oldNode = &match.Node(0).Object();

    match.Controller().PlayNextLevel();
    EXPECT_EQ(match.Manager().SelectedLevel(), 3);
    EXPECT_EQ(match.Controller().GetActualLevelId(), 3);
    EXPECT_EQ(match.Manager().ActualLevel.Id, 3);
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Init);
    EXPECT_EQ(levelChangeCount, 1);
    EXPECT_TRUE(oldNode->IsDestroyed());
    EXPECT_EQ(match.Controller()._unitsPool->ActiveCount(), 0u);
    EXPECT_EQ(match.Controller().Graph().DisabledNodes->size(), 1u);
    // One frame runs before the lookup by name, which must then find the new node 0 and not the
    // destroyed one.
    match.Step();
    EXPECT_EQ(match.engine->Find("Node 0")->GetComponent<NodeController>(), &match.Node(0));

    match.Controller().PlayLastLevel();
    EXPECT_EQ(match.Manager().SelectedLevel(), 4);
    match.Controller().PlayFirstLevel();
    EXPECT_EQ(match.Manager().SelectedLevel(), 1);
    EXPECT_EQ(levelChangeCount, 3);

    // Changing levels also moves the state counter, so its value is noted here and the refused
    // step back must leave it as it is.
    const int statesBefore = stateChangeCount;
    match.Controller().PlayPreviousLevel();
    EXPECT_EQ(match.Manager().SelectedLevel(), 1);
    EXPECT_EQ(levelChangeCount, 3) << "nothing before the first level";
    EXPECT_EQ(stateChangeCount, statesBefore);
}

TEST_F(RestartAndLevelChangeTest, PlayLevelStoresTheLevelFromWhichTheDualStartIsOffered) {
    match.AddLevel(LevelWithExtraStarts(7));
    match.AddLevel(LevelWithExtraStarts(9));
    // The stored 30 lies above both levels, so reading 9 afterwards shows that PlayLevel(9)
    // overwrote it.
    Start(7, 9, {{"DualModeUnlockedLevel", 30}});
    match.Manager().SetSelectedLevel(9);
    match.Controller().PlayLevel(9);
    EXPECT_EQ(match.engine->GetSettings().GetInt("DualModeUnlockedLevel"), 9);
    EXPECT_EQ(match.Controller().GetActualLevelId(), 9);
    EXPECT_EQ(levelChangeCount, 1);
}

TEST_F(RestartAndLevelChangeTest, ReplayingAGeneratedLevelComesBackFromItsFileUnchanged) {
    LevelData generated = LevelWithExtraStarts(60);
    // Nine differs from the 4 in the shared layout, so a level rebuilt from anything but this
    // record would show. On a neutral node the start count appears as shields.
    generated.Nodes[2].StartUnitsCount = 9;
    match.AddLevel(generated);
    Start(60, 60);
    match.Controller().PlayLastLevel();
    EXPECT_EQ(match.Controller().CurrentLevelData(), generated);
    EXPECT_EQ(match.Node(2).Shields(), 9);
}

} // namespace
} // namespace tarvelle
