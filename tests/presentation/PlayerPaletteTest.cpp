/*
 * Checks that switching between the standard and the colour-blind palette repaints a match without
 * changing who is who. The tests open a six-player level through the fixture; the palette is
 * chosen by SetColorBlind or by a stored setting, and the result is read from the live renderers
 * of nodes, units and edges. Open has to come first, because it creates the match and fetches the
 * palette pointer that the tests and helpers use. Expected colours are looked up by a player's
 * colour set id, so one helper serves both tables.
 */
#include "presentation/PlayerPalette.h"

#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/MatchFixture.h"
#include "match/UnitController.h"
#include "menus/ColorSelector.h"
#include "presentation/EdgeController.h"
#include "presentation/NodeVisualizer.h"
#include "presentation/UnitOwnerMark.h"
#include "scenes/ColorTable.h"
#include "support/RecordingAnalyticsSink.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;

constexpr const char* PaletteKey = "COLOR_BLIND_PALETTE_PREF";

// Six players around a neutral node in the middle: node i belongs to player i (level number i + 1).
LevelData SixPlayers(std::int32_t id = 60) {
    // The nodes stand 60 degrees apart on a circle of radius 5, so node 0 is at (5, 0) and node 3
    // opposite it at (-5, 0). The modulo closes the ring: node 5 links back to node 0. The neutral
    // node has to be pushed last, because the outer nodes link to it by its index 6.
    std::vector<testing::FixtureNode> nodes;
    for (int i = 0; i < 6; ++i) {
        const float angle = static_cast<float>(i) * 1.0471976f;
        nodes.push_back({5.0f * std::cos(angle), 5.0f * std::sin(angle), i + 1, 0, {(i + 1) % 6, 6}});
    }
    nodes.push_back({0.0f, 0.0f, Neutral, 3, {}});
    return MakeLevel(id, nodes);
}

class PlayerPaletteTest : public ::testing::Test {
protected:
    // The settings go in before the match starts, so a stored palette or colour is already there
    // when the game reads it. Level 61 is added and unlocked so that a test can move on from level
    // 60. A second call replaces the match. A failed assertion here leaves Open but does not stop
    // the calling test.
    void Open(std::vector<std::pair<std::string, int>> settings = {}) {
        match = std::make_unique<MatchFixture>();
        match->AddLevel(SixPlayers());
        match->AddLevel(SixPlayers(61));
        MatchFixture::Options options;
        options.openLevel = 60;
        options.unlocked = 61;
        options.intSettings = std::move(settings);
        match->Start(options);
        palette = PlayerPalette::Instance();
        ASSERT_NE(palette, nullptr);
    }

    [[nodiscard]] NodeVisualizer& Visual(int node) const { return match->Node(node).Visual(); }
    // Null means that no mark is showing: an inactive mark object counts as none, whatever sprite
    // it still holds.
    [[nodiscard]] const engine::Sprite* MarkOn(int node) const {
        const engine::SpriteRenderer* mark = Visual(node)._ownerMark;
        return mark->Object().ActiveInHierarchy() ? mark->sprite.get() : nullptr;
    }
    // Inactive units are left out, so the result holds just those present in the scene now. It may
    // be empty, and then a loop over it checks nothing; a test that relies on units must make sure
    // there are some.
    [[nodiscard]] std::vector<UnitController*> FlyingUnits() const {
        std::vector<UnitController*> units;
        for (UnitController* unit : match->engine->FindObjectsOfType<UnitController>()) {
            if (unit->Object().ActiveInHierarchy()) {
                units.push_back(unit);
            }
        }
        return units;
    }
    // Every node but the neutral one sends towards its next neighbour until units fly from all six.
    void SendFromEveryPlayer() {
        match->Controller().PlayLevel();
        for (int i = 0; i < 6; ++i) {
            // The count is set before the target so that each node has units to send when its
            // order is given.
            match->Node(i).SetUnitsCount(20);
            match->Node(i).SetTarget(&match->Node((i + 1) % 6));
        }
        match->RunGameSeconds(1.0);
    }
    // Each player wears the colours its colour set has in the given table, in nodes and units.
    void ExpectDressedFrom(const std::vector<PlayerColor>& table) const {
        // The table is indexed by the colour set id, not by the player number. With colour 3
        // chosen, player 0 is compared with table[3] and player 3 with table[0]. An id outside the
        // table makes at() throw instead of reading past its end.
        for (int i = 0; i < 6; ++i) {
            const PlayerController& player = match->Player(i);
            const PlayerColor& set = table.at(static_cast<std::size_t>(player.Color.ID));
            EXPECT_EQ(player.Color.CoreColor, set.CoreColor) << "player " << i;
            EXPECT_EQ(Visual(i)._core->color, engine::Color(set.CoreColor)) << "node " << i;
            EXPECT_EQ(Visual(i)._liquid->color, engine::Color(set.LiquidColor)) << "node " << i;
        }
        for (const UnitController* unit : FlyingUnits()) {
            const auto* drop = unit->Object().GetComponentInChildren<engine::SpriteRenderer>(true);
            EXPECT_EQ(drop->color,
                      engine::Color(table.at(static_cast<std::size_t>(unit->Player()->Color.ID)).CoreColor));
        }
    }

