/*
 * Drives the path-drag input with a simulated pointer and checks which orders, marks and match
 * states come out. A test presses, moves and releases at points given relative to nodes, then
 * reads the nodes' targets, the count of announced orders, the game state and the input's own path
 * and pending target. Time runs on two separate tracks: stepping the match advances frames, while
 * the tests move the wall clock by hand through wallNow. Levels have to be opened before any
 * pointer action, which the fixture's setup does for the drag tests, while the pool tests open
 * their own pair. Loops over cases share one scene, so each pass has to leave no held press or
 * pending tap that could sway the next.
 */
#include "input/InputFixture.h"
#include "match/LevelController.h"
#include "menus/ColorSelector.h"
#include "scenes/PanelKit.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using engine::Vector2;
using namespace std::chrono_literals;
using testing::A;
using testing::B;
using testing::D;
using testing::E;
using testing::F;
using testing::GridLevel;
using testing::H;
using testing::InputLevel;
using testing::InputTest;

class PathDragTest : public InputTest {
protected:
    // Level 5 is the one played at first; level 6 is there so that a test can move on to a next
    // level.
    void SetUp() override { Open({InputLevel(5), GridLevel(6)}); }
};

TEST_F(PathDragTest, TheSceneRunsThePathDragInputAndHandsTheSwitchedOffSimpleOneToTheTutorials) {
    EXPECT_TRUE(PathInput().IsActiveAndEnabled());
    EXPECT_FALSE(SimpleInput().Enabled());
    EXPECT_EQ(match.Controller()._inputController, &SimpleInput());
}

// ---------------------------------------------------------------- picking

TEST_F(PathDragTest, APressPicksAnOwnNodeStrictlyInsideTheRadiusAndTheNearerOfTwo) {
    struct Case {
        const char* name;
        Vector2 press;
        std::int32_t picked; // -1: nothing
    };
    // A lies at (-4, 0). An offset of 1.9 picks it and 2.0 does not, so the radius is 2 with its
    // edge excluded. The two points towards H are 1.625 and 1.375 below A, both within A's reach,
    // so the first yields H only because the nearer node wins. The F row presses 4 units above A,
    // on a node that distance alone would allow but its owner rules out.
    const Case cases[] = {
        {"1.9 above A", {-4.0f, 1.9f}, A},
        {"2.0 above A", {-4.0f, 2.0f}, -1},
        {"1.9 left of A", {-5.9f, 0.0f}, A},
        {"2.0 left of A", {-6.0f, 0.0f}, -1},
        {"between A and H, nearer H", {-4.0f, -1.625f}, H},
        {"between A and H, nearer A", {-4.0f, -1.375f}, A},
        {"on enemy F", {-4.0f, 4.0f}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.press);
        // The sign is tested first, so -1 is never used as a node index.
        EXPECT_EQ(PathInput()._sourceNode, c.picked < 0 ? nullptr : NodePtr(c.picked));
        // The button counts as down even when the press picked nothing; only the source node tells
        // the two apart.
        EXPECT_TRUE(PathInput().MouseButtonDown);
        Release(c.press);
        EXPECT_FALSE(PathInput().MouseButtonDown);
        EXPECT_EQ(PathInput()._sourceNode, nullptr);
    }
}

// ---------------------------------------------------------------- drags

TEST_F(PathDragTest, ADragFromAnOwnNodeToAnEnemyNeighbourTargetsItAndAnnouncesItOnce) {
    Drag({At(A), At(A, {0.0f, 2.0f}), At(F)});
    EXPECT_EQ(TargetOf(A), NodePtr(F));
    EXPECT_EQ(targetSetCount, 1);
    // The match was still in its initial state, so the drag itself started it.
    EXPECT_EQ(State(), GameState::Started);
}

TEST_F(PathDragTest, ADragAlongOwnNodesTargetsEachNextNodeAndOnlyTheLastOrderIsAnnounced) {
    Drag({At(A), At(A, {2.0f, 0.0f}), At(B), At(B, {0.0f, 2.0f}), At(E)});
    EXPECT_EQ(TargetOf(A), NodePtr(B));
    EXPECT_EQ(TargetOf(B), NodePtr(E));
    // Two targets were set, A to B and B to E, yet the count is 1: the step along the path is
    // silent and only the order to the pending target E is announced.
    EXPECT_EQ(targetSetCount, 1);
}

