/*
 * Boots an engine into the preload scene and lets that scene hand over to the game scene by
 * itself: the first step makes the game scene active, and a second one runs before the current
 * level is read.
 */
#include "engine/Engine.h"
#include "match/LevelController.h"
#include "scenes/GameScene.h"
#include "scenes/PreloadScene.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

TEST(PreloadSceneTest, TheFirstSceneLoadsTheGameSceneByItsBuildIndex) {
    const testing::TempFolder data;
    engine::EngineConfig config;
    config.dataFolder = data.Path();
    engine::Engine engine(config);
    // Build indices follow the order of registration, so the preload scene goes first and the game
    // scene gets 1.
    engine.RegisterScene(PreloadSceneName, BuildPreloadScene);
    EXPECT_EQ(RegisterGameScene(engine), 1);
    engine.LoadSceneNow(0);
    EXPECT_EQ(engine.ActiveSceneName(), PreloadSceneName);
    EXPECT_EQ(LevelController::Instance(), nullptr);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.ActiveSceneIndex(), 1);
    EXPECT_EQ(engine.ActiveSceneName(), "MenuScene");
    ASSERT_NE(LevelController::Instance(), nullptr) << "the game scene is built";
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(LevelController::Instance()->GetActualLevelId(), 1);
    EXPECT_EQ(engine.Find("Preload"), nullptr) << "the preload scene is gone";
}

} // namespace
} // namespace tarvelle
