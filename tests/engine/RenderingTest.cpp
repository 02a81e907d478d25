/*
 * Checks the engine's drawing data without drawing: pixel access, sprite sizes, world bounds, mask
 * hits, line shapes and the life of particles. Components are created through an engine object and
 * read back, with expected numbers worked out by hand from scale, pivot and pixels per unit.
 * Particle tests advance the engine in fixed frames of 0.125 s, so a rate of 8 per second gives
 * one particle per frame and a lifetime of 0.5 s lasts four frames. Counts there depend on how
 * many frames ran before, so adding or moving a step changes the later expectations.
 */
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace tarvelle::engine {
namespace {

// An absolute margin, suited to the values compared here, which stay below 10.
constexpr float Tolerance = 1e-4f;
// A frame length that sums exactly in binary, so emission counts are exact.
constexpr float Frame = 0.125f;

// Failures are reported at the lines in here, not at the caller, so callers that loop over cases
// add a SCOPED_TRACE to tell them apart.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, Tolerance);
    EXPECT_NEAR(actual.y, expected.y, Tolerance);
    EXPECT_NEAR(actual.z, expected.z, Tolerance);
}

void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, Tolerance);
    EXPECT_NEAR(actual.g, expected.g, Tolerance);
    EXPECT_NEAR(actual.b, expected.b, Tolerance);
    EXPECT_NEAR(actual.a, expected.a, Tolerance);
}

// ---------------------------------------------------------------- textures and sprites

// 2 x 2: black, red on the bottom row; green, white on the top row.
std::shared_ptr<Texture> Checker() {
    // Pixels are listed row by row from the bottom, so (x, y) sits at index y * 2 + x: green at
    // (0, 1) is index 2.
    return std::make_shared<Texture>(
        2, 2, std::vector<Color32>{{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}});
}