TEST_F(PathDragTest, ADragReleasedOnTheLastOwnNodeGivesItNoTarget) {
    // The offset (0.25, 0.25) is about 0.35 from B's centre, inside the half unit that locks a
    // node. B therefore joins the path and no pending target remains at the release.
    Drag({At(A), At(A, {2.0f, 0.0f}), At(B, {0.25f, 0.25f}), At(B, {0.25f, 0.25f})});
    EXPECT_EQ(TargetOf(A), NodePtr(B));
    EXPECT_EQ(TargetOf(B), nullptr);
    // A did receive B as its target, but with no pending target at the end there is nothing to
    // announce.
    EXPECT_EQ(targetSetCount, 0);
}

TEST_F(PathDragTest, MovingBackOntoANodeOfThePathDropsTheNodesAfterIt) {
    Press(At(A));
    Move(At(B));
    Move(At(D));
    ASSERT_EQ(PathInput().NodesPath(), (std::vector<NodeController*>{NodePtr(A), NodePtr(B), NodePtr(D)}));
    // A point 0.375 from B's centre is within the locking distance, so the pointer is on B again
    // and D, locked after it, falls off the path.
    Move(At(B, {0.375f, 0.0f}));
    EXPECT_EQ(PathInput().NodesPath(), (std::vector<NodeController*>{NodePtr(A), NodePtr(B)}));
    EXPECT_EQ(PathInput().LastLockedNode(), NodePtr(B));
    EXPECT_EQ(PathInput()._targetNode, nullptr);
    // From B the drag goes on towards E, which shows that the shortened path can still be
    // extended.
    Move(At(B, {0.0f, 2.0f}));
    Release(At(E));
    EXPECT_EQ(TargetOf(A), NodePtr(B));
    EXPECT_EQ(TargetOf(B), NodePtr(E));
    // D was part of the path for a while, so a leftover order from it would show up here.
    EXPECT_EQ(TargetOf(D), nullptr);
    EXPECT_EQ(targetSetCount, 1);
}

TEST_F(PathDragTest, PossibleTargetsReplaceTheNeighboursAndTheNearestToThePointerIsOffered) {
    // F is left out of the list on purpose: the drag ends right on it, and it must still not be
    // chosen.
    match.Node(A).PossibleTargets = {NodePtr(E), NodePtr(D)};
    // Towards F, a neighbour of A; of the possible targets E lies nearer the pointer.
    Drag({At(A), At(A, {0.0f, 2.0f}), At(F)});
    EXPECT_EQ(TargetOf(A), NodePtr(E));
}

TEST_F(PathDragTest, AnOwnNodeIsLockedOnlyWithinHalfAUnitOfItsCentre) {
    Press(At(A));
    // 0.625 from the centre is too far to lock B, while the 0.5 used below is enough: the locking
    // distance includes its edge, unlike the picking radius.
    Move(At(B, {-0.625f, 0.0f}));
    // B is shown as the pending target but not yet part of the path.
    EXPECT_EQ(PathInput()._targetNode, NodePtr(B));
    EXPECT_EQ(PathInput().NodesPath(), (std::vector<NodeController*>{NodePtr(A)}));
    Move(At(B, {-0.5f, 0.0f}));
    EXPECT_EQ(PathInput().NodesPath(), (std::vector<NodeController*>{NodePtr(A), NodePtr(B)}));
    Release(At(B, {-0.5f, 0.0f}));
}

