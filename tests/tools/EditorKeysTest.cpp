// The editor's keys and wheel: SDL events pushed into the queue reach the panel and the camera.
#include "tarvelle-level-editor/EditorKeys.h"

#include "platform/gl/SystemLibraryAllocations.h"
#include "support/TempFolder.h"
#include "tools/EditorTestScene.h"
#include "tools/level_editor/EditorPointer.h"
#include "tools/level_editor/NodeEdScript.h"

#include <SDL.h>

namespace tarvelle::testing {
namespace {

using namespace editing;

// Each test picks a node or an edge, pushes events into SDL's queue and calls EditorKeys to take
// them out and act on the scene. The queue is shared by the whole process, so the tests flush it
// at their end to keep leftovers from the next one.
class EditorKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's event subsystem connects to the system bus, whose library keeps allocations to the end.
        const platform::SystemLibraryAllocations systemLibraries;
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            // Skipping leaves SetUp at once, so no level is loaded and the test body does not run.
            GTEST_SKIP() << "SDL's event queue is not available: " << SDL_GetError();
        }
        editor.Load(temp.Path(), SmallLevel());
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void PushKey(SDL_Keycode key) {
        // Zeroed first, so the event carries no modifier keys and is not a repeat.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        ASSERT_GE(SDL_PushEvent(&event), 0);
    }

    // Declared before the editor, which takes its path on construction; it is also destroyed after
    // the editor.
    TempFolder temp;
    EditorTestScene editor{temp.Path()};
};

TEST_F(EditorKeysTest, KeysChangeThePickedNodeAndTheWheelZoomsAboutThePointer) {
    editor::EditorKeys keys;
    editor.scene.pointer->SelectNode(editor.Editor().FindNode(1));
    // Node 1 starts enabled and neutral, with 3 units and the Speed bonus, so each of the five
    // keys leaves its own change to check below.
    for (const SDL_Keycode key : {SDLK_d, SDLK_RIGHTBRACKET, SDLK_EQUALS, SDLK_b, SDLK_x}) {
        PushKey(key);
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    ASSERT_GE(SDL_PushEvent(&wheel), 0);
    const float before = editor.Camera().orthographicSize;
    keys.Apply(editor.scene);

    const NodeEdScript& node = *editor.Editor().FindNode(1);
    EXPECT_TRUE(node._disabled);
    EXPECT_EQ(node.GetPlayer(), 1);
    EXPECT_EQ(node._startUnitCount, 4);
    EXPECT_EQ(node._bonusType, NodeBonusType::Shields);
    EXPECT_TRUE(node.IsAdditional());
    // Two wheel steps divide the size by 1.15 twice, so 7.5 would become about 5.67.
    EXPECT_FLOAT_EQ(editor.Camera().orthographicSize, before / (1.15f * 1.15f));

    // What was acted on is not acted on again.
    keys.Apply(editor.scene);
    // Handling the equals key a second time would give 5.
    EXPECT_EQ(editor.Editor().FindNode(1)->_startUnitCount, 4);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(EditorKeysTest, DeleteRemovesThePickedEdge) {
    editor::EditorKeys keys;
    editor.scene.pointer->SelectEdge(editor.Editor().FindEdge(1, 2));
    PushKey(SDLK_DELETE);
    keys.Apply(editor.scene);
    EXPECT_EQ(editor.Editor().FindEdge(1, 2), nullptr);
    // The level has three edges, 0 - 1, 1 - 2 and 1 - 3; the link listed by the disabled node 4
    // makes none.
    EXPECT_EQ(editor.Editor().GetEdges().size(), 2u);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace
} // namespace tarvelle::testing