TEST(RenderingTextureTest, PixelReadsClampToTheEdgesAndBilinearReadsBlendNeighbours) {
    const auto texture = Checker();
    EXPECT_EQ(texture->GetPixel32(1, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(0, 1), (Color32{0, 255, 0, 255}));
    // Each coordinate is clamped by itself: (5, -3) becomes (1, 0), red, and (-1, 9) becomes (0,
    // 1), green.
    EXPECT_EQ(texture->GetPixel32(5, -3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(-1, 9), (Color32{0, 255, 0, 255}));
    ExpectColor(texture->GetPixel(1, 1), Color::White());

    struct Case {
        float u, v;
        Color expected;
    };
    // Pixel centres lie at 0.25 and 0.75 on a 2-pixel axis, and reads between them blend. In the
    // middle all four weigh a quarter: red and green each come from two pixels, giving 0.5, and
    // blue from white alone, giving 0.25. The 1e20 case matters because a float of that size does
    // not fit an int.
    const std::vector<Case> cases{
        {0.25f, 0.25f, {0, 0, 0, 1}},         // centre of the black pixel
        {0.75f, 0.75f, {1, 1, 1, 1}},         // centre of the white pixel
        {0.5f, 0.25f, {0.5f, 0, 0, 1}},       // halfway black to red
        {0.5f, 0.5f, {0.5f, 0.5f, 0.25f, 1}}, // all four
        {-3.0f, 0.25f, {0, 0, 0, 1}},         // left of the image: edge pixel
        {0.25f, 40.0f, {0, 1, 0, 1}},         // far above: edge pixel
        {1e20f, -1e20f, {1, 0, 0, 1}},        // absurdly far: still the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        ExpectColor(texture->GetPixelBilinear(c.u, c.v), c.expected);
    }
}

TEST(RenderingTextureTest, BadSizesAndWritesOutsideTheImageFailLoudly) {
    EXPECT_THROW(Texture(0, 4), std::invalid_argument);
    EXPECT_THROW(Texture(4, -1), std::invalid_argument);
    // A 2 x 2 image needs four pixels, so a list of three is refused.
    EXPECT_THROW(Texture(2, 2, std::vector<Color32>(3)), std::invalid_argument);
    Texture texture(3, 2);
    texture.SetPixel(2, 1, {9, 8, 7, 6});
    EXPECT_EQ(texture.GetPixel32(2, 1), (Color32{9, 8, 7, 6}));
    // Reads clamp, but writes outside throw. Both coordinates must be checked separately: in this
    // 3 x 2 image, (3, 0) has flat index 3, which is a valid slot belonging to (0, 1).
    EXPECT_THROW(texture.SetPixel(3, 0, {}), std::out_of_range);
    EXPECT_THROW(texture.SetPixel(0, -1, {}), std::out_of_range);
    texture.Fill({1, 2, 3, 4});
    EXPECT_EQ(texture.GetPixel32(2, 1), (Color32{1, 2, 3, 4}));
}

TEST(RenderingSpriteTest, SizeInWorldUnitsAndBoundsFollowPixelsPerUnitAndPivot) {
    // 200 x 100 pixels at 100 per unit make 2 x 1 world units. The default pivot is the centre, so
    // the bounds are centred on the origin.
    const Sprite centred("bg", std::make_shared<Texture>(200, 100), 100.0f);
    EXPECT_EQ(centred.Width(), 200);
    EXPECT_NE(centred.GetTexture(), nullptr);
    EXPECT_EQ(centred.WorldSize(), (Vector2{2, 1}));
    EXPECT_EQ(centred.LocalBounds(), (Bounds{{0, 0, 0}, {2, 1, 0}}));

    // A sprite can have a size without a texture. 64 x 32 at 32 per unit is again 2 x 1, but a
    // pivot at the lower left corner puts the centre at (1, 0.5).
    const Sprite corner("shape", 64, 32, 32.0f, {0, 0});
    EXPECT_EQ(corner.GetTexture(), nullptr);
    EXPECT_EQ(corner.LocalBounds(), (Bounds{{1, 0.5f, 0}, {2, 1, 0}}));

    EXPECT_THROW(Sprite("none", std::shared_ptr<const Texture>{}), std::invalid_argument);
    EXPECT_THROW(Sprite("flat", 10, 0), std::invalid_argument);
    // Pixels per unit is a divisor for the world size, so zero is refused.
    EXPECT_THROW(Sprite("dense", 10, 10, 0.0f), std::invalid_argument);
}

// ---------------------------------------------------------------- sprite renderers and masks

TEST(RenderingSpriteRendererTest, WorldBoundsComeFromSpriteSizeScalePivotFlipAndRotation) {
    Engine engine;
    SceneObject& parent = engine.CreateObject("parent");
    parent.SetLocalScale({2, 1, 1});
    SceneObject& object = engine.CreateObject("sprite", &parent);
    object.SetLocalPosition({2.5f, 1, 0});
    object.SetLocalScale({1.5f, 2, 1});
    SpriteRenderer& renderer = object.AddComponent<SpriteRenderer>();

    // Without a sprite the bounds shrink to a point at the object's world position: the parent's
    // scale of 2 turns the local x of 2.5 into 5.
    ExpectNear(renderer.WorldBounds().size, {0, 0, 0}); // no sprite yet
    ExpectNear(renderer.WorldBounds().center, {5, 1, 0});

    // 2 x 1 world units at scale 1; the lossy scale is (3, 2).
    renderer.sprite = std::make_shared<Sprite>("s", 200, 100, 100.0f);
    ExpectNear(renderer.WorldBounds().center, {5, 1, 0});
    ExpectNear(renderer.WorldBounds().size, {6, 2, 0});

    // With the pivot in the corner, the 6 x 2 box starts at (5, 1), so its centre moves by half
    // its size to (8, 2). Each flip mirrors that offset about the pivot: x becomes 5 - 3 = 2, then
    // y becomes 1 - 1 = 0, while the size stays the same.
    renderer.sprite = std::make_shared<Sprite>("s", 200, 100, 100.0f, Vector2{0, 0});
    ExpectNear(renderer.WorldBounds().center, {8, 2, 0});
    renderer.flipX = true; // mirrored about the pivot: now extends to the left
    ExpectNear(renderer.WorldBounds().center, {2, 2, 0});
    renderer.flipY = true;
    ExpectNear(renderer.WorldBounds().center, {2, 0, 0});
    ExpectNear(renderer.WorldBounds().size, {6, 2, 0});

    renderer.flipX = renderer.flipY = false;
    renderer.sprite = std::make_shared<Sprite>("s", 200, 100, 100.0f);
    object.SetLocalRotation(90.0f);
    // With the parent back at scale 1, the sprite measures 2 * 1.5 by 1 * 2, or 3 x 2. The quarter
    // turn swaps the sides to 2 x 3; an uneven parent scale would have acted on the turned axes
    // instead.
    parent.SetLocalScale({1, 1, 1});
    ExpectNear(renderer.WorldBounds().size, {2, 3, 0});

    EXPECT_TRUE(renderer.IsVisible());
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsVisible());
}

TEST(RenderingSpriteMaskTest, ContainsFollowsTheSpriteRectangleAndItsAlpha) {
    Engine engine;
    SceneObject& object = engine.CreateObject("mask");
    object.SetPosition({10, 0, 0});
    object.SetLocalScale({2, 2, 1});
    SpriteMask& mask = object.AddComponent<SpriteMask>();
    // A mask without a sprite contains no point.
    EXPECT_FALSE(mask.Contains({10, 0}));

    // 4 x 4 pixels at 4 per unit: one unit square, scaled to 2 x 2 around (10, 0). Left half opaque.
    auto texture = std::make_shared<Texture>(4, 4, Color32{255, 255, 255, 0});
    // Columns 0 and 1 become opaque, which in world space is x from 9 to 10; the other two columns
    // keep the alpha of 0 they were created with.
    for (int y = 0; y < 4; ++y) {
        texture->SetPixel(0, y, {255, 255, 255, 255});
        texture->SetPixel(1, y, {255, 255, 255, 255});
    }
    mask.sprite = std::make_shared<Sprite>("m", texture, 4.0f);
    ExpectNear(mask.WorldBounds().size, {2, 2, 0});
    // The point maps to pixel x (9.1 - 9) / 2 * 4 = 0.4 / 2 = 0.2, so column 0, and by the same
    // rule to row 3, near the upper left corner.
    EXPECT_TRUE(mask.Contains({9.1f, 0.9f}));
    EXPECT_FALSE(mask.Contains({10.5f, 0})); // transparent half
    EXPECT_FALSE(mask.Contains({8.9f, 0}));  // outside
    EXPECT_FALSE(mask.Contains({9.5f, 1.01f}));

    mask.sprite = std::make_shared<Sprite>("shape", 4, 4, 4.0f); // no pixels: the whole rectangle
    EXPECT_TRUE(mask.Contains({10.5f, 0}));
}

// ---------------------------------------------------------------- line renderer

TEST(RenderingLineRendererTest, TwoPointsWithWidthAndColourBlendedAlongTheLine) {
    Engine engine;
    SceneObject& object = engine.CreateObject("edge");
    object.SetPosition({1, 1, 0});
    LineRenderer& line = object.AddComponent<LineRenderer>();
    // A new line already has two points, so indexes 0 and 1 can be set at once and index 2 is out
    // of range.
    line.SetPosition(0, {0, 0, 0});
    line.SetPosition(1, {4, 2, 0});
    EXPECT_THROW(line.SetPosition(2, {}), std::out_of_range);
    EXPECT_THROW(static_cast<void>(line.GetPosition(-1)), std::out_of_range);

    line.startWidth = 0.2f;
    line.endWidth = 0.6f;
    // Halfway between 0.2 and 0.6 is 0.4. Positions past the end are clamped, so 3 reads as 1 and
    // gives the end width.
    EXPECT_NEAR(line.WidthAt(0.5f), 0.4f, Tolerance);
    EXPECT_NEAR(line.WidthAt(3.0f), 0.6f, Tolerance);

    line.SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
    ExpectColor(line.ColorAt(0.5f), {0.5f, 0, 0.5f, 0.5f});
    // Changing one end must leave the other alone, both after SetColors and after a whole gradient
    // is assigned below.
    line.SetStartColor({0, 1, 0, 1});
    ExpectColor(line.StartColor(), {0, 1, 0, 1});
    ExpectColor(line.EndColor(), {0, 0, 1, 0});
    line.colorGradient = Gradient({1, 1, 1, 1}, {0, 0, 0, 1});
    line.SetEndColor({1, 1, 0, 1});
    ExpectColor(line.StartColor(), Color::White());

    // Points are in world space by default and ignore the object's position. With that switched
    // off, the object's (1, 1) is added.
    ExpectNear(line.WorldPosition(1), {4, 2, 0});
    line.useWorldSpace = false;
    ExpectNear(line.WorldPosition(1), {5, 3, 0});
    // The points now span (1, 1) to (5, 3), a 4 x 2 box. The larger width, 0.6, adds 0.3 on each
    // side, giving 4.6 x 2.6.
    const Bounds box = line.WorldBounds();
    ExpectNear(box.center, {3, 2, 0});
    ExpectNear(box.size, {4.6f, 2.6f, 0});
}

// ---------------------------------------------------------------- particle systems

class RenderingParticleSystemTest : public testing::Test {
protected:
    // Each call adds a new object to the shared engine, which owns it; the reference lasts only as
    // long as that object. The system starts playing without a call to Play, so tests finish
    // setting it up before the first step.
    ParticleSystem& MakeSystem(float rate, float lifetime) {
        ParticleSystem& ps = engine.CreateObject("fx").AddComponent<ParticleSystem>();
        ps.rateOverTime = rate;
        ps.startLifetime = lifetime;
        return ps;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(Frame);
        }
    }

    Engine engine;
};

