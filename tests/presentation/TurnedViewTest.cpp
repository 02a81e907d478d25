// A wide level on a portrait screen, seen through the camera turned a quarter: the conversions
// swap the axes exactly, presses and drags land on the nodes under the finger, the background is
// read in its own axes, node looks and the tutorial's finger and card stay upright, and the level
// generator still lays levels out for the screen's own shape.
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/generation/LevelGenerationScene.h"
#include "levels/generation/LevelGenerator.h"
#include "match/MatchFixture.h"
#include "menus/TutorialControllerBase.h"
#include "menus/TutorialHintCard.h"
#include "menus/TutorialPointer.h"
#include "presentation/BackgroundScript.h"
#include "presentation/CameraController.h"
#include "presentation/NodeVisualizer.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using testing::Computer;
using testing::Human;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::Neutral;

// Nodes along x from 0 to 10, y from 0 to 2: wider than tall. The human player's node 0 links to
// the neutral node 1 and the computer's node 2 at the far end.
LevelData WideLevel(std::int32_t id) {
    return MakeLevel(id, {{0, 1, Human, 0, {1}}, {5, 0, Neutral, 0, {0, 2}}, {10, 2, Computer, 0, {1}}});
}

std::unique_ptr<MatchFixture> OpenPortrait(const LevelData& level) {
    auto match = std::make_unique<MatchFixture>();
    match->AddLevel(level);
    MatchFixture::Options options;
    options.openLevel = level.Id;
    options.unlocked = level.Id;
    match->Start(options);
    match->engine->GetScreen() = {720, 1280, 160.0f};
    match->Step();
    return match;
}

engine::Camera& MainCamera(MatchFixture& match) {
    return *engine::Camera::Main(*match.engine);
}

engine::Vector2 ScreenOf(MatchFixture& match, engine::Vector3 world) {
    const engine::Vector3 screen = MainCamera(match).WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

TEST(TurnedViewTest, TheQuarterTurnSwapsTheAxesExactly) {
    auto match = OpenPortrait(WideLevel(5));
    engine::Camera& camera = MainCamera(*match);
    ASSERT_TRUE(camera.Object().GetComponent<CameraController>()->IsTurned());
    const engine::Vector3 eye = camera.Object().Position();
    const float s = camera.orthographicSize;
    // The screen's top middle is the level's greatest x in view, its right middle the least y.
    EXPECT_EQ(camera.ViewportToWorldPoint({0.5f, 1.0f, 0.0f}), (engine::Vector3{eye.x + s, eye.y, eye.z}));
    EXPECT_EQ(camera.ViewportToWorldPoint({1.0f, 0.5f, 0.0f}),
              (engine::Vector3{eye.x, eye.y - camera.OrthographicHalfWidth(), eye.z}));
    // Whole pixels go to the world and back without a rounding step that a sine or cosine of 90
    // degrees would add (cos 90 degrees in floats is not 0).
    for (const engine::Vector3 pixel : {engine::Vector3{0, 0, 0}, engine::Vector3{360, 640, 0},
                                        engine::Vector3{719, 3, 0}, engine::Vector3{12, 1279, 0}}) {
        const engine::Vector3 world = camera.ScreenToWorldPoint(pixel);
        const engine::Vector3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, pixel.x, 1e-3f);
        EXPECT_NEAR(back.y, pixel.y, 1e-3f);
        EXPECT_EQ(camera.WorldToViewportPoint({world.x, eye.y, 0.0f}).x, 0.5f) << "no skew off the axis";
    }
}

TEST(TurnedViewTest, APressPicksTheNodeUnderTheFingerAndADragGivesTheOrder) {
    auto match = OpenPortrait(WideLevel(5));
    engine::Input& input = match->engine->GetInput();
    const engine::Vector3 own = match->Node(0).Object().Position();
    // 1.9 world units away along the screen's height (the level's x) still picks the node.
    const engine::Vector2 near = ScreenOf(*match, own + engine::Vector3{-1.9f, 0.0f, 0.0f});
    const engine::Vector2 neighbour = ScreenOf(*match, match->Node(1).Object().Position());
    input.PressPointer(near);
    match->Step();
    for (int i = 1; i <= 4; ++i) {
        input.MovePointer(near + (neighbour - near) * (static_cast<float>(i) / 4.0f));
        match->Step();
    }
    input.ReleasePointer(neighbour);
    match->Step();
    EXPECT_EQ(match->Node(0).Target(), &match->Node(1).Object());
    EXPECT_EQ(match->Controller().GetGameState(), GameState::Started);
}

