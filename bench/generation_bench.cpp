// The cost of making a generated level: the builder's attempts per level size, layout and screen
// shape, in the typical case (kept once the validator accepts) and the worst case (all 99
// attempts rejected), with the worst case set against one frame at 60 frames per second.
//
// Sections: the set-up · the benchmarks · the summary.
#include "BenchmarkMain.h"
#include "engine/Engine.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/generation/LevelGenerationScene.h"
#include "levels/generation/LevelGenerator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace tarvelle {
namespace {

// Each case builds a Rig for one screen, has the builder generate levels until one is accepted,
// and times each call with its own steady clock. The mean, the slowest time and the attempts per
// level go into Results under the case's indices. PrintSummary later pairs the typical and worst
// entries of each case and judges the slowest worst-case level against FrameMilliseconds. A second
// benchmark times the builder's numbered levels and leaves Results alone.
constexpr double FrameMilliseconds = 1000.0 / 60.0;

// ----- the set-up: a headless engine with a camera and a builder on a phone-shaped screen

struct Screen {
    const char* name;
    int width;
    int height;
};
// The position in this array is the benchmark's first argument, so a new screen also needs a new
// value in both ArgsProduct lists and a wider loop in PrintSummary.
constexpr Screen Screens[] = {{"16:9", 1920, 1080}, {"9:16", 1080, 1920}};
// Indexed by the numeric value of LevelSize, so the order here must follow the enum's; LayoutNames
// depends on LevelLayout in the same way.
constexpr const char* SizeNames[] = {"Small", "Medium", "Big"};
constexpr const char* LayoutNames[] = {"Grid", "Free"};

class Rig {
public:
    explicit Rig(const Screen& screen)
        : _engine(MakeEngine(screen)), _scene(*_engine), _generator(*_engine) {}

    engine::Engine& Engine() { return *_engine; }
    LevelGenerator& Generator() { return _generator; }
    LevelGeneratorParams& Params() { return _scene.Params(); }
    LevelBuilder& Builder() { return _scene.Builder(); }

private:
    // Static because it runs in the initializer list, before the Rig has any members to use.
    static std::unique_ptr<engine::Engine> MakeEngine(const Screen& screen) {
        engine::EngineConfig config;
        config.screen.width = screen.width;
        config.screen.height = screen.height;
        config.seed = 20261223;
        return std::make_unique<engine::Engine>(config);
    }

