// Cost of calibrating one generated level as the game does before it is played: candidates drawn
// from the level's seed, each measured with 16 matches of the strategist re-planning once a real
// second, until one is accepted or 8 were tried. Each repetition calibrates another level of
// 51 to 60 on its own seed; the aggregates give min / median / max of one core's time.
#include "measure/LevelCalibration.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace tarvelle;

constexpr int Levels = 10;

void BM_CalibrateLevel(benchmark::State& state) {
    static int next = 0;
    const int index = next++ % Levels;
    sim::CalibrationRequest request;
    request.Level = 51 + index;
    request.Seed = static_cast<std::uint32_t>(1000 + index);
    request.BonusNodes = true;
    request.DualStart = true;
    std::size_t candidates = 0;
    for (auto _ : state) {
        const sim::CalibrationResult result = sim::CalibrateLevel(request);
        candidates = result.Candidates.size();
        benchmark::DoNotOptimize(result.Chosen.Nodes.data());
    }
    state.counters["level"] = request.Level;
    state.counters["candidates"] = static_cast<double>(candidates);
}

double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
double Max(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

BENCHMARK(BM_CalibrateLevel)
    ->Iterations(1)
    ->Repetitions(Levels)
    ->ComputeStatistics("min", Min)
    ->ComputeStatistics("max", Max)
    ->Unit(benchmark::kMillisecond);

} // namespace
