// What the editor makes of the levels it is given: links that one node lists alone are named in
// the status card, levels whose numbers lie far out are refused instead of hanging the editor,
// and a generated level is framed beside the panel at once.
#include "tools/level_editor/LevelEditorPanel.h"

#include "engine/RectTransform.h"
#include "levels/LevelGeneratorParams.h"
#include "engine/SceneObject.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "tools/EditorTestScene.h"
#include "tools/level_editor/EdgeEdScript.h"
#include "tools/level_editor/NodeEdScript.h"

#include <functional>

namespace tarvelle::testing {
namespace {

using namespace editing;

constexpr float Frame = 1.0f / 60.0f;

class LevelEditorLoadTest : public ::testing::Test {
protected:
    LevelEditorLoadTest() : editor(temp.Path()) {}

    void Write(const LevelData& level) {
        engine::files::WriteTextAtomic(LevelExport::PackagedPath(temp.Path(), level.Id),
                                       LevelJson::Serialize(level));
        editor.Editor()._levelId = level.Id;
    }

    LevelEditorPanel& Panel() { return *editor.scene.panel; }

    TempFolder temp;
    EditorTestScene editor;
};

TEST_F(LevelEditorLoadTest, LinksListedByOneNodeOnlyAreNamedInTheStatusCard) {
    LevelData level = SmallLevel();
    // Node 3 lists node 1, which no longer lists it: made from neither side, so dropped.
    level.Nodes[1].Neighbours = {0, 2};
    // Node 0 lists node 2 alone: the lower id makes the edge, so it is kept both ways.
    level.Nodes[0].Neighbours = {1, 2};
    // Node 2 lists a node that is not there.
    level.Nodes[2].Neighbours = {1, -7};
    Write(level);
    Panel().OnLoad();
    editor.Engine().Step(Frame);

    const std::string& message = Panel().Message();
    EXPECT_FALSE(Panel().ShowsError()) << "the level is loaded; the card tells what became of the links";
    EXPECT_NE(message.find("Loaded level 5"), std::string::npos) << message;
    EXPECT_NE(message.find("node 3 lists node 1, which does not list it: dropped"), std::string::npos)
        << message;
    EXPECT_NE(message.find("node 0 lists node 2, which does not list it: kept for both"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("node 2 lists node -7, which is not in the level: dropped"),
              std::string::npos)
        << message;
    EXPECT_EQ(Panel().Message().find("node 1 lists"), std::string::npos) << "its links are listed both ways";

    const LevelData exported = editor.Editor().GetLevelData();
    EXPECT_EQ(Links(NodeWithId(exported, 3)), std::set<std::int32_t>{});
    EXPECT_EQ(Links(NodeWithId(exported, 2)), (std::set<std::int32_t>{0, 1}));

    // A level whose links are all listed both ways gets the short message.
    Write(SmallLevel());
    Panel().OnLoad();
    EXPECT_EQ(Panel().Message(), "Loaded level 5: 5 nodes, 3 edges.");
}

TEST_F(LevelEditorLoadTest, ALevelWhoseNumbersLieFarOutIsRefusedAndTheEditorGoesOn) {
    struct Case {
        const char* what;
        std::function<void(LevelData&)> change;
        const char* says;
    };
    const Case cases[] = {
        {"a camera size of 3e38", [](LevelData& l) { l.CameraSize = 3e38f; }, "the camera size must be from 0 to 1000"},
        {"a camera at 1e30", [](LevelData& l) { l.CameraPosition = {1e30f, 0.0f, -10.0f}; },
         "the camera position must be from -1000 to 1000"},
        {"a node at 1e30", [](LevelData& l) { l.Nodes[3].Position = {0.0f, 1e30f}; },
         "node 3: the position must be from -1000 to 1000"},
    };
    editor.Load(temp.Path(), SmallLevel());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelData level = SmallLevel();
        level.Id = 8;
        c.change(level);
        Write(level);
        Panel().OnLoad();
        for (int i = 0; i < 3; ++i) {
            editor.Engine().Step(Frame);
        }
        EXPECT_TRUE(Panel().ShowsError());
        EXPECT_NE(Panel().Message().find(c.says), std::string::npos) << Panel().Message();
        // The level shown before stays, framed as it was.
        EXPECT_EQ(editor.Editor().GetNodes().size(), 5u);
        EXPECT_EQ(editor.Camera().orthographicSize, 7.5f);
        EXPECT_EQ(editor.Camera().Object().Position(), (engine::Vector3{0.0f, 0.0f, -10.0f}));
    }

    // Nor does the headless export write it.
    LevelData level = SmallLevel();
    level.CameraSize = 3e38f;
    Write(level);
    const auto out = temp.Path() / "out.json";
    const SimResult result = RunProgram(
        TARVELLE_EDITOR_PATH, {"--assets", temp.Path().string(), "--load", "5", "--export", out.string()}, temp.Path());
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.err.find("the camera size must be from 0 to 1000"), std::string::npos) << result.err;
    EXPECT_FALSE(engine::files::Exists(out));
}

TEST_F(LevelEditorLoadTest, AGeneratedLevelIsFramedBesideThePanelAtOnce) {
    for (const LevelSize size : {LevelSize::Small, LevelSize::Medium, LevelSize::Big}) {
        SCOPED_TRACE(static_cast<int>(size));
        editor.scene.params->LevelSize = size;
        editor.scene.params->LevelLayout = LevelLayout::Free;
        editor.scene.params->PlayerCount = 3;
        Panel().OnGenerate();
        editor.Engine().Step(Frame);
        ASSERT_FALSE(Panel().ShowsError()) << Panel().Message();
        const engine::Rect area = editor.scene.panel->_statusCard->GetComponent<engine::RectTransform>()->ScreenRect();
        for (const NodeEdScript* node : editor.Editor().GetNodes()) {
            const engine::Vector3 p = editor.Camera().WorldToScreenPoint(node->Object().Position());
            // Left of the side panel's column of a landscape screen, below the status card.
            EXPECT_GT(p.x, 0.0f);
            EXPECT_LT(p.x, 1280.0f - 360.0f);
            EXPECT_GT(p.y, 0.0f);
            EXPECT_LT(p.y, area.y);
        }
    }
}

} // namespace
} // namespace tarvelle::testing