TEST_F(RenderingParticleSystemTest, EmissionFollowsTheRateOnScaledGameTime) {
    struct Case {
        float timeScale;
        float rate;
        int frames;
        int expected;
    };
    // The expected count is rate * time scale * frames * 0.125, rounded down. A rate of 3 adds
    // 0.375 per frame, and the fraction must carry over: three frames make 1.125, so one particle,
    // and eight make exactly 3.
    const std::vector<Case> cases{
        {1.0f, 8.0f, 8, 8}, {2.0f, 8.0f, 8, 16}, {0.5f, 8.0f, 8, 4}, {3.0f, 8.0f, 4, 12},
        {1.0f, 3.0f, 8, 3}, {1.0f, 3.0f, 3, 1},  {1.0f, 0.0f, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.timeScale << " rate " << c.rate << " frames " << c.frames);
        // A new engine per case keeps the time scale and particles of one case out of the next.
        Engine local;
        ParticleSystem& ps = local.CreateObject("fx").AddComponent<ParticleSystem>();
        ps.rateOverTime = c.rate;
        ps.startLifetime = 100.0f;
        local.GetTime().timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) {
            local.Step(Frame);
        }
        EXPECT_TRUE(ps.IsPlaying());
        EXPECT_EQ(ps.ParticleCount(), c.expected);
    }
}