    // Must stay the first member: the scene and the generator are constructed from *_engine, and
    // reverse destruction lets the engine outlive them.
    std::unique_ptr<engine::Engine> _engine;
    LevelGenerationScene _scene;
    LevelGenerator _generator;
};

// The most players a level of that size is drawn with: the dearest attempts.
std::int32_t MostPlayers(LevelSize size) {
    switch (size) {
    case LevelSize::Small:
        return 3;
    case LevelSize::Medium:
        return 4;
    case LevelSize::Big:
        break;
    }
    // Big ends up here, as would a value outside the three cases.
    return 6;
}

struct Timing {
    double meanMs = 0.0;
    double maxMs = 0.0;
    double attemptsPerLevel = 0.0;
};
// By (screen, size, layout, worst case).
std::map<std::tuple<int, int, int, bool>, Timing> Results;

// ----- the benchmarks

// Arguments: screen index, size, layout, worst case (1: every attempt rejected).
void BM_GetRandomLevelData(benchmark::State& state) {
    const auto screen = static_cast<int>(state.range(0));
    const auto size = static_cast<LevelSize>(state.range(1));
    const auto layout = static_cast<LevelLayout>(state.range(2));
    const bool worst = state.range(3) != 0;
    // Built outside the timed loop, so starting the engine and the scene costs the results
    // nothing.
    Rig rig(Screens[screen]);
    LevelGeneratorParams& params = rig.Params();
    int attempts = 0;
    // Counts its own calls, which is where the attempts figure comes from. It returns the scene's
    // own parameters by reference and sets these four fields again on each call, so a change made
    // to them in between does not carry over.
    const auto draw = [&]() -> const LevelGeneratorParams& {
        ++attempts;
        params.LevelSize = size;
        params.LevelLayout = layout;
        params.PlayerCount = MostPlayers(size);
        params.AIDifficulty = AIDifficulty::Hard;
        return params;
    };
    // In the worst case the && stops at !worst, so the level is refused without running the
    // playability check.
    const auto accept = [worst](const LevelData& level) {
        return !worst && LevelBuilder::IsPlayableGeneratedLevel(level);
    };
    double totalMs = 0.0;
    double maxMs = 0.0;
    std::int64_t levels = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LevelData level = LevelBuilder::GenerateUntilAccepted(rig.Generator(), draw, accept);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // Keeps the compiler from dropping a level nobody reads; it comes after the clock has
        // stopped.
        benchmark::DoNotOptimize(level);
        totalMs += took.count();
        maxMs = std::max(maxMs, took.count());
        ++levels;
    }
    // The library may run this function several times while it settles on an iteration count; each
    // run overwrites the entry, so the last one is what the summary shows.
    Timing& timing = Results[{screen, static_cast<int>(size), static_cast<int>(layout), worst}];
    timing.meanMs = totalMs / static_cast<double>(levels);
    timing.maxMs = maxMs;
    // An average over the run: 10 draws for 4 levels give 2.5.
    timing.attemptsPerLevel = static_cast<double>(attempts) / static_cast<double>(levels);
    state.counters["attempts"] = timing.attemptsPerLevel;
    state.SetLabel(std::string(Screens[screen].name) + " " + SizeNames[static_cast<int>(size)] + " " +
                   LayoutNames[static_cast<int>(layout)] + (worst ? " worst" : " typical"));
}
// 2 x 3 x 2 x 2 = 24 cases, the lists in the order state.range(0) to state.range(3) are read.
BENCHMARK(BM_GetRandomLevelData)
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The builder as the game calls it, parameters drawn for the level number.
void BM_GetRandomLevelDataForLevel(benchmark::State& state) {
    Rig rig(Screens[state.range(0)]);
    const auto number = static_cast<std::int32_t>(state.range(1));
    for (auto _ : state) {
        LevelData level = rig.Builder().GetRandomLevelData(number);
        benchmark::DoNotOptimize(level);
    }
    state.SetLabel(std::string(Screens[state.range(0)].name) + " level " + std::to_string(number));
}
BENCHMARK(BM_GetRandomLevelDataForLevel)->ArgsProduct({{0, 1}, {60, 500}})->Unit(benchmark::kMillisecond);

// ----- the summary

void PrintSummary() {
    // Happens when a filter on the command line leaves out BM_GetRandomLevelData.
    if (Results.empty()) {
        return;
    }
    std::printf("\nGetRandomLevelData, most players per size (ms per level; worst case = all %d attempts "
                "rejected; one frame at 60 fps = %.1f ms)\n",
                LevelBuilder::MaxGenerationAttempts, FrameMilliseconds);
    std::printf("%-6s %-7s %-5s %12s %9s %12s %12s  %s\n", "screen", "size", "layout", "typical mean",
                "attempts", "worst mean", "worst max", "worst inside a frame");
    double slowest = 0.0;
    for (int screen = 0; screen < 2; ++screen) {
        for (int size = 0; size < 3; ++size) {
            for (int layout = 0; layout < 2; ++layout) {
                const auto typical = Results.find({screen, size, layout, false});
                const auto worst = Results.find({screen, size, layout, true});
                // A filter can also leave just one half of a pair, and a row needs both.
                if (typical == Results.end() || worst == Results.end()) {
                    continue;
                }
                slowest = std::max(slowest, worst->second.maxMs);
                // The verdict uses the slowest single level, not the mean: with a frame of 16.67
                // ms, a mean of 12 ms and a maximum of 17 ms print NO.
                std::printf("%-6s %-7s %-5s %12.3f %9.2f %12.3f %12.3f  %s\n", Screens[screen].name,
                            SizeNames[size], LayoutNames[layout], typical->second.meanMs,
                            typical->second.attemptsPerLevel, worst->second.meanMs, worst->second.maxMs,
                            worst->second.maxMs <= FrameMilliseconds ? "yes" : "NO");
            }
        }
    }
    std::printf("Slowest worst case: %.3f ms, %s one frame (%.1f ms).\n", slowest,
                slowest <= FrameMilliseconds ? "inside" : "OVER", FrameMilliseconds);
}

} // namespace
} // namespace tarvelle

// The summary is handed over as a function because Results is empty until the benchmarks have run.
int main(int argc, char** argv) {
    return tarvelle::RunBenchmarksThenSummarise(argc, argv, tarvelle::PrintSummary);
}