    std::unique_ptr<MatchFixture> match;
    // Borrowed from PlayerPalette::Instance(), not owned; null until Open has run, and fetched
    // again by each Open.
    PlayerPalette* palette = nullptr;
};

TEST_F(PlayerPaletteTest, SwitchingInAMatchRedressesPlayersButKeepsIdsOwnersAndTheChosenColour) {
    Open({{"PREF_COLOR", 3}});
    SendFromEveryPlayer();
    ASSERT_FALSE(FlyingUnits().empty());
    // Choosing set 3 for player 0 swaps it with player 3, who gets set 0; the other players keep
    // the set of their own number. Without the swap two players would look alike.
    const std::vector<std::int32_t> wornSets{3, 1, 2, 0, 4, 5};
    auto expectIdentitiesKept = [&] {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(match->Player(i).ID, i);
            EXPECT_EQ(match->Player(i).Color.ID, wornSets[static_cast<std::size_t>(i)]);
            EXPECT_EQ(match->OwnerId(i), i);
        }
        EXPECT_EQ(match->OwnerId(6), -1);
        EXPECT_EQ(match->engine->GetSettings().GetInt("PREF_COLOR"), 3);
        EXPECT_EQ(match->engine->FindObjectOfType<ColorSelector>()->SelectedColorIndex, 3);
        EXPECT_EQ(match->Controller().GetGameState(), GameState::Started);
    };
    expectIdentitiesKept();
    ExpectDressedFrom(MakePlayerColors());

    // Connected after the match is set up, so it counts just what the switch announces: one
    // colour, set 3 of the new table, which is player 0's, although six players are redressed.
    std::vector<PlayerColor> announced;
    auto listening = match->Controller().OnPlayerColorChange.Connect(
        [&announced](const PlayerColor& color) { announced.push_back(color); });
    palette->SetColorBlind(true);
    match->Step();
    expectIdentitiesKept();
    ExpectDressedFrom(MakeColorBlindPlayerColors());
    EXPECT_EQ(Visual(6)._neutralCore->color, engine::Color(ColorBlindNeutralNodeColor));
    EXPECT_EQ(match->engine->GetSettings().GetInt(PaletteKey), 1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front().CoreColor, MakeColorBlindPlayerColors()[3].CoreColor);

    palette->SetColorBlind(false);
    match->Step();
    expectIdentitiesKept();
    ExpectDressedFrom(MakePlayerColors());
    EXPECT_EQ(Visual(6)._neutralCore->color, engine::Color(NeutralNodeColor));
    EXPECT_TRUE(match->engine->GetSettings().HasKey(PaletteKey));
    // The fallback of 1 tells a stored 0 from a missing key: if the key were gone, this would read
    // 1 and fail.
    EXPECT_EQ(match->engine->GetSettings().GetInt(PaletteKey, 1), 0);
}

