// Cost of calibrating one generated level as the game does before it is played: candidates drawn
// from the level's seed, each measured with 16 matches of the strategist re-planning once a real
// second (32 once the first 16 fall inside the range), until one is accepted or 12 were tried.
// Each repetition calibrates another level of 51 to 60 on its own seed; the aggregates give
// min / median / max of one core's time, "matches" counts the calibration matches played and
// "unfinished" those of them that reached the time limit.
#include "engine/Engine.h"
#include "measure/LevelCalibration.h"
#include "measure/LevelPreparer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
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
    int matches = 0;
    int unfinished = 0;
    for (auto _ : state) {
        const sim::CalibrationResult result = sim::CalibrateLevel(request);
        candidates = result.Candidates.size();
        matches = 0;
        unfinished = 0;
        for (const sim::CalibrationCandidate& candidate : result.Candidates) {
            matches += candidate.Matches;
            unfinished += candidate.Unfinished;
        }
        benchmark::DoNotOptimize(result.Chosen.Nodes.data());
    }
    state.counters["level"] = request.Level;
    state.counters["candidates"] = static_cast<double>(candidates);
    // The work itself, whatever a match costs: the calibration matches played.
    state.counters["matches"] = matches;
    // Matches that ran to the time limit: each costs as much as some twenty that end.
    state.counters["unfinished"] = unfinished;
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

// The browser's way: the same work in slices of a frame. Reports the frames a level takes, the
// longest slice and the longest single step (a slice ends after the step that passes 2 ms; the
// steps that set up a match or draw a candidate are not divided).
void BM_PrepareInSlices(benchmark::State& state) {
    double frames = 0.0;
    double longestSlice = 0.0;
    double longestStep = 0.0;
    for (auto _ : state) {
        engine::Engine game; // the playing match's engine, current between slices
        sim::LevelPreparer preparer(sim::LevelPreparer::Mode::FrameSlices, 5);
        LevelRequest request;
        request.Level = 51 + static_cast<std::int32_t>(state.range(0));
        preparer.Request(request, true);
        frames = 0.0;
        while (true) {
            const auto start = std::chrono::steady_clock::now();
            const std::vector<LevelData> finished = preparer.TakeFinished();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longestSlice = std::max(longestSlice, took.count());
            ++frames;
            if (!finished.empty()) {
                break;
            }
        }
        longestStep = std::chrono::duration<double, std::milli>(preparer.LongestStep()).count();
    }
    state.counters["frames"] = frames;
    state.counters["longest_slice_ms"] = longestSlice;
    state.counters["longest_step_ms"] = longestStep;
}

BENCHMARK(BM_PrepareInSlices)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
