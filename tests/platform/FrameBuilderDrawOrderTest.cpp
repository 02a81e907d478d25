// The draw order of world renderers of every kind: sorting order, then farther first, then
// creation, whatever the order they woke in, the parents that place them or the ones destroyed.
#include "platform/gl/FrameBuilder.h"

#include "PlatformTestSupport.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvelle::platform {
namespace {

using namespace engine;
using testing::SharedRenderAssets;

constexpr float Frame = 1.0f / 60.0f;

// What a test placed: its renderer and the colour that tells its quad apart.
struct Placed {
    Renderer* renderer = nullptr;
    Color32 colour;
};

class FrameBuilderDrawOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        config.screen.width = 800;
        config.screen.height = 600;
        engine = std::make_unique<Engine>(config);
        SceneObject& eye = engine->CreateObject("Camera");
        eye.tag = std::string(Camera::MainCameraTag);
        eye.SetPosition({0.0f, 0.0f, -10.0f});
        eye.AddComponent<Camera>();
        builder = std::make_unique<FrameBuilder>(SharedRenderAssets().Atlas(), SharedRenderAssets().GetFont());
    }

    // A distinct colour for every renderer made, so each quad names its renderer.
    Color32 NextColour() {
        const auto n = static_cast<std::uint8_t>(++_made);
        return {n, static_cast<std::uint8_t>(255 - n), static_cast<std::uint8_t>(n * 7), 255};
    }
    static Color ToColor(Color32 c) {
        return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                static_cast<float>(c.b) / 255.0f, 1.0f};
    }

    Placed Sprite(SceneObject& object, int order) {
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.sprite = _square;
        sprite.color = ToColor(NextColour());
        sprite.sortingOrder = order;
        return {&sprite, sprite.color.ToColor32()};
    }
    Placed Line(SceneObject& object, int order) {
        auto& line = object.AddComponent<LineRenderer>();
        line.SetPosition(0, {-1.0f, 0.0f, 0.0f});
        line.SetPosition(1, {1.0f, 0.0f, 0.0f});
        line.startWidth = line.endWidth = 0.5f;
        const Color colour = ToColor(NextColour());
        line.SetColors(colour, colour);
        line.sortingOrder = order;
        return {&line, colour.ToColor32()};
    }
    SceneObject& At(Vector3 place, SceneObject* parent = nullptr) {
        SceneObject& object = engine->CreateObject("Drawn", parent);
        object.SetLocalPosition(place);
        return object;
    }

    // The colours of the frame's quads, in the order they are drawn.
    std::vector<Color32> Drawn() {
        builder->Build(*engine);
        std::vector<Color32> colours;
        const auto vertices = builder->Vertices();
        for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
            colours.push_back(vertices[i].color);
        }
        return colours;
    }
    // The order the rules give: a stable sort of the renderers in creation order.
    static std::vector<Color32> Expected(std::vector<Placed> placed) {
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
                return a.renderer->sortingOrder < b.renderer->sortingOrder;
            }
            return a.renderer->Object().Position().z > b.renderer->Object().Position().z;
        });
        std::vector<Color32> colours;
        for (const Placed& p : placed) {
            colours.push_back(p.colour);
        }
        return colours;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameBuilder> builder;

private:
    int _made = 0;
    std::shared_ptr<const engine::Sprite> _square = std::make_shared<engine::Sprite>(
        "Unit", std::make_shared<Texture>(10, 10, Color32{255, 255, 255, 255}), 10.0f);
};

TEST_F(FrameBuilderDrawOrderTest, KindsOrdersDepthsAndParentsInterleaveByTheRules) {
    // A parent that scales and moves its children's depth, and one that wakes its children only
    // after everything else exists: neither may change where they fall in the order.
    SceneObject& deep = At({0.5f, 0.0f, 2.0f});
    deep.SetLocalScale({1.0f, 1.0f, -1.5f});
    SceneObject& late = At({0.0f, 0.0f, 0.0f});
    late.SetActive(false);
    std::vector<Placed> placed;
    placed.push_back(Sprite(At({0.0f, 0.0f, 0.0f}), 3));
    placed.push_back(Line(At({0.0f, 0.0f, 0.0f}), 3));
    placed.push_back(Sprite(At({0.0f, 0.0f, -0.0f}), 3)); // -0 and 0 tie: creation decides
    placed.push_back(Sprite(At({0.0f, 0.0f, 1.0f}, &deep), 3)); // world z 0.5
    placed.push_back(Sprite(At({0.0f, 0.0f, 0.5f}, &late), 3));
    placed.push_back(Sprite(At({0.0f, 0.0f, -4.0f}), -7));
    placed.push_back(Line(At({0.0f, 0.0f, 2.5f}), -7));
    placed.push_back(Sprite(At({0.0f, 0.0f, 0.0f}), 300));
    placed.push_back(Line(At({0.0f, 0.0f, -1.0f}, &deep), 3)); // world z 3.5
    placed.push_back(Sprite(At({0.0f, 0.0f, 1.0e-30f}), 3));
    placed.push_back(Sprite(At({0.0f, 0.0f, -1.0e-30f}), 3));
    placed.push_back(Line(At({0.0f, 0.0f, 0.5f}), 3));
    late.SetActive(true);
    engine->Step(Frame);
    const std::vector<Color32> expected = Expected(placed);
    EXPECT_EQ(Drawn(), expected);
    // The order holds frame after frame, and after a renderer changes its order.
    placed[0].renderer->sortingOrder = -7;
    engine->Step(Frame);
    EXPECT_EQ(Drawn(), Expected(placed));
}

TEST_F(FrameBuilderDrawOrderTest, DestroyedAndDisabledRenderersLeaveTheOthersInCreationOrder) {
    std::vector<Placed> placed;
    for (int i = 0; i < 6; ++i) {
        placed.push_back(i % 2 == 0 ? Sprite(At({0.0f, 0.0f, 0.0f}), 1) : Line(At({0.0f, 0.0f, 0.0f}), 1));
    }
    engine->Step(Frame);
    engine->Destroy(placed[1].renderer->Object());
    engine->Destroy(*placed[2].renderer);
    placed[4].renderer->SetEnabled(false);
    engine->Step(Frame);
    // Made after the destruction: the newest, so the last of the ties.
    const Placed newest = Sprite(At({0.0f, 0.0f, 0.0f}), 1);
    engine->Step(Frame);
    EXPECT_EQ(Drawn(), (std::vector<Color32>{placed[0].colour, placed[3].colour, placed[5].colour, newest.colour}));
    placed[4].renderer->SetEnabled(true);
    EXPECT_EQ(Drawn(), (std::vector<Color32>{placed[0].colour, placed[3].colour, placed[4].colour,
                                             placed[5].colour, newest.colour}));
}

} // namespace
} // namespace tarvelle::platform