TEST_F(PlayerPaletteTest, AWonMatchStillReportsTheChosenColourByItsName) {
    Open({{"PREF_COLOR", 3}, {PaletteKey, 1}});
    testing::RecordingAnalyticsSink& recorded = testing::RecordingAnalyticsSink::InstallOnLiveService();
    match->Controller().PlayLevel();
    match->Controller().SkipLevel();
    // Set 3 is reported as "Purple" while the colour-blind table is on, so reports stay comparable
    // whichever palette a player uses.
    const std::vector<testing::RecordedEvent> expected{{"COLOR", {{"Color", std::string("Purple")}}}};
    EXPECT_EQ(recorded.Named("COLOR"), expected);
}

TEST_F(PlayerPaletteTest, SwitchingPlaysNoConquestBurstOnNodesThatChangedHandsBefore) {
    Open();
    match->Controller().PlayLevel();
    NodeController& node = match->Node(1);
    // Owner 1 and previous owner 2 now differ, as they do after a conquest. Redressing the node
    // must not take that difference for a new change of hands and start the kill particles.
    node.SetPreviousOwner(&match->Player(2));
    palette->SetColorBlind(true);
    EXPECT_FALSE(Visual(1)._playerKillParticles->IsPlaying());
}

TEST_F(PlayerPaletteTest, EveryOwnerHasItsOwnShapeOnItsNodesAndUnitsAndNeutralNodesHaveNone) {
    Open();
    SendFromEveryPlayer();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(MarkOn(i), nullptr) << "the standard palette marks no node";
    }
    for (const UnitController* unit : FlyingUnits()) {
        EXPECT_FALSE(unit->Object().GetComponent<UnitOwnerMark>()->Marked());
    }

    palette->SetColorBlind(true);
    match->Step();
    std::set<const engine::Sprite*> nodeMarks;
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(MarkOn(i), nullptr) << "node " << i;
        nodeMarks.insert(MarkOn(i));
        EXPECT_TRUE(Visual(i)._ownerMarkBackdrop->Object().ActiveInHierarchy());
    }
    // A set drops duplicates, so six entries from six nodes prove that no two owners share a
    // picture.
    EXPECT_EQ(nodeMarks.size(), 6u);
    EXPECT_EQ(MarkOn(6), nullptr);

    // Units: one picture per owner, each a different one, drawn upright whatever their heading.
    std::map<const PlayerController*, std::set<const engine::Sprite*>> unitMarks;
    for (const UnitController* unit : FlyingUnits()) {
        const auto* drop = unit->Object().GetComponentInChildren<engine::SpriteRenderer>(true);
        EXPECT_TRUE(unit->Object().GetComponent<UnitOwnerMark>()->Marked());
        unitMarks[unit->Player()].insert(drop->sprite.get());
        EXPECT_TRUE(drop->upright);
    }
    // Six keys show that units of all six players were in the air, so no owner escaped the checks
    // in the loop.
    EXPECT_EQ(unitMarks.size(), 6u);
    std::set<const engine::Sprite*> distinct;
    for (const auto& [owner, sprites] : unitMarks) {
        EXPECT_EQ(sprites.size(), 1u);
        distinct.insert(sprites.begin(), sprites.end());
    }
    // One sprite per owner and six in the union together rule out a picture shared by two owners.
    EXPECT_EQ(distinct.size(), 6u);

    // A conquest hands the node the new owner's mark.
    match->Node(1).SetPlayer(&match->Player(4));
    EXPECT_EQ(MarkOn(1), MarkOn(4));

    palette->SetColorBlind(false);
    match->Step();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(MarkOn(i), nullptr);
    }
    for (const UnitController* unit : FlyingUnits()) {
        EXPECT_FALSE(unit->Object().GetComponent<UnitOwnerMark>()->Marked());
        EXPECT_FALSE(unit->Object().GetComponentInChildren<engine::SpriteRenderer>(true)->upright)
            << "the plain drop points where the unit goes";
    }
}

