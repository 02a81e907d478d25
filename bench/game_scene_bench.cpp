// Cost of drawing the real game scene in a busy match: a Big level with six players in full fight,
// 3,000 units in flight, every node visual, the edges, the background and the in-game interface.
// Reports the draw calls per frame, the CPU time to build the frame and hand it to GL, and the heap
// allocations per frame once the match has settled.
#include "CountedAllocations.h"
#include "engine/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "support/BusyFight.h"
#include "measure/TemporaryFolder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

// Under callgrind, the settling frames can run uninstrumented (start it with --instr-atstart=no) and
// --toggle-collect='*MeasuredFrame*' counts the measured frames alone: instructions are a measure
// that a busy machine does not disturb.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TARVELLE_START_INSTRUMENTATION() CALLGRIND_START_INSTRUMENTATION
#else
#define TARVELLE_START_INSTRUMENTATION() ((void)0)
#endif

namespace {

using namespace tarvelle;

constexpr float Frame = 1.0f / 60.0f;

// The game scene in a hidden window, on the busy fight.
class BusyMatch {
public:
    explicit BusyMatch(int width = 1280, int height = 720)
        : _data("tarvelle-bench"), _window(HiddenWindow(width, height)) {
        engine::EngineConfig config;
        config.dataFolder = _data.Path();
        config.seed = 3;
        config.validateEachFrame = false;
        _engine = std::make_unique<engine::Engine>(config);
        _window.UpdateScreen(*_engine);
        _fight = std::make_unique<bench::BusyFight>(*_engine);
        _renderer = std::make_unique<platform::GlRenderer>(
            platform::RenderAssets::DefaultFontFile(_engine->GetResources().Root()));
    }

    void TopUp() { _fight->TopUp(); }
    [[nodiscard]] std::size_t InFlight() const { return _fight->InFlight(); }

    // Plays until the fight is in its steady state: units in flight, buffers and pools grown.
    void Settle() {
        for (int frame = 0; frame < 900; ++frame) {
            TopUp();
            _engine->Step(Frame);
            _renderer->Render(*_engine);
        }
    }

    [[nodiscard]] engine::Engine& Engine() { return *_engine; }
    [[nodiscard]] platform::GlRenderer& Renderer() { return *_renderer; }

private:
    static platform::WindowOptions HiddenWindow(int width, int height) {
        platform::WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        return options;
    }

    sim::TemporaryFolder _data;
    platform::SdlWindow _window;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<bench::BusyFight> _fight;
    std::unique_ptr<platform::GlRenderer> _renderer;
};

void Report(benchmark::State& state, BusyMatch& match, std::size_t allocations, double longestSeconds) {
    const platform::FrameStats& frame = match.Renderer().LastFrame();
    state.counters["longest_frame_ms"] = longestSeconds * 1000.0;
    state.counters["draw_calls"] = frame.drawCalls;
    state.counters["quads"] = static_cast<double>(frame.quads);
    state.counters["points"] = static_cast<double>(frame.points);
    state.counters["units_in_flight"] = static_cast<double>(match.InFlight());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

template <typename Timed> [[gnu::noinline]] void MeasuredFrame(Timed& frame, BusyMatch& match) {
    frame(match);
}

template <typename Timed> [[gnu::noinline]] void MeasuredStep(Timed& step, engine::Engine& engine) {
    step(engine);
}

// Settles the busy match, then measures `frame` (optionally preceded by untimed work) and reports
// its allocations and the longest frame (wall time); skipped without a display.
template <typename Untimed, typename Timed>
void MeasureFrames(benchmark::State& state, Untimed untimed, Timed frame, int width = 1280,
                   int height = 720) {
    if (!platform::SdlWindow::DisplayAvailable()) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    BusyMatch match(width, height);
    match.Settle();
    TARVELLE_START_INSTRUMENTATION();
    std::size_t allocations = 0;
    double longest = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        untimed(match);
        state.ResumeTiming();
        const std::size_t before = bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        MeasuredFrame(frame, match);
        longest = std::max(longest,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        allocations += bench::AllocationCount() - before;
    }
    Report(state, match, allocations, longest);
}

// Building the frame and handing it to GL: what the game's render step costs the CPU.
void BM_GameSceneRender(benchmark::State& state) {
    MeasureFrames(
        state, [](BusyMatch&) {}, [](BusyMatch& match) { match.Renderer().Render(match.Engine()); });
}
BENCHMARK(BM_GameSceneRender)->Unit(benchmark::kMicrosecond);

void TopUpUnits(BusyMatch& match) {
    match.TopUp();
}

void StepAndRender(BusyMatch& match) {
    match.Engine().Step(Frame);
    match.Renderer().Render(match.Engine());
}

// The game's step alone (contacts, updates, routines), as a headless run makes it.
void BM_GameSceneStep(benchmark::State& state) {
    MeasureFrames(state, TopUpUnits, [](BusyMatch& match) { match.Engine().Step(Frame); });
}
BENCHMARK(BM_GameSceneStep)->Unit(benchmark::kMicrosecond);

// The same step with no window at all: the match settles without drawing, in a few seconds, so
// this one also runs under callgrind (count instructions where the machine is busy).
void BM_GameSceneStepNoWindow(benchmark::State& state) {
    sim::TemporaryFolder data("tarvelle-bench");
    engine::EngineConfig config;
    config.dataFolder = data.Path();
    config.seed = 3;
    config.validateEachFrame = false;
    engine::Engine engine(config);
    bench::BusyFight fight(engine);
    for (int frame = 0; frame < 900; ++frame) {
        fight.TopUp();
        engine.Step(Frame);
    }
    TARVELLE_START_INSTRUMENTATION();
    std::size_t allocations = 0;
    auto step = [](engine::Engine& e) { e.Step(Frame); };
    for (auto _ : state) {
        state.PauseTiming();
        fight.TopUp();
        state.ResumeTiming();
        const std::size_t before = bench::AllocationCount();
        MeasuredStep(step, engine);
        allocations += bench::AllocationCount() - before;
    }
    state.counters["units_in_flight"] = static_cast<double>(fight.InFlight());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameSceneStepNoWindow)->Unit(benchmark::kMicrosecond);

// A whole frame of the busy match: the game's step and its render, units kept in flight between
// frames (the top-up is not measured).
void BM_GameSceneFrame(benchmark::State& state) {
    MeasureFrames(state, TopUpUnits, StepAndRender);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

// The same frame on a phone's screen of 412 x 915 pixels, the size the browser build is measured at.
void BM_GameSceneFramePhone(benchmark::State& state) {
    MeasureFrames(state, TopUpUnits, StepAndRender, 412, 915);
}
BENCHMARK(BM_GameSceneFramePhone)->Unit(benchmark::kMicrosecond);

} // namespace
