// Cost of drawing a busy match: 30 nodes (body, masked liquid, ring, count), 3,000 units and
// 2,000 particles. Reports the draw calls per frame, the CPU time to build the frame's vertices
// and hand them to GL, and the heap allocations per frame once the buffers have grown.
#include "CountedAllocations.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "engine/TexturePainter.h"
#include "platform/gl/FrameBuilder.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>

namespace {

using namespace tarvelle;
using namespace tarvelle::engine;

// Times one fixed scene along three paths: FrameBuilder alone, GlRenderer::Render in a hidden
// window, and Engine::Step with the renderer attached. BuildMatch fills the Engine that each
// benchmark owns, and WindowedMatch adds the window and renderer for the two benchmarks that need
// a display. Each benchmark runs three untimed frames before it starts counting, then sums the
// change in bench::AllocationCount around each frame and divides it by the number of iterations.
constexpr int Nodes = 30;
constexpr int Units = 3000;
constexpr int ParticleSystems = 20;
constexpr int ParticlesEach = 100;
constexpr float Frame = 1.0f / 60.0f;

// The generator has a fixed seed, so each benchmark in a run gets the same layout and their
// figures can be compared. Adding or reordering random draws moves everything placed after them.
void BuildMatch(Engine& engine) {
    SceneObject& eye = engine.CreateObject("Main Camera");
    eye.tag = std::string(Camera::MainCameraTag);
    eye.SetPosition({0.0f, 0.0f, -10.0f});
    eye.AddComponent<Camera>().orthographicSize = 6.0f;
    // These three pictures are shared by pointer: the disc alone serves 30 bodies, 30 masks and
    // 3,000 units, so no object brings a texture of its own.
    auto disc = std::make_shared<Sprite>("Disc", TexturePainter::Disc(128), 128.0f);
    auto ring = std::make_shared<Sprite>("Ring", TexturePainter::Ring(128, 10.0f), 100.0f);
    auto square =
        std::make_shared<Sprite>("Fill", std::make_shared<Texture>(8, 8, Color32{255, 255, 255, 255}), 8.0f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-10.0f, 10.0f);
    std::uniform_real_distribution<float> y(-5.5f, 5.5f);
    // Returns the new component so that a caller can set further fields, as the liquid does with
    // its mask interaction.
    auto sprite = [&](SceneObject& object, const std::shared_ptr<const Sprite>& picture, Color color,
                      int order) {
        auto& r = object.AddComponent<SpriteRenderer>();
        r.sprite = picture;
        r.color = color;
        r.sortingOrder = order;
        return &r;
    };
    // The sorting orders stack the scene: body 2, liquid 3, ring 4, count 5, then units 6 and
    // particles 7 over all the nodes.
    for (int n = 0; n < Nodes; ++n) {
        SceneObject& node = engine.CreateObject("Node");
        node.SetPosition({x(random), y(random), 0.0f});
        sprite(node, disc, Color{0.2f, 0.2f, 0.3f}, 2);
        // The mask reuses the body's disc, and the liquid below is a square that shows only inside
        // a mask.
        node.AddComponent<SpriteMask>().sprite = disc;
        SceneObject& fill = engine.CreateObject("Liquid", &node);
        fill.SetLocalPosition({0.0f, -0.4f, 0.0f});
        sprite(fill, square, Color{0.3f, 0.6f, 1.0f}, 3)->maskInteraction =
            SpriteMaskInteraction::VisibleInsideMask;
        sprite(engine.CreateObject("Ring", &node), ring, Color::White(), 4);
        auto& count = engine.CreateObject("Count", &node).AddComponent<TextMesh>();
        // Counts run from 10 to 39, so each label has two digits and the scene has 60 digits in
        // all.
        count.text = std::to_string(10 + n);
        count.fontSize = 40;
        count.characterSize = 0.01f;
        count.anchor = TextAnchor::MiddleCenter;
        count.sortingOrder = 5;
    }
    SceneObject& unitsRoot = engine.CreateObject("Units");
    for (int u = 0; u < Units; ++u) {
        SceneObject& unit = engine.CreateObject("Unit", &unitsRoot);
        unit.SetPosition({x(random), y(random), 0.0f});
        unit.SetLocalScale({0.12f, 0.12f, 1.0f});
        sprite(unit, disc, Color{1.0f, 0.4f, 0.3f}, 6);
    }
    for (int p = 0; p < ParticleSystems; ++p) {
        SceneObject& effect = engine.CreateObject("Effect");
        effect.SetPosition({x(random), y(random), 0.0f});
        auto& particles = effect.AddComponent<ParticleSystem>();
        // With no continuous emission, the particles come only from the Emit call below: 20
        // systems of 100 make the 2,000. The cap equals the emitted number, so raising one means
        // raising the other.
        particles.rateOverTime = 0.0f;
        particles.startLifetime = 1.0e6f; // they stay, so every frame draws all of them
        particles.startSpeed = 0.1f;
        particles.startSize = 0.1f;
        particles.shapeRadius = 1.0f;
        particles.maxParticles = ParticlesEach;
        particles.colorOverLifetime = Gradient(Color::White(), Color{1.0f, 1.0f, 1.0f, 0.0f});
        particles.sortingOrder = 7;
        particles.Emit(ParticlesEach);
    }
}

EngineConfig Config() {
    EngineConfig config;
    config.validateEachFrame = false;
    return config;
}

// Building the frame's vertex stream only: runs anywhere, with or without a display.
void BM_BuildFrame(benchmark::State& state) {
    Engine engine(Config());
    BuildMatch(engine);
    // The scene is stepped once, outside the timing; each timed pass then rebuilds the same
    // unchanged scene.
    engine.Step(Frame);
    platform::RenderAssets assets(platform::RenderAssets::DefaultFontFile(Resources::FindPackagedRoot()));
    platform::FrameBuilder builder(assets.Atlas(), assets.GetFont());
    builder.SetLargestPoint(255.0f); // the software GL driver's largest point, as GlRenderer sets it
    for (int warm = 0; warm < 3; ++warm) {
        builder.Build(engine);
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        // The counter is read on both sides of the build, so allocations made during setup and
        // warm-up stay out of the sum.
        const std::size_t before = bench::AllocationCount();
        builder.Build(engine);
        allocations += bench::AllocationCount() - before;
        benchmark::DoNotOptimize(builder.Vertices().data());
    }
    // These three describe the last build, which stands for all of them because the scene does not
    // change between passes.
    state.counters["quads"] = static_cast<double>(builder.QuadCount());
    state.counters["points"] = static_cast<double>(builder.PointCount());
    state.counters["draw_calls"] = static_cast<double>(builder.BatchCount());
    // An average, so it can be a fraction: 500 allocations over 1,000 iterations report 0.5.
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// A hidden window with the match scene built and a renderer for it.
struct WindowedMatch {
    static platform::WindowOptions HiddenWindow() {
        platform::WindowOptions options;
        options.hidden = true;
        // With vsync on, a buffer swap may wait for the display, and that wait would be mistaken
        // for frame cost.
        options.vsync = false;
        return options;
    }

    WindowedMatch() : window(HiddenWindow()), engine(Config()) {
        window.UpdateScreen(engine);
        BuildMatch(engine);
        renderer = std::make_unique<platform::GlRenderer>(
            platform::RenderAssets::DefaultFontFile(engine.GetResources().Root()));
    }

    // The order of these members matters: the window is constructed first and the renderer,
    // declared last, is destroyed first, so the renderer never outlives the window or the engine.
    platform::SdlWindow window;
    Engine engine;
    std::unique_ptr<platform::GlRenderer> renderer;
};

void CountPerFrame(benchmark::State& state, std::size_t allocations, const platform::GlRenderer& renderer) {
    state.counters["draw_calls"] = renderer.LastFrame().drawCalls;
    state.counters["quads"] = static_cast<double>(renderer.LastFrame().quads);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Building and handing the frame to GL in a hidden window: what the game's render step costs the CPU.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
    // Checked before WindowedMatch is constructed, because its constructor opens the window.
    if (!platform::SdlWindow::DisplayAvailable()) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    WindowedMatch match;
    match.engine.Step(Frame);
    for (int warm = 0; warm < 3; ++warm) {
        match.renderer->Render(match.engine);
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        match.renderer->Render(match.engine);
        allocations += bench::AllocationCount() - before;
    }
    CountPerFrame(state, allocations, *match.renderer);
}
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of the match: the engine's step (particles move) and its render.
void BM_StepAndRenderFrame(benchmark::State& state) {
    if (!platform::SdlWindow::DisplayAvailable()) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    WindowedMatch match;
    // The warm-up goes through Step as well, so the buffers grow along the same path that is
    // timed.
    match.engine.SetRenderer(match.renderer.get());
    for (int warm = 0; warm < 3; ++warm) {
        match.engine.Step(Frame);
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = bench::AllocationCount();
        match.engine.Step(Frame);
        allocations += bench::AllocationCount() - before;
    }
    CountPerFrame(state, allocations, *match.renderer);
    // The engine was given a raw pointer, and match destroys its renderer before its engine, so
    // the pointer is cleared while both still exist.
    match.engine.SetRenderer(nullptr);
}
BENCHMARK(BM_StepAndRenderFrame)->Unit(benchmark::kMicrosecond);

} // namespace