TEST_F(RenderingParticleSystemTest, ParticlesMoveAgeAndDieInTheirReservedBuffer) {
    ParticleSystem& ps = MakeSystem(8.0f, 0.5f);
    ps.startSpeed = 2.0f;
    ps.maxParticles = 3;
    Steps(1);
    // Taken after the first step and before the cap is reached, to show below that later births
    // and deaths reuse the same memory.
    const Particle* buffer = ps.Particles().data();
    Steps(1);
    ASSERT_EQ(ps.ParticleCount(), 2);
    // The first particle has flown one frame: 2 units per second for 0.125 s, in some direction.
    EXPECT_NEAR(Vector2(ps.Particles()[0].position.x, ps.Particles()[0].position.y).Magnitude(), 0.25f,
                Tolerance);
    // Two steps have run but the age is one frame, since a particle does not age in the step that
    // emits it.
    EXPECT_NEAR(ps.Particles()[0].age, Frame, Tolerance);
    Steps(10);
    EXPECT_EQ(ps.ParticleCount(), 3); // capped
    EXPECT_EQ(ps.Particles().data(), buffer);

    ps.maxParticles = 100;
    Steps(20);
    // Each lives 0.5 s (4 frames) and one is born per frame.
    EXPECT_EQ(ps.ParticleCount(), 4);
    // After four frames the age reaches 0.5 and the particle is removed in that same step, so the
    // ages left are 0, 0.125, 0.25 and 0.375.
    for (const Particle& p : ps.Particles()) {
        EXPECT_LT(p.age, 0.5f);
    }
}