TEST_F(PathDragTest, NearTheLockedNodeThereIsNoPendingTargetAndNoMarkFromIt) {
    Press(At(A));
    Move(At(A, {0.0f, 2.0f}));
    ASSERT_EQ(PathInput()._targetNode, NodePtr(F));
    ASSERT_TRUE(PathInput().DragLineMarks().at(0)->IsVisible());
    // Exactly 0.5 from A still counts as near it, so F stops being the pending target and its mark
    // goes.
    Move(At(A, {0.0f, 0.5f}));
    EXPECT_EQ(PathInput()._targetNode, nullptr);
    for (const engine::LineRenderer* mark : PathInput().DragLineMarks()) {
        EXPECT_FALSE(mark->IsVisible());
    }
    Release(At(A, {0.0f, 0.5f}));
    EXPECT_EQ(TargetOf(A), nullptr);
    EXPECT_EQ(targetSetCount, 0);
}

TEST_F(PathDragTest, AReleaseWithinHalfAUnitOfThePressIsNoDragEvenAfterATargetWasShown) {
    Press(At(A));
    Move(At(F));
    ASSERT_EQ(PathInput()._targetNode, NodePtr(F));
    // The release is about 0.35 from the press point. That distance decides, not how far the
    // pointer went in between, so the target F shown on the way is dropped and the match does not
    // start.
    Release(At(A, {0.25f, 0.25f}));
    EXPECT_EQ(TargetOf(A), nullptr);
    EXPECT_EQ(State(), GameState::Init);
}

TEST_F(PathDragTest, APressOffTheOwnNodesChangesNothing) {
    // The press lands on enemy F, and passing over the own nodes A and B afterwards must not begin
    // a path halfway through.
    Drag({At(F), At(A), At(B)});
    EXPECT_EQ(TargetOf(A), nullptr);
    EXPECT_EQ(TargetOf(F), nullptr);
    EXPECT_EQ(State(), GameState::Init);
}

// ---------------------------------------------------------------- the start of the match

TEST_F(PathDragTest, TheFirstDragStartsTheMatchEvenWithoutAnOrderButATapDoesNot) {
    Tap(At(A));
    Tap(At(B));
    EXPECT_EQ(State(), GameState::Init);
    // From 0.375 left of A to 0.375 right of it: a drag that stays on A and gives no order.
    Drag({At(A, {-0.375f, 0.0f}), At(A, {0.375f, 0.0f})});
    // Press and release are 0.75 apart, which is beyond the half unit and makes this a drag, yet
    // each point is within 0.5 of A, so no target ever becomes pending.
    EXPECT_EQ(TargetOf(A), nullptr);
    EXPECT_EQ(State(), GameState::Started);
}

// ---------------------------------------------------------------- taps

