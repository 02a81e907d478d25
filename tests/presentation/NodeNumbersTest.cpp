// The numbers on the nodes: with the switch on, every node's strength whatever the sound; with it
// off, the count of old, shown only while the sound is muted.
#include "presentation/NodeNumbers.h"

#include "engine/SceneObject.h"
#include "engine/TextMesh.h"
#include "match/MatchFixture.h"
#include "presentation/NodeVisualizer.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;
using testing::OpenMatch;

// Node 0 the human player's, node 1 a computer player's, node 2 neutral with three shields.
LevelData ThreeNodes() {
    return MakeLevel(4, {{-6, 0, Human, 0, {1, 2}}, {6, 0, Computer, 0, {0, 2}}, {0, 6, Neutral, 3, {0, 1}}});
}

std::optional<std::int32_t> Shown(const MatchFixture& match, int node) {
    return match.Node(node).Visual().ShownNumber();
}

// The text as drawn, with every copy that thickens and rims it.
void ExpectDrawnAs(const MatchFixture& match, int node, const std::string& digits) {
    const NodeVisualizer& visual = match.Node(node).Visual();
    EXPECT_TRUE(visual._text->Object().ActiveInHierarchy()) << node;
    EXPECT_EQ(visual._text->text, digits) << node;
    ASSERT_FALSE(visual._textCopies.empty());
    for (const engine::TextMesh* copy : visual._textCopies) {
        EXPECT_EQ(copy->text, digits) << node;
        EXPECT_TRUE(copy->Object().ActiveInHierarchy()) << node;
    }
}

TEST(NodeNumbersTest, OnByDefaultEveryNodeShowsItsStrengthWhateverTheSound) {
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "sound on");
        auto match = OpenMatch(ThreeNodes());
        ASSERT_NE(NodeNumbers::Instance(), nullptr);
        EXPECT_TRUE(NodeNumbers::Instance()->Shown());
        match->Manager().SoundMuted = muted;
        match->Node(0).SetUnitsCount(7);
        match->Node(1).SetUnitsCount(12);
        ExpectDrawnAs(*match, 0, "7");
        ExpectDrawnAs(*match, 1, "12");
        ExpectDrawnAs(*match, 2, "3"); // a neutral node's shields

        // Shields of an owned node are the ring's to show; the number stays the units.
        match->Node(0).SetShields(4);
        EXPECT_EQ(Shown(*match, 0), 7);
        // A neutral node's shields break, and the number follows at once.
        match->Node(2).SetShields(1);
        EXPECT_EQ(Shown(*match, 2), 1);
        match->Node(0).RemoveUnits(7);
        EXPECT_EQ(Shown(*match, 0), 0);
    }
}

TEST(NodeNumbersTest, ANodeTakenOverShowsItsNewOwnersUnits) {
    auto match = OpenMatch(ThreeNodes());
    match->Controller().PlayLevel();
    NodeController& neutral = match->Node(2);
    // In the order a unit's contact does it.
    neutral.ClearTarget();
    neutral.SetPreviousOwner(nullptr);
    neutral.SetUnitsCount(2);
    neutral.SetPlayer(&match->Player(0));
    EXPECT_EQ(Shown(*match, 2), 2);
    match->Node(2).AddUnits(9);
    EXPECT_EQ(Shown(*match, 2), 11);

    // A restart gives every node back its first strength, and the numbers show it.
    match->Controller().RestartLevel();
    match->Step();
    EXPECT_EQ(Shown(*match, 2), 3);
    EXPECT_EQ(Shown(*match, 0), match->Node(0).UnitsCount());
}

TEST(NodeNumbersTest, ALongNumberIsDrawnSmallerToStayOnItsNode) {
    auto match = OpenMatch(ThreeNodes());
    const engine::SceneObject& text = match->Node(0).Visual()._text->Object();
    match->Node(0).SetUnitsCount(99);
    EXPECT_FLOAT_EQ(text.LocalScale().x, 1.0f);
    match->Node(0).SetUnitsCount(120);
    ExpectDrawnAs(*match, 0, "120");
    EXPECT_FLOAT_EQ(text.LocalScale().x, NodeVisualizer::LongNumberScale);
    EXPECT_FLOAT_EQ(text.LocalScale().y, NodeVisualizer::LongNumberScale);
    match->Node(0).SetUnitsCount(8);
    EXPECT_FLOAT_EQ(text.LocalScale().x, 1.0f);
}

// Off gives the count of old: the units while muted (a neutral node's too), nothing otherwise, and
// a shield change does not write it.
TEST(NodeNumbersTest, OffTheCountShowsOnlyWhileMutedAndNeverTheShields) {
    auto match = OpenMatch(ThreeNodes());
    NodeNumbers::Instance()->SetShown(false);
    for (int node : {0, 1, 2}) {
        EXPECT_EQ(Shown(*match, node), std::nullopt) << node;
    }
    match->Manager().SoundMuted = true;
    match->Node(0).SetUnitsCount(5);
    match->Node(2).SetUnitsCount(0);
    EXPECT_EQ(Shown(*match, 0), 5);
    EXPECT_EQ(Shown(*match, 2), 0) << "a neutral node's units, not its shields";
    match->Node(2).SetShields(2);
    EXPECT_EQ(Shown(*match, 2), 0);
}

TEST(NodeNumbersTest, SwitchingRedrawsEveryNodeAtOnceWithItsValueOfNow) {
    auto match = OpenMatch(ThreeNodes());
    match->Manager().SoundMuted = false;
    match->Node(0).SetUnitsCount(4);
    NodeNumbers::Instance()->SetShown(false);
    for (int node : {0, 1, 2}) {
        EXPECT_EQ(Shown(*match, node), std::nullopt) << node;
    }
    // While hidden the values move on; switched on, no number is left behind.
    match->Node(0).SetUnitsCount(9);
    match->Node(2).SetShields(6);
    match->Node(1).SetUnitsCount(3);
    NodeNumbers::Instance()->SetShown(true);
    ExpectDrawnAs(*match, 0, "9");
    ExpectDrawnAs(*match, 1, "3");
    ExpectDrawnAs(*match, 2, "6");
    EXPECT_EQ(match->engine->GetSettings().GetInt(NodeNumbers::_prefNodeNumbers, -1), 1);
    NodeNumbers::Instance()->SetShown(false);
    EXPECT_EQ(match->engine->GetSettings().GetInt(NodeNumbers::_prefNodeNumbers, -1), 0);
}

TEST(NodeNumbersTest, AStoredOffIsReadWhenTheSceneOpens) {
    auto match = std::make_unique<MatchFixture>();
    match->AddLevel(ThreeNodes());
    MatchFixture::Options options;
    options.openLevel = 4;
    options.unlocked = 4;
    options.intSettings = {{NodeNumbers::_prefNodeNumbers, 0}};
    match->Start(options);
    EXPECT_FALSE(NodeNumbers::Instance()->Shown());
    for (int node : {0, 1, 2}) {
        EXPECT_EQ(Shown(*match, node), std::nullopt) << node;
    }
}

} // namespace
} // namespace tarvelle