TEST_F(RenderingParticleSystemTest, PauseFreezesEverythingUntilPlayResumes) {
    ParticleSystem& ps = MakeSystem(8.0f, 100.0f);
    ps.startSpeed = 1.0f;
    Steps(4);
    ps.Pause();
    EXPECT_TRUE(ps.IsPaused());
    EXPECT_FALSE(ps.IsPlaying());
    // A copy is needed because Particles() shows the system's live buffer; comparing that with
    // itself would prove nothing.
    const std::vector<Particle> before(ps.Particles().begin(), ps.Particles().end());
    const float cycleTime = ps.Time();
    Steps(10);
    ASSERT_EQ(ps.ParticleCount(), 4);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps.Particles()[i].position, before[i].position);
        EXPECT_EQ(ps.Particles()[i].age, before[i].age);
    }
    EXPECT_EQ(ps.Time(), cycleTime);
    ps.Play();
    Steps(2);
    // Two frames give two new particles. The ten paused frames are not made up for.
    EXPECT_EQ(ps.ParticleCount(), 6);
    EXPECT_FLOAT_EQ(ps.Time(), cycleTime + 2 * Frame);
}

TEST_F(RenderingParticleSystemTest, StopLetsParticlesDieOrClearsThem) {
    ParticleSystem& ps = MakeSystem(8.0f, 0.5f);
    Steps(8);
    ASSERT_EQ(ps.ParticleCount(), 4);
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    // Three states are told apart here: emission has ended, but the system counts as alive, and
    // not yet as stopped, while particles remain.
    EXPECT_FALSE(ps.IsStopped());
    Steps(1);
    EXPECT_EQ(ps.ParticleCount(), 3); // one died, none born
    Steps(3);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsStopped());
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    Steps(3);
    EXPECT_EQ(ps.ParticleCount(), 3);
    // This variant takes effect at once, with no step needed, unlike the plain Stop above.
    ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsStopped());

    // Emit works in any state; Clear empties without stopping.
    ps.Emit(5);
    EXPECT_EQ(ps.ParticleCount(), 5);
    ps.Play();
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsPlaying());
}

TEST_F(RenderingParticleSystemTest, ANonLoopingSystemEndsAfterItsDurationAndThenRunsItsStopAction) {
    ParticleSystem& ps = MakeSystem(8.0f, 0.5f);
    ps.looping = false;
    ps.duration = 1.0f;
    ps.stopAction = ParticleStopAction::Disable;
    // Seven frames make 0.875 s, just short of the duration; the eighth reaches 1.0 and ends the
    // cycle.
    Steps(7);
    EXPECT_TRUE(ps.IsPlaying());
    Steps(1);
    EXPECT_FALSE(ps.IsPlaying()); // the cycle ended with the eighth particle
    EXPECT_EQ(ps.ParticleCount(), 4);
    // The last particle was born in frame 8 and dies in frame 12. After frame 11 it still lives,
    // so the stop action must wait.
    Steps(3);
    EXPECT_TRUE(ps.Object().ActiveSelf());
    Steps(1);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.Object().ActiveSelf()); // free for its pool again

    // Reactivating a play-on-awake effect replays it from the start.
    ps.Object().SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.Time(), 0.0f);
    Steps(8);
    EXPECT_FALSE(ps.IsPlaying());

    // Stopping by hand runs the stop action too, once the particles are gone; a system that never
    // ran does not.
    ParticleSystem& idle = MakeSystem(8.0f, 0.5f);
    // Switching the object off and on repeats the activation with playOnAwake now false, so the
    // system stays idle.
    idle.playOnAwake = false;
    idle.stopAction = ParticleStopAction::Destroy;
    idle.Object().SetActive(false);
    idle.Object().SetActive(true);
    EXPECT_FALSE(idle.IsPlaying());
    idle.Stop();
    Steps(2);
    EXPECT_FALSE(idle.Object().IsDestroyed());
    idle.Play();
    Steps(2);
    idle.Stop(ParticleStopBehavior::StopEmittingAndClear);
    // The count is taken after Stop, because the stop action runs in the next step. Comparing
    // counts also avoids using the reference to idle once its object has been destroyed.
    const std::size_t before = engine.ObjectCount();
    Steps(1);
    EXPECT_EQ(engine.ObjectCount(), before - 1);
}

