// The level editor's markers: a level laid out and read back, edges added and removed, the faults
// that stop a level from being laid out, and generation.
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/LevelRules.h"
#include "match/Constants.h"
#include "support/TempFolder.h"
#include "tools/EditorTestScene.h"
#include "tools/level_editor/EdgeEdScript.h"
#include "tools/level_editor/NodeEdScript.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace tarvelle::testing {
namespace {

using namespace editing;

// A single scene is reused for all the levels, so markers left over from the previous level would
// show up in the export and in the node count.
TEST(LevelEditorTest, EveryPackagedLevelExportsUnchangedWithTheCameraOfTheMomentOfExport) {
    const engine::Resources packaged(engine::Resources::FindPackagedRoot());
    ASSERT_FALSE(packaged.Root().empty()) << "no packaged assets folder next to the test program";
    EditorTestScene editor;
    for (std::int32_t id = 1; id <= Constants::LevelCount; ++id) {
        SCOPED_TRACE("level " + std::to_string(id));
        const std::string name = std::string(Constants::LevelNameUrlPart) + std::to_string(id);
        const auto text = packaged.LoadText(name);
        ASSERT_TRUE(text.has_value());
        // The expected record is parsed separately from the editor's own loading, so the export is
        // compared with the file's content and not with the editor's copy.
        const LevelData loaded = LevelJson::Parse(*text, name);
        editor.Editor()._levelId = id;
        editor.Editor().LoadLevel();
        EXPECT_EQ(editor.Camera().Object().Position(), loaded.CameraPosition);
        EXPECT_EQ(editor.Camera().orthographicSize, loaded.CameraSize);

        // The position depends on the id, x being 2.25 for level 1 and 3.25 for level 2, so a
        // camera value kept from the level before cannot match. These values are exact in a float,
        // which allows the plain equality checks below.
        const engine::Vector3 moved{1.25f + static_cast<float>(id), -2.5f, -10.0f};
        editor.Camera().Object().SetPosition(moved);
        editor.Camera().orthographicSize = 11.5f;
        const LevelData exported = editor.Editor().GetLevelData();
        // The camera has been moved since loading, so this helper has to leave it out of the
        // comparison; the two checks after it cover the camera.
        ExpectUnchangedExport(loaded, exported);
        EXPECT_EQ(exported.CameraPosition, moved);
        EXPECT_EQ(exported.CameraSize, 11.5f);
        EXPECT_TRUE(LevelRules::Check(exported).empty());
        // Loading again replaces the markers instead of adding to them.
        EXPECT_EQ(editor.Editor().GetNodes().size(), loaded.Nodes.size());
    }
}

TEST(LevelEditorTest, AnExtraStartNodeIsExportedNeutralWithItsPlayerInTheExtraStartList) {
    TempFolder temp;
    EditorTestScene editor(temp.Path());
    editor.Load(temp.Path(), SmallLevel());

    // SmallLevel lists node 2 as an extra start node. Its marker holds the player directly, plus a
    // flag; only the export splits the two, writing player 0 on the node and the player in the
    // list.
    const NodeEdScript* extra = editor.Editor().FindNode(2);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->IsAdditional());
    EXPECT_EQ(extra->GetPlayer(), 1);

    // A node made an extra start node in the editor goes the same way.
    NodeEdScript* made = editor.Editor().FindNode(1);
    made->_player = 4;
    made->_additional = true;
    const LevelData exported = editor.Editor().GetLevelData();
    EXPECT_EQ(NodeWithId(exported, 2).Player, 0);
    EXPECT_EQ(NodeWithId(exported, 1).Player, 0);
    // Node 1 became an extra start after node 2 did, yet it comes first: the expected order
    // follows the node ids, not the order in which the flags were set.
    EXPECT_EQ(exported.AdditionalStartNodes, (std::vector<AdditionalStartNode>{{1, 4}, {2, 1}}));
    // Node 3 belongs to player 4 as well but is an ordinary start, so its player stays on the node
    // and it does not enter the list.
    EXPECT_EQ(NodeWithId(exported, 3).Player, 4);
}

