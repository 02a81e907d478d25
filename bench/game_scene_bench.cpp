// Cost of drawing the real game scene in a busy match: a Big level with six players in full fight,
// 3,000 units in flight, every node visual, the edges, the background and the in-game interface.
// Reports the draw calls per frame, the CPU time to build the frame and hand it to GL, and the heap
// allocations per frame once the match has settled.
#include "CountedAllocations.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/LevelJson.h"
#include "levels/generation/LevelGenerationScene.h"
#include "levels/generation/LevelGenerator.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"
#include "tarvelle-sim/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace tarvelle;

constexpr std::int32_t BusyLevelId = 61;
constexpr int UnitsInFlight = 3000;
constexpr std::int32_t NodeUnits = 1'000'000; // no node falls, so the fight goes on
constexpr float Frame = 1.0f / 60.0f;

LevelData BusyLevel(const engine::Screen& screen) {
    engine::EngineConfig config;
    config.seed = 11;
    config.screen = screen;
    engine::Engine engine(config);
    LevelGenerationScene scene(engine);
    LevelGeneratorParams& params = scene.Params();
    params.LevelSize = LevelSize::Big;
    params.LevelLayout = LevelLayout::Grid;
    params.PlayerCount = 6;
    params.AIDifficulty = AIDifficulty::Hard;
    LevelData level = LevelGenerator(engine).GenerateLevel(params);
    level.Id = BusyLevelId;
    return level;
}

// The game scene in a hidden window, on the busy level, with every node ordered to a neighbour.
class BusyMatch {
public:
    BusyMatch() : _data("tarvelle-bench"), _window(HiddenWindow()) {
        engine::EngineConfig config;
        config.dataFolder = _data.Path();
        config.seed = 3;
        config.validateEachFrame = false;
        _engine = std::make_unique<engine::Engine>(config);
        _window.UpdateScreen(*_engine);
        const LevelData level = BusyLevel(_engine->GetScreen());
        engine::files::WriteTextAtomic(_data.Path() / "Levels" /
                                           ("level_" + std::to_string(BusyLevelId) + ".json"),
                                       LevelJson::Serialize(level));
        GameSave profile;
        profile.UnlockedMaxLevel = BusyLevelId;
        GameSaveFile(_data.Path()).Save(profile);

        GameSceneOptions options;
        options.openLevel = BusyLevelId;
        _engine->LoadSceneNow(RegisterGameScene(*_engine, options));
        _renderer = std::make_unique<platform::GlRenderer>(
            platform::RenderAssets::DefaultFontFile(_engine->GetResources().Root()));
        _controller = LevelController::Instance();
        if (_controller == nullptr) {
            throw std::logic_error("The game scene made no match controller.");
        }
        for (NodeController* node : _controller->Graph().Nodes) {
            if (node->Player() != nullptr && !node->Neighbours().empty()) {
                node->SetUnitsCount(NodeUnits);
                node->SetTarget(node->Neighbours().front());
            }
        }
        _controller->PlayLevel();
    }

    // Sends units from owned nodes along their links until the units in flight are back to their
    // number, as a long fight keeps them.
    void TopUp() {
        _engine->MakeCurrent();
        const std::vector<NodeController*>& nodes = _controller->Graph().Nodes;
        std::size_t flying = InFlight();
        for (std::size_t attempt = 0; flying < UnitsInFlight && attempt < 4 * UnitsInFlight; ++attempt) {
            NodeController& source = *nodes[_random() % nodes.size()];
            if (source.Player() == nullptr || source.Neighbours().empty()) {
                continue;
            }
            NodeController& target = *source.Neighbours()[_random() % source.Neighbours().size()];
            UnitController& unit = _controller->CreateUnit(source);
            unit.Init(source.Player(), false);
            unit.SendUnit(source.Object(), target.Object(), 1);
            const float along = 0.15f + 0.35f * static_cast<float>(_random() % 1000) / 1000.0f;
            const engine::Vector3 from = source.Object().Position();
            unit.Object().SetPosition(from + (target.Object().Position() - from) * along);
            ++flying;
        }
    }

    [[nodiscard]] std::size_t InFlight() const {
        std::size_t flying = 0;
        for (const engine::SceneObject* unit : _controller->_unitsPool->Objects()) {
            flying += unit->ActiveSelf() ? 1 : 0;
        }
        return flying;
    }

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
    static platform::WindowOptions HiddenWindow() {
        platform::WindowOptions options;
        options.hidden = true;
        options.vsync = false;
        return options;
    }

    sim::TemporaryFolder _data;
    platform::SdlWindow _window;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<platform::GlRenderer> _renderer;
    LevelController* _controller = nullptr;
    std::minstd_rand _random{5};
};

void Report(benchmark::State& state, BusyMatch& match, std::size_t allocations) {
    const platform::FrameStats& frame = match.Renderer().LastFrame();
    state.counters["draw_calls"] = frame.drawCalls;
    state.counters["quads"] = static_cast<double>(frame.quads);
    state.counters["units_in_flight"] = static_cast<double>(match.InFlight());
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Settles the busy match, then measures `frame` (optionally preceded by untimed work) and reports
// its allocations; skipped without a display.
template <typename Untimed, typename Timed>
void MeasureFrames(benchmark::State& state, Untimed untimed, Timed frame) {
    if (!platform::SdlWindow::DisplayAvailable()) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    BusyMatch match;
    match.Settle();
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        untimed(match);
        state.ResumeTiming();
        const std::size_t before = bench::AllocationCount();
        frame(match);
        allocations += bench::AllocationCount() - before;
    }
    Report(state, match, allocations);
}

// Building the frame and handing it to GL: what the game's render step costs the CPU.
void BM_GameSceneRender(benchmark::State& state) {
    MeasureFrames(
        state, [](BusyMatch&) {}, [](BusyMatch& match) { match.Renderer().Render(match.Engine()); });
}
BENCHMARK(BM_GameSceneRender)->Unit(benchmark::kMicrosecond);

// A whole frame of the busy match: the game's step and its render, units kept in flight between
// frames (the top-up is not measured).
void BM_GameSceneFrame(benchmark::State& state) {
    MeasureFrames(
        state, [](BusyMatch& match) { match.TopUp(); },
        [](BusyMatch& match) {
            match.Engine().Step(Frame);
            match.Renderer().Render(match.Engine());
        });
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
