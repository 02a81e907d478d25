// The page's benchmark (opened as index.html?bench): the busy fight of the scene benchmarks on
// the page's canvas, settled, then every animation frame's step and render timed for 30 seconds.
#pragma once

#include "engine/EngineFwd.h"
#include "support/BusyFight.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelle::app {

class FrameBench {
public:
    static constexpr std::uint64_t Seed = 3;
    static constexpr int SettleFrames = 900;
    static constexpr double MeasuredSeconds = 30.0;

    explicit FrameBench(engine::Engine& engine);

    // One animation frame: units topped up (not timed), then one step of 1/60 s with its render.
    void Frame();
    // The results as JSON text once measured; empty before.
    [[nodiscard]] const std::string& Result() const { return _result; }

private:
    void Finish(double now);

    engine::Engine& _engine;
    bench::BusyFight _fight;
    int _settled = 0;
    double _start = 0.0;
    double _lastFrame = 0.0;
    double _longestInterval = 0.0;
    std::vector<double> _milliseconds;
    std::string _result;
};

} // namespace tarvelle::app
