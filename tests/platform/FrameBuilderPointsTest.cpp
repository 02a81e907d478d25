// Which squares the frame builder draws as points, and that a point carries its quad's place, side
// and picture, turned or not.
#include "PlatformTestSupport.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "platform/gl/FrameBuilder.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarvelle::platform {
namespace {

using namespace engine;
using testing::SharedRenderAssets;

constexpr float Frame = 1.0f / 60.0f;

// Each case calls Open for a fresh engine and builder, adds what it needs, steps the engine and
// then builds. Opening again destroys the previous engine, so references to its objects must not
// be kept across cases.
class FrameBuilderPointsTest : public ::testing::Test {
protected:
    void Open(float cameraTurn) {
        EngineConfig config;
        config.screen.width = 1280;
        config.screen.height = 720;
        engine = std::make_unique<Engine>(config);
        SceneObject& eye = engine->CreateObject("Camera");
        eye.tag = std::string(Camera::MainCameraTag);
        eye.SetPosition({0.0f, 0.0f, -10.0f});
        eye.SetLocalRotation(cameraTurn);
        eye.AddComponent<Camera>();
        builder =
            std::make_unique<FrameBuilder>(SharedRenderAssets().Atlas(), SharedRenderAssets().GetFont());
    }
    // The sprite is 8 pixels at 8 pixels per unit, one world unit across, so the scale is also its
    // size in world units.
    SpriteRenderer& AddUnit(Vector2 at, float turn, Vector2 scale, bool round) {
        auto sprite = std::make_shared<Sprite>(
            "Drop", std::make_shared<Texture>(8, 8, Color32{255, 255, 255, 255}), 8.0f);
        sprite->SetRound(round);
        SceneObject& object = engine->CreateObject("Unit");
        object.SetPosition(Vector3(at));
        object.SetLocalRotation(turn);
        object.SetLocalScale({scale.x, scale.y, 1.0f});
        auto& renderer = object.AddComponent<SpriteRenderer>();
        renderer.sprite = sprite;
        return renderer;
    }
    // The limit must be set before the build that is to use it. Zero turns points off, which the
    // particle test uses to get the quad of the same scene.
    void Build(float largestPoint) {
        builder->SetLargestPoint(largestPoint);
        builder->Build(*engine);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<FrameBuilder> builder;
};

// Each case changes one condition that a point depends on. At 72 pixels a unit the small squares
// are 0.2 * 72 = 14.4 pixels wide, and the large one is 2 * 72 = 144, over its limit of 100. The
// last one's centre lies 8.95 * 72 = 644.4 pixels right of the middle, past the half width of 640,
// while its left edge at 626.4 is still visible; OpenGL clips a point by its centre, so a quad is
// needed to keep that part.
TEST_F(FrameBuilderPointsTest, RoundSquaresOnTheScreenAreDrawnAsPointsAndTheRestAsQuads) {
    struct Case {
        const char* name;
        Vector2 at;
        float turn;
        Vector2 scale;
        bool round;
        float largestPoint;
        bool point;
    };
    // The camera shows 10 units of height on 720 pixels: 72 pixels a unit.
    const Case cases[] = {
        {"round, turned any way", {1.0f, 1.0f}, 33.0f, {0.2f, 0.2f}, true, 255.0f, true},
        {"not round", {1.0f, 1.0f}, 33.0f, {0.2f, 0.2f}, false, 255.0f, false},
        {"round but stretched", {1.0f, 1.0f}, 0.0f, {0.2f, 0.3f}, true, 255.0f, false},
        {"larger than the GPU's largest point", {1.0f, 1.0f}, 0.0f, {2.0f, 2.0f}, true, 100.0f, false},
        {"no points on this GPU", {1.0f, 1.0f}, 0.0f, {0.2f, 0.2f}, true, 0.0f, false},
        {"centre off the screen, a part on it", {8.95f, 0.0f}, 0.0f, {0.5f, 0.5f}, true, 255.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(0.0f);
        AddUnit(c.at, c.turn, c.scale, c.round);
        engine->Step(Frame);
        Build(c.largestPoint);
        ASSERT_EQ(builder->PointCount() + builder->QuadCount(), 1u);
        EXPECT_EQ(builder->PointCount(), c.point ? 1u : 0u);
        ASSERT_EQ(builder->Runs().size(), 1u);
        EXPECT_EQ(builder->Runs()[0].kind, c.point ? DrawRun::Kind::Points : DrawRun::Kind::Quads);
        if (c.point) {
            const PointVertex& p = builder->Points()[0];
            // The world origin falls on the middle of the screen, so a centre at (1, 1) lands at
            // 640 + 72 = 712 and 360 + 72 = 432.
            EXPECT_NEAR(p.x, 640.0f + c.at.x * 72.0f, 0.01f);
            EXPECT_NEAR(p.y, 360.0f + c.at.y * 72.0f, 0.01f);
            EXPECT_NEAR(p.size, c.scale.x * 72.0f, 0.01f);
        }
    }
}

TEST_F(FrameBuilderPointsTest, AParticlePointLaysItsPictureAsItsQuadDoesUnderATurnedCamera) {
    for (const float turn : {0.0f, 90.0f, -90.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        Open(turn);
        SceneObject& object = engine->CreateObject("Effect");
        object.SetPosition({1.0f, -2.0f, 0.0f});
        auto& particles = object.AddComponent<ParticleSystem>();
        // With no emission over time and no speed, the one particle emitted below stays at the
        // object's position.
        particles.rateOverTime = 0.0f;
        particles.startSpeed = 0.0f;
        particles.startSize = 0.5f;
        engine->Step(Frame);
        particles.Emit(1);
        engine->Step(Frame);
        Build(0.0f);
        ASSERT_EQ(builder->QuadCount(), 1u);
        // Copied out, because the second build replaces the frame these vertices belong to.
        const std::vector<Vertex> quad(builder->Vertices().begin(), builder->Vertices().end());
        Build(255.0f);
        ASSERT_EQ(builder->PointCount(), 1u);
        ASSERT_EQ(builder->QuadCount(), 0u);
        const PointVertex& p = builder->Points()[0];
        // Opposite corners average to the centre whichever way the quad is turned.
        const float cx = (quad[0].x + quad[2].x) * 0.5f;
        const float cy = (quad[0].y + quad[2].y) * 0.5f;
        EXPECT_NEAR(p.x, cx, 0.01f);
        EXPECT_NEAR(p.y, cy, 0.01f);
        // At quarter turns the sides stay parallel to the screen's axes, so opposite corners
        // differ in x by exactly one side. Which of them is on the right depends on the turn,
        // hence the absolute value.
        EXPECT_NEAR(p.size, std::abs(quad[0].x - quad[2].x), 0.01f);
        EXPECT_EQ(p.color, quad[0].color);
        // The quad's corner at each of the point's corners carries the same atlas coordinates.
        auto corner = [&](bool right, bool up) -> const Vertex& {
            for (const Vertex& v : quad) {
                // Corners are found by where they lie on the screen, not by index, since a turned
                // camera moves corner 0 away from the lower left.
                if ((v.x > cx) == right && (v.y > cy) == up) {
                    return v;
                }
            }
            return quad[0];
        };
        // Three corners fix the whole picture: the lower left one gives the start, and the other
        // two give the directions in which the coordinates run to the right and upwards.
        EXPECT_EQ(p.u, corner(false, false).u);
        EXPECT_EQ(p.v, corner(false, false).v);
        EXPECT_EQ(p.uRight, corner(true, false).u);
        EXPECT_EQ(p.vRight, corner(true, false).v);
        EXPECT_EQ(p.uUp, corner(false, true).u);
        EXPECT_EQ(p.vUp, corner(false, true).v);
    }
}

} // namespace
} // namespace tarvelle::platform
