/*
 * Opens matches with stored settings and checks what they do to the players and nodes: who wears
 * which colour, who owns the extra start nodes, whether bonuses count and whether a tutorial is
 * made. Settings are written before the scene loads, so most effects are already there when the
 * match has opened. Later calls on the controller then switch the colour or start mode again.
 */
#include "match/MatchFixture.h"
#include "match/SceneObjectPool.h"
#include "menus/ColorSelector.h"
#include "presentation/NodeConquerAnimDestruct.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using testing::MakeLevel;
using testing::MatchFixture;

// Human at node 0, computer players 2 and 3 (IDs 1 and 2) at nodes 1 and 2; nodes 3 to 5 are
// neutral; the dual start gives node 3 to the human, 4 to player 2 and 5 to player 3.
LevelData ThreePlayerLevel(std::int32_t id, bool withExtraStarts) {
    std::vector<AdditionalStartNode> extra;
    if (withExtraStarts) {
        // Each pair is a node id and a player in level numbering, so player 1 here is the human,
        // whose ID in the match is 0.
        extra = {{3, 1}, {4, 2}, {5, 3}};
    }
    return MakeLevel(id,
                     {{-4, 0, 1, 0, {3}},
                      {4, 3, 2, 0, {4}},
                      {4, -3, 3, 0, {5}},
                      {-2, 0, 0, 6, {4, 5}},
                      {2, 2, 0, 7, {}},
                      {2, -2, 0, 8, {}}},
                     std::move(extra));
}

class PlayersAndStartModesTest : public ::testing::Test {
protected:
    // Has to run before a test touches the controller. The listener is connected after the scene
    // has opened, so colours announced while opening are missing from the list and only later
    // changes are recorded.
    void Start(const LevelData& level, std::vector<std::pair<std::string, int>> settings = {}) {
        match.AddLevel(level);
        MatchFixture::Options options;
        options.openLevel = level.Id;
        options.unlocked = level.Id;
        options.intSettings = std::move(settings);
        match.Start(options);
        colorChanges = match.Controller().OnPlayerColorChange.Connect(
            [this](const PlayerColor& c) { announced.push_back(c.ID); });
    }
    // The position is the player's ID and the value is the ID of the colour worn, so a swap shows
    // as two exchanged entries.
    [[nodiscard]] std::vector<std::int32_t> WornColorIds() const {
        std::vector<std::int32_t> ids;
        for (const PlayerController* player : match.Controller().Players()) {
            ids.push_back(player->Color.ID);
        }
        return ids;
    }
    ColorSelector& Selector() const { return *match.Controller()._colorSelector; }

    MatchFixture match;
    engine::EventConnection colorChanges;
    std::vector<std::int32_t> announced;
};