// Different sprites could still show one picture: the painted silhouettes must differ in a good
// part of their pixels (a circle and a square of the same size differ in about a sixth).
TEST_F(PlayerPaletteTest, TheShapeMarksDifferInTheirPixels) {
    Open();
    // Reduces a picture to one flag per pixel, row by row, with alpha above 127 counting as
    // inside. Colour is ignored, so two marks that differ just in tint come out equal.
    auto silhouette = [](const engine::Sprite& sprite) {
        std::vector<bool> inside;
        const engine::Texture& t = *sprite.GetTexture();
        for (int y = 0; y < t.Height(); ++y) {
            for (int x = 0; x < t.Width(); ++x) {
                inside.push_back(t.GetPixel32(x, y).a > 127);
            }
        }
        return inside;
    };
    for (const auto* marks : {&palette->_ownerMarks, &palette->_unitMarks}) {
        for (std::size_t i = 0; i < marks->size(); ++i) {
            for (std::size_t j = i + 1; j < marks->size(); ++j) {
                const auto a = silhouette(*(*marks)[i]);
                const auto b = silhouette(*(*marks)[j]);
                // The comparison goes index by index, which makes sense only for textures with the
                // same number of pixels.
                ASSERT_EQ(a.size(), b.size());
                std::size_t differing = 0;
                std::size_t covered = 0;
                for (std::size_t k = 0; k < a.size(); ++k) {
                    differing += a[k] != b[k] ? 1u : 0u;
                    covered += a[k] || b[k] ? 1u : 0u;
                }
                // The share is taken of the pixels that either shape covers, so empty space around
                // the marks does not dilute it: with 1000 covered, more than 120 must differ. Two
                // blank pictures fail as well, since 0 is not greater than 0.
                EXPECT_GT(static_cast<double>(differing), 0.12 * static_cast<double>(covered))
                    << "marks " << i << " and " << j << ": " << differing << " of " << covered;
            }
        }
    }
}

TEST_F(PlayerPaletteTest, TheStoredChoiceDressesTheFirstFrameRestartsAndTheNextLevel) {
    Open({{PaletteKey, 1}});
    EXPECT_TRUE(palette->ColorBlind());
    // Checked straight after opening, with no switch and no further step, so the colours must come
    // from the stored setting alone.
    ExpectDressedFrom(MakeColorBlindPlayerColors());
    EXPECT_NE(MarkOn(0), nullptr);
    EXPECT_EQ(match->engine->FindObjectOfType<ColorSelector>()->PlayerColors.front().CoreColor,
              MakeColorBlindPlayerColors().front().CoreColor);

    match->Controller().RestartLevel();
    match->Step();
    ExpectDressedFrom(MakeColorBlindPlayerColors());
    EXPECT_NE(MarkOn(0), nullptr);

    match->Controller().PlayNextLevel();
    match->Step(2);
    // Makes sure that the level really changed; otherwise the checks below would just look at
    // level 60 again.
    ASSERT_EQ(match->Controller().GetActualLevelId(), 61);
    ExpectDressedFrom(MakeColorBlindPlayerColors());
    EXPECT_NE(MarkOn(5), nullptr);
}

TEST_F(PlayerPaletteTest, OnlyAStoredOneSwitchesThePaletteOn) {
    // Each value opens a new match, because the setting has to be in place before the start. The 2
    // and the -1 show that the test is for exactly 1, not for any value other than zero.
    for (const int stored : {0, 2, -1}) {
        Open({{PaletteKey, stored}});
        EXPECT_FALSE(palette->ColorBlind()) << stored;
        ExpectDressedFrom(MakePlayerColors());
    }
}

TEST_F(PlayerPaletteTest, AStandingOrderAlongAnEdgeTakesTheNewColoursAtOnce) {
    Open();
    match->Controller().PlayLevel();
    match->Node(0).SetTarget(&match->Node(1));
    const EdgeController* edge = nullptr;
    // One order has been given, so at most one edge is the human's target; if none is found, the
    // assertion below ends the test before the pointer is used.
    for (const EdgeController* candidate : match->Controller().Graph().Edges) {
        if (candidate->IsTargeted()) {
            edge = candidate;
        }
    }
    ASSERT_NE(edge, nullptr);
    palette->SetColorBlind(true);
    const auto* line = edge->Object().GetComponent<engine::LineRenderer>();
    // Read without a step or a new order in between, so the switch itself must repaint the line.
    EXPECT_EQ(line->StartColor(), engine::Color(MakeColorBlindPlayerColors()[0].ShieldOffColor));
}

} // namespace
} // namespace tarvelle