TEST(LevelEditorTest, ARemovedEdgeLeavesBothNodesLists) {
    TempFolder temp;
    EditorTestScene editor(temp.Path());
    editor.Load(temp.Path(), SmallLevel());
    // The ends are given as 3 and 1 here and as 0 and 1 in a later test: the lookup has to find an
    // edge whichever end is named first.
    EdgeEdScript* edge = editor.Editor().FindEdge(3, 1);
    ASSERT_NE(edge, nullptr);
    // The pointer is not used after this call, because the object behind it is freed by a
    // following frame.
    editor.Editor().RemoveEdge(*edge);

    // At once, and after the frame that frees the edge's object.
    for (int frame = 0; frame < 2; ++frame) {
        // The first pass exports before any frame has run, so a removed edge must be left out even
        // while its object still exists. The second pass runs after one step, when the object is
        // gone.
        const LevelData exported = editor.Editor().GetLevelData();
        EXPECT_EQ(Links(NodeWithId(exported, 1)), (std::set<std::int32_t>{0, 2}));
        EXPECT_TRUE(NodeWithId(exported, 3).Neighbours.empty());
        EXPECT_EQ(editor.Editor().GetEdges().size(), 2u);
        editor.Engine().Step(1.0f / 60.0f);
    }
}

TEST(LevelEditorTest, AnAddedEdgeJoinsBothNodesOnceOnly) {
    TempFolder temp;
    EditorTestScene editor(temp.Path());
    editor.Load(temp.Path(), SmallLevel());
    // SmallLevel links 0-1, 1-2 and 1-3, so 2-3 is new. The next three calls must return null: the
    // same pair reversed, a node joined to itself, and an id with no node.
    EXPECT_NE(editor.Editor().AddEdge(2, 3), nullptr);
    EXPECT_EQ(editor.Editor().AddEdge(3, 2), nullptr);
    EXPECT_EQ(editor.Editor().AddEdge(2, 2), nullptr);
    EXPECT_EQ(editor.Editor().AddEdge(2, 99), nullptr);
    const LevelData exported = editor.Editor().GetLevelData();
    EXPECT_EQ(Links(NodeWithId(exported, 2)), (std::set<std::int32_t>{1, 3}));
    EXPECT_EQ(Links(NodeWithId(exported, 3)), (std::set<std::int32_t>{1, 2}));
    EXPECT_TRUE(LevelRules::Check(exported).empty());
}

TEST(LevelEditorTest, AnEdgeNamesTheNodeAtItsOtherEndAndRefusesAnyOther) {
    TempFolder temp;
    EditorTestScene editor(temp.Path());
    editor.Load(temp.Path(), SmallLevel());
    const EdgeEdScript* edge = editor.Editor().FindEdge(0, 1);
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(edge->IsEdgeAdjacted(0));
    EXPECT_TRUE(edge->IsEdgeAdjacted(1));
    EXPECT_FALSE(edge->IsEdgeAdjacted(2));
    EXPECT_EQ(edge->GetNeighbour(0), 1);
    EXPECT_EQ(edge->GetNeighbour(1), 0);
    // The exception is caught by hand because its text is checked as well, which EXPECT_THROW
    // alone does not do. FAIL covers the case where the call returns.
    try {
        (void)edge->GetNeighbour(2);
        FAIL() << "GetNeighbour(2) of the edge 0 - 1 returned";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Edge is not attached to node id: 2");
    }
}