TEST_F(RenderingParticleSystemTest, BurstsFireOncePerCycle) {
    ParticleSystem& ps = MakeSystem(0.0f, 100.0f);
    ps.duration = 0.5f;
    // Each burst is a time within the cycle and a count. One cycle lasts four frames and yields 5
    // + 1 = 6 particles.
    ps.bursts = {{0.0f, 5}, {0.25f, 1}};
    Steps(1);
    EXPECT_EQ(ps.ParticleCount(), 5);
    // Four frames end exactly at 0.5 s. The count of 6 shows that the next cycle's burst at 0
    // waits for the following frame and does not fire on the boundary.
    Steps(3);
    EXPECT_EQ(ps.ParticleCount(), 6);
    Steps(4); // the second cycle
    EXPECT_EQ(ps.ParticleCount(), 12);

    // A long frame crossing several cycles fires each cycle's bursts.
    engine.GetTime().timeScale = 3.0f;
    // Raised so that the 0.5 s frame is not cut short. The limit applies before scaling: 0.5 * 3 =
    // 1.5 s passes in full, and three cycles of 6 bring 12 up to 30.
    engine.GetTime().maximumDeltaTime = 1.0f;
    engine.Step(0.5f); // 1.5 s: three cycles
    EXPECT_EQ(ps.ParticleCount(), 30);
}

TEST_F(RenderingParticleSystemTest, ColoursComeFromTheStartGradientAndChangeOverLifetime) {
    ParticleSystem& ps = MakeSystem(0.0f, 1.0f);
    ps.startColor = Gradient(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    ps.colorOverLifetime = Gradient(Color{1, 1, 1, 1}, Color{1, 1, 1, 0});
    // The rate is 0, so these 50 are the only particles, all born at the same moment with age 0.
    ps.Emit(50);
    std::set<float> reds;
    for (const Particle& p : ps.Particles()) {
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, Tolerance); // a point between the keys
        EXPECT_EQ(p.startColor.g, 0.0f);
        reds.insert(p.startColor.r);
    }
    // Each particle picks its own point on the gradient; one shared pick would leave a single red
    // value.
    EXPECT_GT(reds.size(), 40u);

    Steps(4); // half the lifetime
    for (const Particle& p : ps.Particles()) {
        // The lifetime colour multiplies the start colour: its alpha is halfway from 1 to 0, while
        // its white keys leave red exactly as it was.
        EXPECT_NEAR(p.color.a, 0.5f, Tolerance);
        EXPECT_EQ(p.color.r, p.startColor.r);
    }

    // The same seed gives the same effect.
    auto colours = [](std::uint64_t seed) {
        // The seed goes in through the engine's configuration, and every call builds its own
        // engine, so no draws carry over from one call to the next.
        EngineConfig config;
        config.seed = seed;
        Engine local(config);
        ParticleSystem& system = local.CreateObject("fx").AddComponent<ParticleSystem>();
        system.startColor = Gradient(Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
        system.shapeRadius = 1.0f;
        system.Emit(10);
        std::vector<float> values;
        for (const Particle& p : system.Particles()) {
            values.push_back(p.startColor.r);
            // The position is included because the shape's radius makes it random too, so the
            // comparison covers more than the colour draws.
            values.push_back(p.position.x);
        }
        return values;
    };
    EXPECT_EQ(colours(7), colours(7));
    EXPECT_NE(colours(7), colours(8));
}

TEST_F(RenderingParticleSystemTest, WorldSpaceParticlesStayBehindWhenTheEmitterMoves) {
    ParticleSystem& local = MakeSystem(0.0f, 100.0f);
    // With no speed of their own, the particles can change place only through the emitter.
    local.startSpeed = 0.0f;
    ParticleSystem& world = MakeSystem(0.0f, 100.0f);
    world.startSpeed = 0.0f;
    world.simulationSpace = ParticleSimulationSpace::World;
    local.Emit(1);
    world.Emit(1);
    local.Object().SetPosition({3, 4, 0});
    world.Object().SetPosition({3, 4, 0});
    // Both were emitted at the origin before the move. The local one is stored relative to its
    // object and follows it to (3, 4); the world one keeps the place where it was born.
    ExpectNear(local.WorldPosition(local.Particles()[0]), {3, 4, 0});
    ExpectNear(world.WorldPosition(world.Particles()[0]), {0, 0, 0});
}

} // namespace
} // namespace tarvelle::engine
