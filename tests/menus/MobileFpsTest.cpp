/*
 * Checks that the frame counter refreshes by game time but reports frames per real second, and
 * that its label is drawn in each frame. The fixture builds the counter and its drawing component
 * by hand in an engine running at three times normal speed, which makes the two clocks tell
 * different results. A last test loads the whole game scene with the option off and on.
 */
#include "menus/MobileFps.h"

#include "engine/Engine.h"
#include "engine/ImmediateGui.h"
#include "engine/SceneObject.h"
#include "scenes/GameScene.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

class MobileFpsTest : public ::testing::Test {
protected:
    MobileFpsTest() {
        engine.GetTime().timeScale = 3.0f;
        const engine::Engine::Assembly assembly(engine);
        engine::SceneObject& object = engine.CreateObject("FPS Counter");
        gui = &object.AddComponent<engine::ImmediateGui>();
        fps = &object.AddComponent<MobileFps>();
        // The counter is given its drawing component while the assembly is still in scope; that
        // ends with the constructor, before a test steps the first frame.
        fps->_gui = gui;
    }

    // Steps frames of the given real length and returns the real seconds until the text changed.
    double StepsUntilTextChanges(float frameSeconds, int maxFrames) {
        // A copy, so it keeps the old text while the counter replaces its own. A period that ends
        // with the same number goes unnoticed, which is why the test changes the frame rate
        // between its two measurements.
        const std::string before = fps->fps;
        const double start = engine.GetTime().RealtimeSinceStartup();
        for (int i = 0; i < maxFrames; ++i) {
            engine.Step(frameSeconds);
            if (fps->fps != before) {
                return engine.GetTime().RealtimeSinceStartup() - start;
            }
        }
        // The text never changed. No expected duration is negative, so the caller's comparison
        // fails.
        return -1.0;
    }

    engine::Engine engine;
    engine::ImmediateGui* gui = nullptr;
    MobileFps* fps = nullptr;
};

TEST_F(MobileFpsTest, AtGameSpeedThreeItUpdatesThriceARealSecondWithFramesPerRealSecond) {
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(fps->fps, "") << "nothing is shown before the first period";

    // A second of game time is a third of a real second at speed 3.
    EXPECT_NEAR(StepsUntilTextChanges(1.0f / 60.0f, 100), 1.0 / 3.0, 1.5 / 60.0);
    // About 20 frames fall into a third of a real second, which makes 60 per second. Divided by
    // the full second of game time they would give 20. The tolerance of one and a half frames
    // allows for a period that ends between two frames.
    EXPECT_EQ(fps->fps, "FPS: 60");

    // The next period runs at 30 frames a second: the count follows real time, not game time.
    EXPECT_NEAR(StepsUntilTextChanges(1.0f / 30.0f, 100), 1.0 / 3.0, 1.5 / 30.0);
    EXPECT_EQ(fps->fps, "FPS: 30");
}

TEST_F(MobileFpsTest, TheLabelIsDrawnInTheTopLeftCornerEveryFrame) {
    // Forty frames are two seconds of game time at speed 3, so the loop sees the label both with
    // its empty text and with a number.
    for (int frame = 0; frame < 40; ++frame) {
        engine.Step(1.0f / 60.0f);
        const auto labels = gui->Labels();
        // Exactly one label, even while the text is empty: labels of earlier frames must not pile
        // up.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].text, fps->fps);
        EXPECT_EQ(labels[0].rect.x, 10.0f);
        EXPECT_EQ(labels[0].rect.y, 10.0f);
        EXPECT_EQ(labels[0].rect.width, 150.0f);
        EXPECT_EQ(labels[0].rect.height, 50.0f);
    }
    EXPECT_EQ(gui->Labels()[0].text, "FPS: 60");
}

TEST(GameSceneFpsOptionTest, TheCounterIsInTheSceneOnlyWhenAskedFor) {
    for (const bool showFps : {false, true}) {
        SCOPED_TRACE(showFps);
        engine::Engine engine;
        GameSceneOptions options;
        options.showFps = showFps;
        options.computerPlayers = false;
        // Each pass has its own engine, so a counter from one scene cannot be found in the other.
        engine.LoadSceneNow(RegisterGameScene(engine, options));
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(engine.FindObjectOfType<MobileFps>() != nullptr, showFps);
        engine.Shutdown();
    }
}

} // namespace
} // namespace tarvelle::testing
