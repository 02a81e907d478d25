/*
 * Checks the camera's conversions between world, viewport and screen points, and how the main
 * camera is chosen. The tests build an engine with a chosen screen size, put a camera into it and
 * compare converted points with values worked out by hand or with the point they started from. The
 * view spans orthographicSize above and below the camera and that times the aspect ratio to either
 * side, while z is the distance in front of the camera. Camera and screen belong to the engine, so
 * a camera reference is good only while its engine lives.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tarvelle::engine {
namespace {

constexpr float Tolerance = 1e-3f;
// Screen points are in pixels, so the rounding error of a 0 to 1 viewport value comes out
// multiplied by up to 1920 and needs the wider tolerance.
constexpr float PixelTolerance = 1e-2f;
// Half the width of a 16:9 view of half-height 7.
constexpr float HalfWidth = 7.0f * 16.0f / 9.0f;

EngineConfig WithScreen(int width, int height) {
    EngineConfig config;
    config.screen.width = width;
    config.screen.height = height;
    return config;
}

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The engine keeps the object and its camera, and the caller gets a plain reference. An empty tag
// makes a camera that can be the main one only as a fallback.
Camera& MakeCamera(Engine& engine, Vector3 position, float size, std::string tag = "") {
    SceneObject& object = engine.CreateObject("Camera");
    object.tag = std::move(tag);
    object.SetPosition(position);
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = size;
    return camera;
}

struct ConversionCase {
    const char* name;
    int width;
    int height;
    float size;
    Vector3 viewport;
    Vector3 world; // expected for a camera at (4, 2, -10)
};

TEST(CameraTest, ViewportAndScreenPointsMapOntoTheViewAtEitherOrientation) {
    // Landscape 16:9 with half-height 7: half-width 7 × 16 / 9.
    // Portrait 9:16 with half-height 8: half-width 8 × 9 / 16 = 4.5.
    const std::vector<ConversionCase> cases{
        {"16:9 lower left", 1920, 1080, 7.0f, {0, 0, 10}, {4 - HalfWidth, -5, 0}},
        {"16:9 upper right", 1920, 1080, 7.0f, {1, 1, 10}, {4 + HalfWidth, 9, 0}},
        {"16:9 centre", 1920, 1080, 7.0f, {0.5f, 0.5f, 10}, {4, 2, 0}},
        {"16:9 quarter", 1920, 1080, 7.0f, {0.25f, 0.75f, 0.3f}, {4 - HalfWidth / 2, 5.5f, -9.7f}},
        {"9:16 lower left", 1080, 1920, 8.0f, {0, 0, 10}, {-0.5f, -6, 0}},
        {"9:16 upper right", 1080, 1920, 8.0f, {1, 1, 10}, {8.5f, 10, 0}},
        {"9:16 off screen", 1080, 1920, 8.0f, {1.5f, -0.25f, 10}, {13, -10, 0}},
    };
    // Traced for the quarter case: x is 4 + (0.25 - 0.5) × 2 × HalfWidth = 4 - HalfWidth / 2, y is
    // 2 + (0.75 - 0.5) × 14 = 5.5, and z is -10 + 0.3 = -9.7. Points outside 0 to 1 are not
    // clamped: 1.5 on the portrait screen gives 4 + 1 × 9 = 13.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(WithScreen(c.width, c.height));
        Camera& camera = MakeCamera(engine, {4, 2, -10}, c.size);
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world);
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
        // Only x and y scale with the screen, so the quarter case becomes (480, 810) and keeps its
        // depth of 0.3.
        const Vector3 screen{c.viewport.x * static_cast<float>(c.width),
                             c.viewport.y * static_cast<float>(c.height), c.viewport.z};
        ExpectNear(camera.ScreenToViewportPoint(screen), c.viewport);
        ExpectNear(camera.ScreenToWorldPoint(screen), c.world);
        ExpectNear(camera.WorldToScreenPoint(c.world), screen, PixelTolerance);
    }
}

TEST(CameraTest, ConversionsRoundTripAndFollowTheScreenAndTheCameraObject) {
    const std::vector<Vector3> worldPoints{{0, 0, 0}, {3.5f, -2.25f, 0}, {-40, 17, 5}, {12.4f, 9.1f, -3}};
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{1920, 1080}, {1080, 1920}, {800, 800}}) {
        for (const float rotation : {0.0f, 30.0f, -90.0f}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " rotated " +
                         std::to_string(rotation));
            Engine engine(WithScreen(width, height));
            Camera& camera = MakeCamera(engine, {-1.5f, 3, -10}, 6.5f);
            // With a rotation, x and y mix, so a conversion that forgot to undo the turn would
            // pass at 0 degrees and fail at 30.
            camera.Object().SetLocalRotation(rotation);
            for (const Vector3& world : worldPoints) {
                ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world);
                ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(world)), world);
            }
            // The other direction starts from a pixel, with a depth close to the camera instead of
            // on the z = 0 plane.
            const Vector3 screen{123, 456, 0.3f};
            ExpectNear(camera.WorldToScreenPoint(camera.ScreenToWorldPoint(screen)), screen, PixelTolerance);
        }
    }

    // A quarter turn puts the right edge of the view straight above the camera.
    Engine engine(WithScreen(1920, 1080));
    // The half-width is 9 × 16 / 9 = 16, so the middle of the right edge lies 16 units from the
    // camera and the turn carries it to y = 1 + 16.
    Camera& camera = MakeCamera(engine, {1, 1, -10}, 9.0f);
    camera.Object().SetLocalRotation(90.0f);
    ExpectNear(camera.ViewportToWorldPoint({1, 0.5f, 10}), {1, 1 + 16.0f, 0});

    // Turning the screen and moving or zooming the camera change the mapping at once.
    camera.Object().SetLocalRotation(0.0f);
    // The screen is replaced in the running engine without a step, so a camera that cached its
    // aspect would fail here. The new aspect is 1080 / 1920 = 0.5625.
    engine.GetScreen() = Screen{1080, 1920, 160};
    ExpectNear(camera.ViewportToWorldPoint({1, 1, 10}), {1 + 9.0f * 0.5625f, 10, 0});
    camera.Object().SetPosition({5, 5, -10});
    // Half-height 2 gives a half-width of 2 × 0.5625 = 1.125, which puts the lower left corner at
    // (3.875, 3).
    camera.orthographicSize = 2.0f;
    ExpectNear(camera.ScreenToWorldPoint({0, 0, 10}), {5 - 1.125f, 3, 0});
}

// Dividing by a width or height of 0 would give infinity or NaN, which then spreads into
// positions. The aspect falls back to 1.
TEST(CameraTest, AZeroSizedScreenStillGivesFinitePoints) {
    Engine engine(WithScreen(0, 0));
    Camera& camera = MakeCamera(engine, {0, 0, -10}, 5.0f);
    const Vector3 world = camera.ScreenToWorldPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y));
    EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);
}

TEST(CameraTest, MainPrefersTheTaggedActiveCameraAndFallsBackToAnyActiveOne) {
    Engine engine;
    EXPECT_EQ(Camera::Main(engine), nullptr);

    Camera& plain = MakeCamera(engine, {}, 5);
    EXPECT_EQ(Camera::Main(engine), &plain);

    Camera& tagged = MakeCamera(engine, {}, 5, "MainCamera");
    EXPECT_EQ(Camera::Main(engine), &tagged);

    // A camera drops out in two ways, by its own enabled flag or by its object being inactive, and
    // both are tried on the tagged one.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), &plain);
    tagged.SetEnabled(true);
    tagged.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(engine), &plain);
    tagged.Object().SetActive(true);
    EXPECT_EQ(Camera::Main(engine), &tagged);

    plain.Object().SetActive(false);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), nullptr);
    // The tagged camera has to be usable again for the check beside the second engine. The plain
    // one stays inactive until the tagged one is destroyed.
    tagged.SetEnabled(true);

    // A second engine never sees the first one's cameras, and a destroyed camera is gone.
    {
        Engine other;
        EXPECT_EQ(Camera::Main(other), nullptr);
        Camera& otherCamera = MakeCamera(other, {}, 5, "MainCamera");
        EXPECT_EQ(Camera::Main(other), &otherCamera);
        EXPECT_EQ(Camera::Main(engine), &tagged);
    }
    engine.Destroy(tagged.Object());
    // The step completes the destruction, and Main is asked only after it.
    engine.Step(0.02f);
    plain.Object().SetActive(true);
    EXPECT_EQ(Camera::Main(engine), &plain);
}

} // namespace
} // namespace tarvelle::engine
