// Cost of synthesising the background music, which every program pays once when it opens the
// game scene.
#include "scenes/MusicLoop.h"

#include <benchmark/benchmark.h>

namespace {

void SynthesiseMusicLoop(benchmark::State& state) {
    for (auto _ : state) {
        auto clip = tarvelle::MusicLoop::Synthesise();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["seconds of music"] =
        static_cast<double>(tarvelle::MusicLoop::LengthSamples) / tarvelle::MusicLoop::SampleRate;
}
BENCHMARK(SynthesiseMusicLoop)->Unit(benchmark::kMillisecond);

} // namespace
