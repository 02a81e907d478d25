// A run that draws nothing skips what only makes the picture, and nothing else: its effects emit,
// age, end and run their stop actions in the same frames as in a run that draws them.
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvelle::engine {
namespace {

// A frame length that sums exactly in binary, so emission counts are exact.
constexpr float Frame = 0.125f;

struct EffectRun {
    explicit EffectRun(bool drawsNothing) : engine([drawsNothing] {
        EngineConfig config;
        config.seed = 7;
        config.drawsNothing = drawsNothing;
        return config;
    }()) {
        engine.MakeCurrent();
        // A looping effect with bursts and one that ends and then frees its object for a pool.
        looping = &engine.CreateObject("looping").AddComponent<ParticleSystem>();
        looping->rateOverTime = 6.0f;
        looping->startLifetime = 0.6f;
        looping->startSpeed = 2.0f;
        looping->duration = 1.0f;
        looping->bursts = {{0.25f, 5}};
        ending = &engine.CreateObject("ending").AddComponent<ParticleSystem>();
        ending->rateOverTime = 8.0f;
        ending->startLifetime = 0.5f;
        ending->startSpeed = 3.0f;
        ending->looping = false;
        ending->duration = 1.0f;
        ending->stopAction = ParticleStopAction::Disable;
    }

    struct Seen {
        int loopingCount;
        int endingCount;
        bool endingPlaying;
        bool endingActive;
        bool operator==(const Seen&) const = default;
    };

    Seen Step() {
        engine.MakeCurrent();
        engine.Step(Frame);
        return {looping->ParticleCount(), ending->ParticleCount(), ending->IsPlaying(), ending->Object().ActiveSelf()};
    }

    Engine engine;
    ParticleSystem* looping = nullptr;
    ParticleSystem* ending = nullptr;
};

TEST(DrawsNothingTest, EffectsLiveAndEndFrameForFrameAsInARunThatDrawsThem) {
    EffectRun drawn(false);
    EffectRun undrawn(true);
    ASSERT_FALSE(drawn.engine.DrawsNothing());
    ASSERT_TRUE(undrawn.engine.DrawsNothing());
    bool endingStopped = false;
    for (int frame = 0; frame < 40; ++frame) {
        const EffectRun::Seen seen = drawn.Step();
        EXPECT_EQ(undrawn.Step(), seen) << "frame " << frame;
        endingStopped = endingStopped || !seen.endingActive;
    }
    EXPECT_TRUE(endingStopped) << "the ending effect ran its stop action within the run";
}

// What is only drawn: a particle flies and takes its colour over its life where it is drawn, and
// stays as it was emitted where nothing draws it; it ages in both.
TEST(DrawsNothingTest, ParticlesMoveAndFadeOnlyWhereTheyAreDrawn) {
    for (const bool drawsNothing : {false, true}) {
        SCOPED_TRACE(drawsNothing ? "draws nothing" : "drawn");
        EngineConfig config;
        config.drawsNothing = drawsNothing;
        Engine engine(config);
        engine.MakeCurrent();
        auto& ps = engine.CreateObject("fx").AddComponent<ParticleSystem>();
        ps.rateOverTime = 0.0f; // only the particle emitted below
        ps.startSpeed = 2.0f;
        ps.startLifetime = 1.0f;
        ps.colorOverLifetime = Gradient({{Color::White(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
        engine.Step(Frame);
        ps.Emit(1);
        const Particle emitted = ps.Particles()[0];
        engine.Step(Frame);
        ASSERT_EQ(ps.ParticleCount(), 1);
        const Particle& after = ps.Particles()[0];
        EXPECT_FLOAT_EQ(after.age, emitted.age + Frame);
        const bool moved = after.position.x != emitted.position.x || after.position.y != emitted.position.y;
        EXPECT_EQ(moved, !drawsNothing);
        EXPECT_EQ(after.color.a != emitted.color.a, !drawsNothing);
    }
}

} // namespace
} // namespace tarvelle::engine
