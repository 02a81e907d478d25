// The editor as the designer drives it: pointer presses and drags on the markers, the side
// panel's handlers, and exporting through the panel.
#include "tools/level_editor/LevelEditorPanel.h"

#include "engine/SceneObject.h"
#include "support/TempFolder.h"
#include "tools/EditorTestScene.h"
#include "tools/level_editor/EdgeEdScript.h"
#include "tools/level_editor/EditorPointer.h"
#include "tools/level_editor/NodeEdScript.h"

#include <cmath>

namespace tarvelle::testing {
namespace {

using namespace editing;

constexpr float Frame = 1.0f / 60.0f;

// Each test starts from the five-node record of SmallLevel, written to a temporary folder and
// loaded from there. Presses go in as screen pixels through the engine's input, panel actions as
// direct handler calls, and results are read back from the record the editor would export or from
// the file on disk.
class LevelEditorPanelTest : public ::testing::Test {
protected:
    LevelEditorPanelTest() : editor(temp.Path()) {
        editor.Load(temp.Path(), SmallLevel());
        editor.Engine().Step(Frame);
    }

    // Goes through the camera as it stands now, so a pixel taken before a pan or zoom no longer
    // points at the node. The node must exist, as the result of FindNode is used unchecked.
    engine::Vector2 ScreenOf(std::int32_t node) {
        const engine::Vector3 p =
            editor.Camera().WorldToScreenPoint(editor.Editor().FindNode(node)->Object().Position());
        return {p.x, p.y};
    }

    // Press and release each get a frame of their own, so the editor sees the button go down and
    // come up as two separate states.
    void Click(engine::Vector2 screen) {
        editor.Engine().GetInput().PressPointer(screen);
        editor.Engine().Step(Frame);
        editor.Engine().GetInput().ReleasePointer(screen);
        editor.Engine().Step(Frame);
    }

    // The pointer travels in quarters, one frame each: a 72 pixel drag passes 18, 36, 54 and 72.
    // The last move already lands on the end point, so the release adds no movement.
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        engine::Input& input = editor.Engine().GetInput();
        input.PressPointer(from);
        editor.Engine().Step(Frame);
        for (int i = 1; i <= 4; ++i) {
            input.MovePointer(from + (to - from) * (static_cast<float>(i) / 4.0f));
            editor.Engine().Step(Frame);
        }
        input.ReleasePointer(to);
        editor.Engine().Step(Frame);
    }

    [[nodiscard]] std::string FileText() const {
        return engine::files::ReadText(LevelExport::PackagedPath(temp.Path(), SmallLevel().Id));
    }

    LevelEditorPanel& Panel() { return *editor.scene.panel; }
    EditorPointer& Pointer() { return *editor.scene.pointer; }