// Each case first lays out a good level and then loads a spoiled one. The load must throw before
// the old markers are cleared, so the designer does not lose what was on screen.
TEST(LevelEditorTest, LevelsThatCannotBeLaidOutFailAndKeepTheMarkersOnScreen) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(LevelData&);
        const char* message;
    };
    // The first case gives the node at index 2 an id that is already taken. The second makes a
    // node list a neighbour with a higher id that does not exist, which is an error, unlike the
    // missing lower id in the next test.
    const Case cases[] = {
        {"repeated id", [](LevelData& l) { l.Nodes[2].Id = 1; }, "more than one node with id 1"},
        {"missing higher id", [](LevelData& l) { l.Nodes[1].Neighbours.push_back(9); }, "lists node 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        EditorTestScene editor(temp.Path());
        editor.Load(temp.Path(), SmallLevel());
        LevelData bad = SmallLevel();
        // An id other than SmallLevel's 5 keeps the spoiled level distinct from the one already
        // laid out.
        bad.Id = 6;
        c.spoil(bad);
        try {
            editor.Load(temp.Path(), bad);
            FAIL() << "the level was laid out";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(editor.Editor().GetNodes().size(), SmallLevel().Nodes.size());
        EXPECT_EQ(editor.Editor().GetEdges().size(), 3u);
    }
}

TEST(LevelEditorTest, AMissingLowerIdMakesNoEdgeAndNoError) {
    TempFolder temp;
    EditorTestScene editor(temp.Path());
    LevelData level = SmallLevel();
    // No node has the id -4. The link is passed over silently, so only the three edges of
    // SmallLevel are made.
    level.Nodes[3].Neighbours.push_back(-4);
    editor.Load(temp.Path(), level);
    EXPECT_EQ(editor.Editor().GetEdges().size(), 3u);
}

TEST(LevelEditorTest, AMissingFileIsAnErrorAndLeavesTheMarkers) {
    TempFolder temp;
    EditorTestScene editor(temp.Path());
    editor.Load(temp.Path(), SmallLevel());
    // No level 41 was put in the temp folder, so LoadLevel fails on reading the file and must do
    // so before it touches the markers.
    editor.Editor()._levelId = 41;
    EXPECT_THROW(editor.Editor().LoadLevel(), engine::FileError);
    EXPECT_EQ(editor.Editor().GetNodes().size(), SmallLevel().Nodes.size());
}

TEST(LevelEditorTest, GenerationLaysOutTheGeneratorsLevelWithItsFraming) {
    struct Case {
        LevelSize size;
        LevelLayout layout;
        std::size_t nodes;
        float cameraSize;
    };
    // The two sizes differ in both node count and camera size, so a generator that ignored the
    // size setting would fail one of the cases.
    for (const Case& c : {Case{LevelSize::Small, LevelLayout::Grid, 7, 7.5f},
                          Case{LevelSize::Big, LevelLayout::Grid, 30, 14.3f}}) {
        EditorTestScene editor;
        editor.scene.params->LevelSize = c.size;
        editor.scene.params->LevelLayout = c.layout;
        editor.scene.params->PlayerCount = 3;
        editor.scene.params->AIDifficulty = AIDifficulty::Brutal;
        // The id is set on the editor, not in the generator's parameters, and the export below has
        // to carry it.
        editor.Editor()._levelId = 64;
        editor.Editor().GenerateLevel();
        EXPECT_EQ(editor.Editor().GetNodes().size(), c.nodes);
        EXPECT_EQ(editor.Camera().Object().Position(), engine::Vector3(0.0f, 0.0f, -10.0f));
        EXPECT_EQ(editor.Camera().orthographicSize, c.cameraSize);
        const LevelData exported = editor.Editor().GetLevelData();
        EXPECT_EQ(exported.Id, 64);
        EXPECT_EQ(exported.AiDifficulty, AIDifficulty::Brutal);
        EXPECT_EQ(exported.CameraSize, c.cameraSize);
        // The generator keeps links between enabled nodes only, both ways.
        EXPECT_TRUE(LevelRules::Check(exported).empty());
    }
}

TEST(LevelEditorTest, GenerationUsesTheEditorsMargins) {
    // A portrait screen makes the width the tight side: the half-width is 10 * 720 / 1280 = 5.625,
    // so x has to stay between -4.925 and 4.925, and y between -7.2 and 8.25.
    EditorTestScene editor({}, engine::Screen{720, 1280});
    editor.scene.params->LevelSize = LevelSize::Medium;
    editor.scene.params->LevelLayout = LevelLayout::Free;
    editor.scene.params->PlayerCount = 2;
    editor.Editor().GenerateLevel();
    // Half-height 10 on a 9:16 screen: x within 5.625 - 0.7, y from -10 + 2.8 to 10 - 1.75.
    const float halfWidth = 10.0f * 720.0f / 1280.0f;
    // Node positions are not known in advance, so the test checks bounds for each marker rather
    // than exact places. The 1e-4 on either side absorbs float rounding.
    for (const NodeEdScript* node : editor.Editor().GetNodes()) {
        const engine::Vector3 p = node->Object().Position();
        EXPECT_GE(p.x, -halfWidth + 0.7f - 1e-4f);
        EXPECT_LT(p.x, halfWidth - 0.7f + 1e-4f);
        EXPECT_GE(p.y, -10.0f + 2.8f - 1e-4f);
        EXPECT_LT(p.y, 10.0f - 1.75f + 1e-4f);
    }
}

} // namespace
} // namespace tarvelle::testing
