/*
 * Stores match samples in arrival order and makes room by thinning when the buffer is full. Close
 * adds a last sample, after which Add ignores everything until Clear.
 */
#include "match/MatchHistory.h"

#include <algorithm>

namespace tarvelle {

void MatchHistory::Clear() {
    _count = 0;
    _spacing = FirstSpacingSeconds;
    _closed = false;
}

void MatchHistory::Thin() {
    // Sample i of the regular schedule lies at i spacings: the even ones stay at i/2 double spacings.
    const std::size_t kept = (_count + 1) / 2;
    // Reading at 2i stays ahead of writing at i, so copying in place loses nothing. From 240
    // samples, sample 238 moves to 119, 120 remain and the spacing goes from 1 to 2 seconds.
    for (std::size_t i = 1; i < kept; ++i) {
        _samples[i] = _samples[2 * i];
    }
    _count = kept;
    _spacing *= 2.0f;
}

void MatchHistory::Add(const MatchSample& sample) {
    if (_closed) {
        return;
    }
    if (_count == Capacity) {
        Thin();
    }
    _samples[_count++] = sample;
}

void MatchHistory::Close(const MatchSample& sample) {
    Add(sample);
    // Set after Add, which would otherwise drop the final sample.
    _closed = true;
}

std::int32_t MatchHistory::PeakUnits() const {
    // An empty history therefore peaks at 0.
    std::int32_t peak = 0;
    for (const MatchSample& sample : Samples()) {
        peak = std::max(peak, *std::max_element(sample.Units.begin(), sample.Units.end()));
    }
    return peak;
}

std::int32_t MatchHistory::PeakNodes() const {
    std::int32_t peak = 0;
    for (const MatchSample& sample : Samples()) {
        peak = std::max<std::int32_t>(peak, *std::max_element(sample.Nodes.begin(), sample.Nodes.end()));
    }
    return peak;
}

} // namespace tarvelle