TEST_F(PathDragTest, ASecondTapOnTheSameNodeClearsItsTargetOnlyInsideOneSecondOfWallClock) {
    struct Case {
        const char* name;
        float gameSpeed;
        int framesBetween;
        std::chrono::milliseconds wallBetween;
        bool cleared;
    };
    // The window is open at its end: 999 ms clears the target and 1000 ms does not. The last two
    // rows set frames and wall clock against each other, so a timer fed by game time would fail
    // them.
    const Case cases[] = {
        {"quick", 1.5f, 1, 300ms, true},
        {"just inside", 1.5f, 1, 999ms, true},
        {"exactly one second", 1.5f, 1, 1000ms, false},
        {"late", 1.5f, 1, 1500ms, false},
        // Game time does not count: many frames at top speed, little wall-clock time...
        {"many fast frames", 3.0f, 240, 500ms, true},
        // ...and few frames at low speed, much wall-clock time.
        {"few slow frames", 0.75f, 2, 1200ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match.engine->GetTime().timeScale = c.gameSpeed;
        match.Node(A).SetTarget(NodePtr(F));
        Tap(At(A));
        EXPECT_EQ(TargetOf(A), NodePtr(F)) << "one tap keeps the target";
        // Frames and wall clock are advanced separately, so each case can make one long and the
        // other short.
        match.Step(c.framesBetween);
        wallNow += c.wallBetween;
        // The second tap is 0.25 beside the first; what counts is that both pick the same node,
        // not the same point.
        Tap(At(A, {0.25f, 0.0f}));
        EXPECT_EQ(TargetOf(A), c.cleared ? nullptr : NodePtr(F));
        // Either way the second tap ended the pending one: the next tap starts a new pair.
        match.Node(A).SetTarget(NodePtr(F));
        Tap(At(A));
        EXPECT_EQ(TargetOf(A), NodePtr(F));
        wallNow += 100ms;
        Tap(At(A));
        EXPECT_EQ(TargetOf(A), nullptr) << "a new pair of taps clears it";
        wallNow += 5s; // no pending tap is left, so the next case starts afresh
    }
}

TEST_F(PathDragTest, ATapOnAnotherNodeAfterAPendingTapClearsThatNodesTargetAtOnce) {
    match.Node(A).SetTarget(NodePtr(F));
    match.Node(B).SetTarget(NodePtr(E));
    Tap(At(A));
    wallNow += 5s; // the window does not matter when the nodes differ
    Tap(At(B));
    EXPECT_EQ(TargetOf(B), nullptr);
    // Only the node tapped second loses its target; the one with the pending tap keeps its own.
    EXPECT_EQ(TargetOf(A), NodePtr(F));
    // The pending tap is over: one more tap on B only begins a new pair.
    match.Node(B).SetTarget(NodePtr(E));
    wallNow += 100ms;
    Tap(At(B));
    EXPECT_EQ(TargetOf(B), NodePtr(E));
}

TEST_F(PathDragTest, ADragBetweenTwoTapsLeavesThePendingTapInPlace) {
    match.Node(A).SetTarget(NodePtr(F));
    Tap(At(A));
    Drag({At(B), At(B, {0.0f, 2.0f}), At(E)});
    // The 200 ms keep the second tap on A inside the one-second window, so it completes the pair
    // begun before the drag.
    wallNow += 200ms;
    Tap(At(A));
    EXPECT_EQ(TargetOf(A), nullptr);
}

// ---------------------------------------------------------------- blocked states

TEST_F(PathDragTest, PressesAreIgnoredWhileTheMatchIsPausedOverOrInAnAdPause) {
    for (const GameState blocked : {GameState::Paused, GameState::Ended, GameState::AdPause}) {
        SCOPED_TRACE(static_cast<int>(blocked));
        match.Controller().SetGameState(blocked);
        Drag({At(A), At(A, {0.0f, 2.0f}), At(F)});
        EXPECT_FALSE(PathInput().MouseButtonDown);
        EXPECT_EQ(TargetOf(A), nullptr);
        EXPECT_EQ(targetSetCount, 0);
        // A drag would otherwise start the match, so an unchanged state shows that the block holds
        // for that effect too.
        EXPECT_EQ(State(), blocked);
    }
}

// A drag along A, B and D cut off before its release: a pause (then Resume), the end of the match
// (then Replay) or a restart from the pause panel. The press ends there and gives no order; the
// next drag A to F gives A its target and nothing else (the old path would have come back as
// B to D and D to A, a node that is not D's neighbour).
TEST_F(PathDragTest, APressCutOffByAPauseTheEndOrARestartEndsWithoutOrders) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, which is why the controller
        // comes in as an argument.
        void (*cut)(LevelController&);
        void (*after)(LevelController&);
    };
    const Case cases[] = {
        {"pause, resume", [](LevelController& c) { c.PauseGame(); }, [](LevelController& c) { c.ContinueGame(); }},
        {"end, replay", [](LevelController& c) { c.SetGameState(GameState::Ended); },
         [](LevelController& c) { c.RestartLevel(); }},
        {"pause, restart", [](LevelController& c) { c.PauseGame(); }, [](LevelController& c) { c.RestartLevel(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves a started match with a target on A. The restart clears that,
        // and the announcement count, which belongs to the fixture and not the match, is reset by
        // hand.
        match.Controller().RestartLevel();
        match.Controller().PlayLevel();
        targetSetCount = 0;
        Press(At(A));
        Move(At(B));
        Move(At(D));
        ASSERT_EQ(PathInput().NodesPath().size(), 3u);
        c.cut(match.Controller());
        // The press is dropped when the input next runs and finds itself blocked, so a frame has
        // to pass before the checks.
        match.Step();
        EXPECT_FALSE(PathInput().MouseButtonDown) << "the press ends when input is blocked";
        EXPECT_TRUE(PathInput().NodesPath().empty());
        // The real release comes only after the press was already ended; it must not turn the
        // dropped path into orders.
        Release(At(D));
        c.after(match.Controller());
        Move(At(H));
        Move(At(E));
        for (const engine::LineRenderer* mark : PathInput().DragLineMarks()) {
            EXPECT_FALSE(mark->IsVisible()) << "no mark follows a pointer with no button down";
        }
        Drag({At(A), At(A, {0.0f, 2.0f}), At(F)});
        EXPECT_EQ(TargetOf(A), NodePtr(F));
        EXPECT_EQ(TargetOf(B), nullptr);
        EXPECT_EQ(TargetOf(D), nullptr);
        // Counted since the start of the case, so an order announced by the cut-off press would
        // make this 2.
        EXPECT_EQ(targetSetCount, 1);
        EXPECT_EQ(State(), GameState::Started);
    }
}

// A press still held when a new one comes (its release never arrived) gives way to it.
TEST_F(PathDragTest, ANewPressStartsAFreshPath) {
    Press(At(A));
    Move(At(B));
    // The second press goes straight to the engine's input in screen coordinates with no release
    // before it, and the step lets the path input see it.
    match.engine->GetInput().PressPointer(ScreenOf(At(D)));
    match.Step();
    EXPECT_EQ(PathInput().NodesPath(), (std::vector<NodeController*>{NodePtr(D)}));
    Release(At(D));
    // The abandoned path from A to B is discarded, not carried out.
    EXPECT_EQ(TargetOf(A), nullptr);
}

TEST_F(PathDragTest, ALevelChangeEndsAPressHeldFromTheOldLevel) {
    match.Controller().PlayLevel();
    Press(At(A));
    Move(At(A, {0.0f, 2.0f}));
    match.Controller().PlayNextLevel();
    ASSERT_EQ(match.Controller().GetActualLevelId(), 6);
    // The old level's nodes are gone after this frame; the held press must not reach them.
    match.Step(3);
    EXPECT_FALSE(PathInput().MouseButtonDown);
    EXPECT_TRUE(PathInput().NodesPath().empty());
    // The new level waits for its own first drag; the press carried over from the old level does
    // not start it.
    EXPECT_EQ(State(), GameState::Init);
    // The new level's nodes are the ones picked now.
    Press(At(0));
    EXPECT_EQ(PathInput()._sourceNode, NodePtr(0));
    Release(At(0));
}

// ---------------------------------------------------------------- drag marks

TEST_F(PathDragTest, MarksJoinThePathAndThePendingTargetAndHideOnRelease) {
    // A reference to the pool, so the checks after each move and after the release read the marks
    // as they are then.
    const auto& marks = PathInput().DragLineMarks();
    Press(At(A));
    Move(At(B));
    Move(At(B, {0.0f, 2.0f}));
    // Guards the indexing below. The path A, B with E pending needs two marks: one from A to B and
    // one from B to E.
    ASSERT_GE(marks.size(), 2u);
    EXPECT_TRUE(marks[0]->IsVisible());
    EXPECT_EQ(marks[0]->GetPosition(0), match.Node(A).Object().Position());
    EXPECT_EQ(marks[0]->GetPosition(1), match.Node(B).Object().Position());
    EXPECT_TRUE(marks[1]->IsVisible());
    EXPECT_EQ(marks[1]->GetPosition(0), match.Node(B).Object().Position());
    EXPECT_EQ(marks[1]->GetPosition(1), match.Node(E).Object().Position());
    for (std::size_t i = 2; i < marks.size(); ++i) {
        EXPECT_FALSE(marks[i]->IsVisible()) << "mark " << i;
    }
    Release(At(E));
    for (const engine::LineRenderer* mark : marks) {
        EXPECT_FALSE(mark->IsVisible());
    }
}

TEST_F(PathDragTest, MarksTakeTheHumanColourAndFollowAColourChange) {
    const auto& marks = PathInput().DragLineMarks();
    // The pool size does not follow the edge count here, because 5 is below the minimum.
    EXPECT_EQ(marks.size(), InputControllerNew::MinDragMarks) << "5 edges give the least pool";
    for (const engine::LineRenderer* mark : marks) {
        EXPECT_EQ(mark->colorGradient, match.Player(0).Color.LineDragMarkColor);
    }
    ColorSelector& colors = *match.Controller()._colorSelector;
    colors.SelectedColorIndex = 3;
    // Setting the index alone is only the choice; this call applies it to the player, as the next
    // check confirms.
    match.Controller().OnSelectPlayer(true);
    ASSERT_EQ(match.Player(0).Color.ID, 3);
    for (const engine::LineRenderer* mark : marks) {
        EXPECT_EQ(mark->colorGradient, colors.PlayerColors.at(3).LineDragMarkColor);
        // Makes sure colours 3 and 0 really differ, since otherwise the check above would also
        // pass with marks that never changed.
        EXPECT_FALSE(mark->colorGradient == colors.PlayerColors.at(0).LineDragMarkColor);
    }
}

// ---------------------------------------------------------------- presses on the interface

TEST_F(PathDragTest, APressOnAButtonOverANodeBelongsToTheButton) {
    int clicks = 0;
    engine::Engine& engine = *match.engine;
    engine::SceneObject& canvas = panels::AddCanvas(engine, "Test Canvas", nullptr, 50);
    const Vector2 onA = ScreenOf(At(A));
    panels::AddButton(engine, canvas, "Over A",
                      panels::Centred({onA.x / ScreenSide, onA.y / ScreenSide}, {120.0f, 120.0f}), "",
                      [&clicks] { ++clicks; });
    match.Step();
    match.Node(A).SetTarget(NodePtr(F));
    // The wall clock does not move between these taps, so on a bare node they would form a pair
    // and clear A's target.
    Tap(At(A));
    Tap(At(A));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(TargetOf(A), NodePtr(F)) << "no double tap";
    // Had the node received this press, the drag would have replaced F with H.
    Drag({At(A), At(A, {0.0f, -1.5f}), At(H)});
    EXPECT_EQ(TargetOf(A), NodePtr(F)) << "no drag";
    EXPECT_EQ(State(), GameState::Init);
    // Beside the button the node takes presses as before.
    Drag({At(B), At(B, {0.0f, 2.0f}), At(E)});
    EXPECT_EQ(TargetOf(B), NodePtr(E));
}

// ---------------------------------------------------------------- the pool's size

struct PoolCase {
    const char* name;
    // Chooses which of the two levels is opened first; the other becomes the next level.
    bool gridFirst;
    std::size_t marks;
};

// Built on the input fixture directly, without the setup of the drag tests, because the level
// order depends on the parameter and has to be known before the levels are opened.
class PathDragPoolTest : public InputTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(PathDragPoolTest, ThePoolHoldsOneMarkPerEdgeOfTheFirstLevelAndAtLeastTenAndKeepsItsSize) {
    const PoolCase& c = GetParam();
    Open({c.gridFirst ? GridLevel(5) : InputLevel(5), c.gridFirst ? InputLevel(6) : GridLevel(6)});
    EXPECT_EQ(PathInput().DragLineMarks().size(), c.marks);
    // The container's children are counted as well, so marks added or left behind in the scene
    // without being in the list would be noticed.
    EXPECT_EQ(PathInput()._dragLineMarkContainer->Children().size(), c.marks);
    match.Controller().PlayNextLevel();
    match.Step();
    ASSERT_EQ(match.Controller().GetActualLevelId(), 6);
    // Both directions are covered: a minimum-size pool does not grow on reaching the grid, and the
    // grid's 24 marks are not cut down on reaching the small level.
    EXPECT_EQ(PathInput().DragLineMarks().size(), c.marks);
    EXPECT_EQ(PathInput()._dragLineMarkContainer->Children().size(), c.marks);
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Levels, PathDragPoolTest,
                         ::testing::Values(PoolCase{"FewEdges", false, InputControllerNew::MinDragMarks},
                                           PoolCase{"GridOf24Edges", true, 24}),
                         [](const ::testing::TestParamInfo<PoolCase>& param) { return param.param.name; });

} // namespace
} // namespace tarvelle