TEST_F(PlayersAndStartModesTest, AStoredColourSwapsTheHumanWithThePlayerWhoWoreItAndBackAgain) {
    Start(ThreePlayerLevel(12, false), {{"PREF_COLOR", 3}});
    EXPECT_EQ(Selector().SelectedColorIndex, 3);
    // Each player starts with the colour of its own number. The human takes 3 and player 3 gets
    // the human's 0 in return, so no colour is worn twice. The list has six players although the
    // level uses three.
    EXPECT_EQ(WornColorIds(), (std::vector<std::int32_t>{3, 1, 2, 0, 4, 5}));
    EXPECT_EQ(match.Player(0).Color.CoreColor, Selector().PlayerColors[3].CoreColor);
    EXPECT_EQ(match.Player(3).ID, 3) << "colours never change who a player is";

    // Setting the index only records the choice; OnSelectPlayer then dresses the players.
    Selector().SelectedColorIndex = 0;
    match.Controller().OnSelectPlayer(true);
    EXPECT_EQ(WornColorIds(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back(), 0) << "the human's colour is announced for edges and the drag line";
}

TEST_F(PlayersAndStartModesTest, WithoutExtraStartNodesTheDualStartChangesNothing) {
    Start(ThreePlayerLevel(31, false));
    EXPECT_FALSE(match.Controller().IsLevelWithAdditionalNodes());
    match.Controller().SetDualMode();
    for (std::int32_t id : {3, 4, 5}) {
        EXPECT_EQ(match.OwnerId(id), -1);
    }
    EXPECT_TRUE(announced.empty()) << "the players were not dressed again";
}

TEST_F(PlayersAndStartModesTest, DualStartGivesTheExtraNodesAndOnlyTheHumansShowsTheStartAnimation) {
    // The stored mode alone opens the level in dual start, without a call to SetDualMode.
    Start(ThreePlayerLevel(31, true), {{"PREF_GAME_MODE", 1}});
    EXPECT_TRUE(match.Controller().IsLevelWithAdditionalNodes());
    EXPECT_EQ(match.OwnerId(3), 0);
    EXPECT_EQ(match.OwnerId(4), 1);
    EXPECT_EQ(match.OwnerId(5), 2);
    // The recorded 7 shields are gone because the node got an owner.
    EXPECT_EQ(match.Node(4).Shields(), 0);
    SceneObjectPool& anims = *match.Controller()._nodeConquerAnimPool;
    ASSERT_EQ(anims.ActiveCount(), 1u);
    for (engine::SceneObject* anim : anims.Objects()) {
        // The pool also lists objects that are not in use, so only the active one is checked.
        if (anim->ActiveSelf()) {
            auto* follower = anim->GetComponentInChildren<NodeConquerAnimDestruct>();
            ASSERT_NE(follower, nullptr);
            EXPECT_EQ(follower->Target(), &match.Node(3).Object());
        }
    }
    // The extra nodes produce once the match runs; back in single start they keep those units.
    match.Controller().PlayLevel();
    match.RunGameSeconds(4.5);
    const std::int32_t produced = match.Node(4).UnitsCount();
    EXPECT_GE(produced, 2);
    // Going back takes the owner away and restores the recorded shields but leaves the unit count
    // alone.
    match.Controller().SetSingleMode();
    EXPECT_EQ(match.OwnerId(4), -1);
    EXPECT_EQ(match.Node(4).Shields(), 7) << "its recorded start shields";
    EXPECT_EQ(match.Node(4).UnitsCount(), produced);
}

TEST_F(PlayersAndStartModesTest, DualStartIsOfferedOnlyWhenEveryStartNodeHasAnExtraOne) {
    LevelData level = ThreePlayerLevel(31, true);
    // This drops the entry for player 3, so three start nodes face only two extra ones.
    level.AdditionalStartNodes.pop_back();
    Start(level);
    EXPECT_FALSE(match.Controller().IsLevelWithAdditionalNodes());
}

TEST_F(PlayersAndStartModesTest, BonusesCountOnlyWhileBonusNodesAreSwitchedOn) {
    struct Case {
        std::vector<std::pair<std::string, int>> settings;
        bool active;
    };
    // A missing setting counts as off, and 2 switches the bonuses on just as 1 does.
    const Case cases[] = {{{}, false},
                          {{{"BONUS_NODE_ACTIV_PREFS", 0}}, false},
                          {{{"BONUS_NODE_ACTIV_PREFS", 1}}, true},
                          {{{"BONUS_NODE_ACTIV_PREFS", 2}}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        // The settings are read while the match opens, so every case needs a fixture of its own
        // instead of the shared one.
        MatchFixture fresh;
        fresh.AddLevel(MakeLevel(
            16, {{0, 0, 1, 0, {1}, NodeBonusType::Speed}, {3, 0, 2, 0, {}, NodeBonusType::Shields}}));
        MatchFixture::Options options;
        options.openLevel = 16;
        options.unlocked = 16;
        options.intSettings = c.settings;
        fresh.Start(options);
        EXPECT_EQ(fresh.Node(0).GetBonusType(), c.active ? NodeBonusType::Speed : NodeBonusType::None);
        EXPECT_EQ(fresh.Node(1).GetBonusType(), c.active ? NodeBonusType::Shields : NodeBonusType::None);
        // The recorded bonus stays readable whether or not it is in effect.
        EXPECT_EQ(fresh.Node(0).RecordedBonusType(), NodeBonusType::Speed);
    }
}

TEST_F(PlayersAndStartModesTest, TutorialsAreMadeForTheFirstThreeLevelsOnly) {
    // Level 4 is the first one past the limit and must give no object at all.
    for (std::int32_t id : {1, 2, 3, 4}) {
        SCOPED_TRACE(id);
        MatchFixture fresh;
        fresh.AddLevel(ThreePlayerLevel(id, false));
        MatchFixture::Options options;
        options.openLevel = id;
        options.unlocked = id;
        fresh.Start(options);
        engine::SceneObject* tutorial = fresh.Controller().TutorialObject();
        if (id <= 3) {
            ASSERT_NE(tutorial, nullptr);
            EXPECT_EQ(tutorial->name, "Tutorial " + std::to_string(id));
        } else {
            EXPECT_EQ(tutorial, nullptr);
        }
    }
}

} // namespace
} // namespace tarvelle
