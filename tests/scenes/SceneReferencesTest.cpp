/*
 * Checks that a scene put together from builder functions can tell which of its references nobody
 * filled in. The tests run builders against one engine and one SceneReferences, which the builders
 * fill as they go, then look at the text of the error that Check throws. The first test leaves
 * builders out and expects the gaps by name; the second runs the rest as well and goes on to wire
 * the scene.
 */
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "scenes/SceneBuilders.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

// Turns the outcome of Check into text, empty when it passes. Other exception types are not caught
// here and fail the test.
std::string CheckMessage(const SceneReferences& refs) {
    try {
        refs.Check();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return {};
}

void BuildSurvivorsCameraAndPlayers(engine::Engine& engine, SceneReferences& refs) {
    BuildSurvivors(engine, refs, {});
    BuildCamera(engine, refs);
    BuildPlayers(engine, refs, {});
}

TEST(SceneReferencesTest, AScenePutTogetherWithoutABuilderFailsNamingWhatIsMissing) {
    engine::Engine engine;
    const engine::Engine::Assembly assembly(engine);
    SceneReferences refs;
    BuildSurvivorsCameraAndPlayers(engine, refs);
    // No level objects, selectors, input or match controller.
    const std::string message = CheckMessage(refs);
    for (const char* name :
         {"units pool", "level builder", "match controller", "simple input", "colour selector"}) {
        EXPECT_NE(message.find(name), std::string::npos) << name << " in: " << message;
    }
    for (const char* name :
         {"game manager", "main camera", "AI difficulty manager", "surviving game manager"}) {
        // The colon and comma around the name matter: "game manager" alone would also match inside
        // "surviving game manager".
        EXPECT_EQ(message.find(std::string(": ") + name + ","), std::string::npos)
            << name << " is there or optional";
    }
    EXPECT_THROW(WireScene(refs), std::logic_error);
    try {
        (void)refs.levelController.Get();
        ADD_FAILURE() << "a missing reference was handed out";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("match controller"), std::string::npos) << e.what();
    }
}

TEST(SceneReferencesTest, EveryBuilderTogetherLeavesNothingMissing) {
    engine::Engine engine;
    const engine::Engine::Assembly assembly(engine);
    SceneReferences refs;
    BuildSurvivorsCameraAndPlayers(engine, refs);
    BuildLevelObjects(engine, refs);
    BuildSelectors(engine, refs);
    BuildMatchController(engine, refs);
    BuildInput(engine, refs);
    BuildMenus(engine, refs, {});
    EXPECT_EQ(CheckMessage(refs), "");
    WireScene(refs);
    EXPECT_EQ(refs.players.size(), 6u);
    EXPECT_EQ(refs.survivingManager.GetIfAny(), nullptr) << "optional: the first load has no survivor";
}

} // namespace
} // namespace tarvelle
