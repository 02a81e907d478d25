/*
 * Steps the engine through a busy fight, first untimed until it settles, then timed until the
 * measured span is over, and turns the samples into one JSON text. That text doubles as the
 * finished flag: once it is set, further frames do nothing.
 */
#include "FrameBench.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <numeric>

namespace tarvelle::app {

namespace {

// The game advances by this fixed amount whatever the real frame time, so a slow machine plays the
// same steps, only later.
constexpr float Step = 1.0f / 60.0f;

// Expects a sorted, non-empty list, since size() - 1 would wrap at zero. The index is cut down,
// not rounded: with 1800 samples, 0.99 gives 1781.01 and so element 1781.
double At(const std::vector<double>& sorted, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

} // namespace

FrameBench::FrameBench(engine::Engine& engine) : _engine(engine), _fight(engine) {
    // Room for every frame of the measured time even at 120 frames per second: no growth while timed.
    _milliseconds.reserve(static_cast<std::size_t>(MeasuredSeconds * 120.0) + 16);
}

void FrameBench::Frame() {
    if (!_result.empty()) {
        return;
    }
    _fight.TopUp();
    const double before = emscripten_get_now();
    _engine.Step(Step);
    const double after = emscripten_get_now();
    if (_settled < SettleFrames) {
        // The last settling frame only starts the clocks; the first sample comes from the frame
        // after it.
        if (++_settled == SettleFrames) {
            _start = after;
            _lastFrame = after;
            engine::Log::Info("The busy fight has settled; measuring.");
        }
        return;
    }
    // Measured from the end of one step to the end of the next, so it also holds the browser's
    // wait and the top-up, which the step times leave out.
    _longestInterval = std::max(_longestInterval, after - _lastFrame);
    _lastFrame = after;
    if (_milliseconds.size() < _milliseconds.capacity()) {
        _milliseconds.push_back(after - before);
    }
    if (after - _start >= MeasuredSeconds * 1000.0) {
        Finish(after);
    }
}

void FrameBench::Finish(double now) {
    std::vector<double> sorted = _milliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double seconds = (now - _start) / 1000.0;
    const double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    nlohmann::ordered_json result;
    result["screen"] = {_engine.GetScreen().width, _engine.GetScreen().height};
    result["unitsInFlight"] = _fight.InFlight();
    result["frames"] = sorted.size();
    result["seconds"] = seconds;
    result["framesPerSecond"] = static_cast<double>(sorted.size()) / seconds;
    result["stepAndRenderMeanMs"] = total / static_cast<double>(sorted.size());
    result["stepAndRenderMedianMs"] = At(sorted, 0.5);
    result["stepAndRender99thMs"] = At(sorted, 0.99);
    result["stepAndRenderLongestMs"] = sorted.back();
    result["longestFrameMs"] = _longestInterval;
    _result = result.dump();
    engine::Log::Info("Benchmark: " + _result);
}

} // namespace tarvelle::app