    // Must stay above editor: members are built in the order they are declared, and editor takes
    // its levels folder from this one.
    TempFolder temp;
    EditorTestScene editor;
};

TEST_F(LevelEditorPanelTest, APressPicksTheNodeOrTheEdgeUnderItAndEmptySpaceDropsThePick) {
    Click(ScreenOf(0));
    ASSERT_NE(Pointer().SelectedNode(), nullptr);
    EXPECT_EQ(Pointer().SelectedNode()->Id(), 0);

    // Halfway along the edge 1 - 2, away from both discs.
    Click((ScreenOf(1) + ScreenOf(2)) * 0.5f);
    EXPECT_EQ(Pointer().SelectedNode(), nullptr);
    ASSERT_NE(Pointer().SelectedEdge(), nullptr);
    EXPECT_TRUE(Pointer().SelectedEdge()->Joins(1, 2));

    // At 48 pixels to a world unit, 200 pixels is about 4.2 units above node 0, clear of every
    // marker and edge.
    Click(ScreenOf(0) + engine::Vector2{0.0f, 200.0f});
    EXPECT_EQ(Pointer().SelectedNode(), nullptr);
    EXPECT_EQ(Pointer().SelectedEdge(), nullptr);
}

TEST_F(LevelEditorPanelTest, DraggingANodeMovesItOnTheGridAndAPickAloneLeavesItWhereItIs) {
    Click(ScreenOf(2));
    EXPECT_EQ(NodeWithId(editor.Editor().GetLevelData(), 2).Position, (engine::Vector2{3.0f, 0.0f}));

    // The view is twice the orthographic size high, so 15 units over 720 pixels gives 1/48 unit
    // per pixel.
    const float worldPerPixel = 2.0f * editor.Camera().orthographicSize / 720.0f;
    Drag(ScreenOf(2), ScreenOf(2) + engine::Vector2{101.0f, -37.0f});
    const engine::Vector2 moved = NodeWithId(editor.Editor().GetLevelData(), 2).Position;
    const auto onGrid = [](float v) {
        return std::round(v / EditorPointer::PositionStep) * EditorPointer::PositionStep;
    };
    // The drag ends at x = 3 + 101/48 = 5.104, which snaps to 5.10, and y = -37/48 = -0.771, which
    // snaps to -0.75. The comparison allows a few float steps because onGrid multiplies by the
    // step and can miss the nearest float of the decimal.
    EXPECT_FLOAT_EQ(moved.x, onGrid(3.0f + 101.0f * worldPerPixel));
    EXPECT_FLOAT_EQ(moved.y, onGrid(-37.0f * worldPerPixel));
}

TEST_F(LevelEditorPanelTest, ANodeSnappedToTheGridIsExportedWithTheGridsShortDecimal) {
    // From x = 3 towards 1.8 (and y = 0 to -0.35): 36 and 7 grid steps, which float arithmetic
    // in steps of 0.05 would make 1.8000001 and -0.35000002.
    const float worldPerPixel = 2.0f * editor.Camera().orthographicSize / 720.0f;
    Drag(ScreenOf(2), ScreenOf(2) + engine::Vector2{-1.2f / worldPerPixel, -0.35f / worldPerPixel});
    const LevelData level = editor.Editor().GetLevelData();
    EXPECT_EQ(NodeWithId(level, 2).Position, (engine::Vector2{1.8f, -0.35f}));
    const std::string text = LevelJson::Serialize(level);
    EXPECT_NE(text.find(R"("Position":{"x":1.8,"y":-0.35})"), std::string::npos) << text;
    for (const float value : {0.05f, 0.15f, -2.45f, 12.3f, 999.95f}) {
        EXPECT_EQ(EditorPointer::Snapped(value), value);
        // The neighbouring float towards zero must land on the same value, so a tiny rounding
        // error in the pointer's position can't show up in the exported decimal.
        EXPECT_EQ(EditorPointer::Snapped(std::nextafter(value, 0.0f)), value);
    }
}

TEST_F(LevelEditorPanelTest, DraggingEmptySpacePansTheCamera) {
    const engine::Vector3 before = editor.Camera().Object().Position();
    const engine::Vector2 start = ScreenOf(0) + engine::Vector2{0.0f, 200.0f};
    Drag(start, start + engine::Vector2{72.0f, 0.0f});
    const float worldPerPixel = 2.0f * editor.Camera().orthographicSize / 720.0f;
    // The map follows the pointer, so the camera goes the other way: 72 pixels to the right move
    // it 1.5 units to the left.
    EXPECT_NEAR(editor.Camera().Object().Position().x, before.x - 72.0f * worldPerPixel, 1e-4f);
    // The exported camera position is the live one, so panning edits the level as well as the
    // view.
    EXPECT_EQ(editor.Editor().GetLevelData().CameraPosition, editor.Camera().Object().Position());
}

TEST_F(LevelEditorPanelTest, LinkModeJoinsTheNextNodePickedAndPartsAJoinedOne) {
    Click(ScreenOf(0));
    Panel().OnLinkToggle();
    EXPECT_TRUE(Pointer().IsLinking());
    Click(ScreenOf(3));
    EXPECT_NE(editor.Editor().FindEdge(0, 3), nullptr);
    EXPECT_FALSE(Pointer().IsLinking());

    // No node is picked again first: this relies on node 0 still being selected after the link was
    // made.
    Panel().OnLinkToggle();
    Click(ScreenOf(3));
    EXPECT_EQ(editor.Editor().FindEdge(0, 3), nullptr);
    EXPECT_EQ(Panel().Message(), "Removed the edge 0 - 3.");
}

TEST_F(LevelEditorPanelTest, ThePanelChangesTheSelectedNodeWithinItsRanges) {
    Pointer().SelectNode(editor.Editor().FindNode(1));
    Panel().OnPlayerPrevious(); // neutral wraps round to the last computer player
    Panel().OnUnitsLess();
    Panel().OnUnitsLess();
    Panel().OnUnitsLess();
    Panel().OnUnitsLess(); // 3 start units cannot go below 0
    Panel().OnDisabledToggle();
    Panel().OnBonusNext(); // Speed -> Shields
    Panel().OnExtraStartToggle();
    // Kept in a variable because NodeWithId returns a reference into the record, which would
    // dangle if the record were a temporary.
    const LevelData exported = editor.Editor().GetLevelData();
    const NodeData& node = NodeWithId(exported, 1);
    EXPECT_EQ(node.Player, 0); // an extra start node is neutral in its record
    EXPECT_EQ(node.StartUnitsCount, 0);
    EXPECT_TRUE(node.Disabled);
    EXPECT_EQ(node.Bonus, NodeBonusType::Shields);
    // The player chosen above, 6, moves into the extra start entry. Node 1 comes before node 2
    // although node 2's entry was there from the load.
    EXPECT_EQ(exported.AdditionalStartNodes, (std::vector<AdditionalStartNode>{{1, 6}, {2, 1}}));
}

TEST_F(LevelEditorPanelTest, AnEdgePickedOnScreenIsRemovedFromBothEnds) {
    Click((ScreenOf(1) + ScreenOf(3)) * 0.5f);
    ASSERT_NE(Pointer().SelectedEdge(), nullptr);
    Panel().OnRemoveEdge();
    const LevelData exported = editor.Editor().GetLevelData();
    EXPECT_EQ(Links(NodeWithId(exported, 1)), (std::set<std::int32_t>{0, 2}));
    EXPECT_TRUE(NodeWithId(exported, 3).Neighbours.empty());
    // The removed edge must not stay selected, or later panel actions would work on an edge that
    // is gone.
    EXPECT_EQ(Pointer().SelectedEdge(), nullptr);
}

TEST_F(LevelEditorPanelTest, ARecordThatBreaksTheRulesIsShownAndNothingIsWritten) {
    const std::string before = FileText();
    // The only human start becomes a computer player's, and node 2 loses its player as an extra start.
    Pointer().SelectNode(editor.Editor().FindNode(0));
    Panel().OnPlayerNext();
    Pointer().SelectNode(editor.Editor().FindNode(2));
    Panel().OnPlayerPrevious();
    Panel().OnExport();
    EXPECT_TRUE(Panel().ShowsError());
    EXPECT_NE(Panel().Message().find("nothing was written"), std::string::npos) << Panel().Message();
    EXPECT_NE(Panel().Message().find("no enabled node starts with the human player"), std::string::npos);
    EXPECT_NE(Panel().Message().find("node 2: the extra start node has no player"), std::string::npos);
    // A second press normally confirms replacing the file, so it is tried here too: a record with
    // errors must not get through that way.
    Panel().OnExport();
    EXPECT_EQ(FileText(), before);
}

TEST_F(LevelEditorPanelTest, ExportAsksBeforeReplacingAFileAndThenWritesTheEditedRecord) {
    Pointer().SelectNode(editor.Editor().FindNode(1));
    Panel().OnUnitsMore();
    const std::string before = FileText();
    // The file for level 5 exists from the setup, so this press only asks, and the question is not
    // reported as an error.
    Panel().OnExport();
    EXPECT_FALSE(Panel().ShowsError());
    EXPECT_EQ(FileText(), before);
    Panel().OnExport();
    EXPECT_FALSE(Panel().ShowsError()) << Panel().Message();
    const LevelData written = LevelJson::ParseAndCheck(FileText(), "exported");
    EXPECT_EQ(NodeWithId(written, 1).StartUnitsCount, 4);
    // Comparing whole records shows that nothing besides the unit count was lost or altered on the
    // way through the file.
    EXPECT_EQ(written, editor.Editor().GetLevelData());

    // A level number without a file is written at the first press.
    Panel().OnLevelNext();
    Panel().OnExport();
    EXPECT_TRUE(engine::files::Exists(LevelExport::PackagedPath(temp.Path(), SmallLevel().Id + 1)));
}

TEST_F(LevelEditorPanelTest, FitFramesEveryMarkerInsideTheMapArea) {
    // This view spans y from 10 to 70 while the markers lie between -3 and 3, so all of them start
    // off screen and only the fit can bring them in.
    editor.Camera().Object().SetPosition({40.0f, 40.0f, -10.0f});
    editor.Camera().orthographicSize = 30.0f;
    Panel().OnFit();
    editor.Engine().Step(Frame);
    for (const NodeEdScript* node : editor.Editor().GetNodes()) {
        const engine::Vector3 p = editor.Camera().WorldToScreenPoint(node->Object().Position());
        // Left of the side panel's column of a landscape screen, and on the screen.
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, 1280.0f - 360.0f);
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, 720.0f);
    }
    // Fitting may change x, y and the size, but the camera keeps its depth in front of the map.
    EXPECT_EQ(editor.Camera().Object().Position().z, -10.0f);
}

} // namespace
} // namespace tarvelle::testing
