/*
 * Checks the orders a player gives by dragging from node to node with the simple input. Each test
 * opens InputLevel with GridLevel as the level after it, feeds pointer events frame by frame, and
 * then looks at results such as the source node's target, the drag line or the game state. Some
 * read the input's own fields, such as _targetNode and MouseButtonDown, to see a press while it is
 * still held. The steps of one test share one match, so a test with several drags has to allow for
 * what the earlier ones left behind.
 */
#include "input/InputFixture.h"
#include "match/LevelController.h"
#include "scenes/PanelKit.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using engine::Vector2;
using testing::A;
using testing::B;
using testing::D;
using testing::E;
using testing::F;
using testing::GridLevel;
using testing::H;
using testing::InputLevel;
using testing::InputTest;

class SimpleDragTest : public InputTest {
protected:
    // Open has to come first, because UseSimpleInput looks both input components up in the running
    // scene. Level 5 is the one opened, as it heads the list; level 6 is there for the test that
    // moves on to the next level.
    void SetUp() override {
        Open({InputLevel(5), GridLevel(6)});
        UseSimpleInput();
    }
    [[nodiscard]] const engine::LineRenderer& Line() const { return *SimpleInput()._dragLineMark; }
};

TEST_F(SimpleDragTest, ADragTargetsTheSourcesNeighbourNearestTheReleaseWhateverLiesUnderIt) {
    struct Case {
        const char* name;
        Vector2 release;
        std::int32_t target;
    };
    // The second case is the close one: from (0.5, 4) B is about 4.03 away and F 4.5. From (4, 0)
    // B is 4 away, H about 8.5 and F about 8.9.
    const Case cases[] = {
        {"over D, two links away: B is the neighbour nearest it", {4.0f, 0.0f}, B},
        {"over E, not a neighbour of A: B again", {0.5f, 4.0f}, B},
        {"towards enemy F", {-3.0f, 3.5f}, F},
        {"towards own H", {-3.5f, -2.5f}, H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases both expect B, so a target left from the first would hide a failure
        // of the second.
        match.Node(A).ClearTarget();
        Drag({At(A), c.release, c.release});
        EXPECT_EQ(TargetOf(A), NodePtr(c.target));
    }
}

TEST_F(SimpleDragTest, PossibleTargetsReplaceTheNeighbours) {
    // Neither E nor D is linked to A. The release on F, a real neighbour, must still pick from
    // this list: E is 4 away from F, D about 8.9.
    match.Node(A).PossibleTargets = {NodePtr(E), NodePtr(D)};
    Drag({At(A), At(F), At(F)});
    EXPECT_EQ(TargetOf(A), NodePtr(E));
}

TEST_F(SimpleDragTest, TheLineShowsThePendingOrderOnlyOnceThePointerLeftThePressPoint) {
    Press(At(A));
    EXPECT_FALSE(Line().IsVisible());
    EXPECT_EQ(Line().GetPosition(0), match.Node(A).Object().Position());
    // Half a unit is 32 pixels on the fixture's screen, which still counts as the press point.
    Move(At(A, {0.0f, 0.5f}));
    EXPECT_FALSE(Line().IsVisible());
    EXPECT_EQ(SimpleInput()._targetNode, nullptr);
    // This is the point (-4, 2): F is 2 away, B about 4.5 and H 5, so F becomes the pending
    // target.
    Move(At(A, {0.0f, 2.0f}));
    EXPECT_TRUE(Line().IsVisible());
    EXPECT_EQ(SimpleInput()._targetNode, NodePtr(F));
    EXPECT_EQ(Line().GetPosition(1), match.Node(F).Object().Position());
    Release(At(A, {0.0f, 2.0f}));
    EXPECT_FALSE(Line().IsVisible());
    EXPECT_FALSE(SimpleInput().MouseButtonDown);
}

TEST_F(SimpleDragTest, ADragBackToThePressPointSetsNothingEvenAfterATargetWasShown) {
    Press(At(A));
    Move(At(F));
    ASSERT_EQ(SimpleInput()._targetNode, NodePtr(F));
    // A quarter of a unit from A is back at the press point, so the pending target F has to be
    // dropped before the release.
    Move(At(A, {0.25f, 0.0f}));
    Release(At(A, {0.25f, 0.0f}));
    EXPECT_EQ(TargetOf(A), nullptr);
    EXPECT_EQ(State(), GameState::Init);
}

TEST_F(SimpleDragTest, TheFirstOrderStartsTheMatch) {
    Drag({At(F), At(A), At(B)}); // not from an own node: no order
    EXPECT_EQ(State(), GameState::Init);
    // D has B as its one neighbour, through the link that InputLevel writes on B's side.
    Drag({At(D), At(B), At(B)});
    EXPECT_EQ(TargetOf(D), NodePtr(B));
    EXPECT_EQ(State(), GameState::Started);
}

TEST_F(SimpleDragTest, PressesAreIgnoredWhileTheMatchIsPausedOverOrInAnAdPause) {
    // One match goes through all three states. Comparing the state afterwards matters as much as
    // the target, since an accepted order would have started the match.
    for (const GameState blocked : {GameState::Paused, GameState::Ended, GameState::AdPause}) {
        SCOPED_TRACE(static_cast<int>(blocked));
        match.Controller().SetGameState(blocked);
        Drag({At(A), At(F), At(F)});
        EXPECT_FALSE(SimpleInput().MouseButtonDown);
        EXPECT_EQ(TargetOf(A), nullptr);
        EXPECT_EQ(State(), blocked);
    }
}

// A press cut off by a pause (then Resume) or the end of the match (then Replay) ends there: the
// line goes, and a later release gives no order.
TEST_F(SimpleDragTest, APressCutOffByAPauseOrTheEndEndsWithoutAnOrder) {
    // Both members are plain function pointers, so the lambdas in the table cannot capture and get
    // the controller as an argument.
    struct Case {
        const char* name;
        void (*cut)(LevelController&);
        void (*after)(LevelController&);
    };
    const Case cases[] = {
        {"pause, resume", [](LevelController& c) { c.PauseGame(); }, [](LevelController& c) { c.ContinueGame(); }},
        {"end, replay", [](LevelController& c) { c.SetGameState(GameState::Ended); },
         [](LevelController& c) { c.RestartLevel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match.Controller().RestartLevel();
        match.Controller().PlayLevel();
        Press(At(A));
        Move(At(F));
        // Without a visible line there would be no live press to cut off, and the checks below
        // would pass for nothing.
        ASSERT_TRUE(Line().IsVisible());
        c.cut(match.Controller());
        // This release arrives while the match is paused or over. The second one below comes after
        // the match is back, with no new press before it.
        Release(At(F));
        c.after(match.Controller());
        Move(At(F, {0.2f, 0.0f}));
        EXPECT_FALSE(SimpleInput().MouseButtonDown);
        EXPECT_FALSE(Line().IsVisible());
        Release(At(F));
        EXPECT_EQ(TargetOf(A), nullptr);
    }
}

TEST_F(SimpleDragTest, ALevelChangeEndsAPressHeldFromTheOldLevel) {
    match.Controller().PlayLevel();
    Press(At(A));
    Move(At(F));
    match.Controller().PlayNextLevel();
    // The pointer is still down here, so it is the level change that must end the press, not a
    // release.
    match.Step(3);
    EXPECT_FALSE(SimpleInput().MouseButtonDown);
    EXPECT_EQ(SimpleInput()._sourceNode, nullptr);
    EXPECT_FALSE(Line().IsVisible());
    EXPECT_EQ(State(), GameState::Init);
}

TEST_F(SimpleDragTest, APressOnAButtonOverANodeBelongsToTheButton) {
    engine::Engine& engine = *match.engine;
    engine::SceneObject& canvas = panels::AddCanvas(engine, "Test Canvas", nullptr, 50);
    // A lies 4 units, or 256 pixels, left of the screen's centre, so its x is 256 and the button
    // is centred at 0.25 of the width.
    const Vector2 onA = ScreenOf(At(A));
    int clicks = 0;
    panels::AddButton(engine, canvas, "Over A",
                      panels::Centred({onA.x / ScreenSide, onA.y / ScreenSide}, {120.0f, 120.0f}), "",
                      [&clicks] { ++clicks; });
    match.Step();
    Tap(At(A));
    EXPECT_EQ(clicks, 1);
    // This drag starts on the button but ends away from it, on a neighbour of A; the press still
    // must not reach the node.
    Drag({At(A), At(F), At(F)});
    EXPECT_EQ(TargetOf(A), nullptr);
    EXPECT_EQ(State(), GameState::Init);
}

} // namespace
} // namespace tarvelle