TEST(TurnedViewTest, TheBackgroundTurnsWithTheViewAndIsReadInItsOwnAxes) {
    auto match = OpenPortrait(WideLevel(5));
    engine::Camera& camera = MainCamera(*match);
    auto& background = *camera.Object().GetComponentInChildren<BackgroundScript>();
    background.ResizeSpriteToScreen();
    const engine::Texture& picture = *background.BackgroundRenderer()->sprite->GetTexture();
    // The picture covers the view upright on the screen: the pixel under a point of the world is
    // the picture's pixel at that point's place on the screen.
    for (const auto& [i, j] : {std::pair{3, 5}, std::pair{100, 20}, std::pair{64, 120}, std::pair{0, 127}}) {
        SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
        const engine::Vector3 viewport{(static_cast<float>(i) + 0.5f) / static_cast<float>(picture.Width()),
                                       (static_cast<float>(j) + 0.5f) / static_cast<float>(picture.Height()),
                                       0.0f};
        const engine::Vector3 world = camera.ViewportToWorldPoint(viewport);
        EXPECT_EQ(background.GetPixelColorAtPosition(world), engine::Color(picture.GetPixel32(i, j)));
    }
}

TEST(TurnedViewTest, NodeLooksAndTheTutorialsFingerAndCardStayUprightOnTheScreen) {
    auto match = OpenPortrait(WideLevel(1)); // level 1 carries the first tutorial
    match->Controller().PlayLevel();
    match->Step(2);
    const float view = MainCamera(*match).Object().Rotation();
    ASSERT_EQ(view, CameraController::TurnedRotation);
    for (const NodeController* node : match->Controller().Graph().Nodes) {
        const auto* visual = node->Object().GetComponent<NodeVisualizer>();
        EXPECT_EQ(visual->_playerGraphic->Parent()->Rotation(), view) << "node " << node->Id();
    }
    engine::SceneObject* tutorial = match->Controller().TutorialObject();
    ASSERT_NE(tutorial, nullptr);
    const auto* pointer = tutorial->GetComponentInChildren<TutorialPointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_NEAR(pointer->_hand->Object().Rotation() - view, -18.0f, 1e-4f)
        << "the hand's lean, on the screen";

    const auto* card = tutorial->GetComponentInChildren<TutorialHintCard>();
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->Nodes.empty());
    float lowest = 1e9f;
    for (const engine::Vector3& node : card->Nodes) {
        lowest = std::min(lowest, ScreenOf(*match, node).y);
    }
    const engine::Rect rect = card->_card->ScreenRect();
    EXPECT_LT(rect.y + rect.height, lowest) << "the card's top lies below the nodes on the screen";
    EXPECT_NEAR(rect.x + rect.width * 0.5f, 360.0f, 1.0f) << "centred on the level, as the camera frames it";
}

TEST(TurnedViewTest, TheGeneratorLaysOutForTheScreensOwnShapeWhateverTheViewShows) {
    engine::EngineConfig config;
    config.screen = {720, 1280, 160.0f};
    config.seed = 3;
    engine::Engine engine(config);
    const LevelGenerationScene scene(engine);
    scene.Camera().Object().SetLocalRotation(CameraController::TurnedRotation);
    LevelGenerator generator(engine);
    LevelGeneratorParams& params = scene.Params();
    params.LevelSize = LevelSize::Big;
    params.LevelLayout = LevelLayout::Free;
    params.PlayerCount = 3;
    const LevelData level = generator.GenerateLevel(params);
    EXPECT_EQ(scene.Camera().Object().Rotation(), 0.0f);
    // Half-height 14.3 at 0.5625: x within 14.3 × 0.5625 − 2, y within 14.3 − 4 of the centre.
    float width = 0.0f;
    float height = 0.0f;
    for (const NodeData& node : level.Nodes) {
        EXPECT_LE(std::abs(node.Position.x), 14.3f * 0.5625f - 2.0f + 1e-3f);
        EXPECT_LE(std::abs(node.Position.y), 14.3f - 4.0f + 1e-3f);
        width = std::max(width, std::abs(node.Position.x));
        height = std::max(height, std::abs(node.Position.y));
    }
    EXPECT_GT(height, width) << "a level made on a portrait screen is tall";
}

} // namespace
} // namespace tarvelle
