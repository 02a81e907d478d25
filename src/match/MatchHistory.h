// The course of a match in a fixed buffer: every player's units and nodes at regular moments of
// game time. When the buffer is full every other sample goes and the spacing doubles, so a match
// of any length fits and keeps its first moment, its latest one and its shape.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvelle {

struct MatchSample {
    static constexpr std::size_t PlayerCount = 6;

    // Game seconds since the match started.
    float Seconds = 0.0f;
    // By player ID: the units the player holds (in its nodes and on the way) and its nodes.
    std::array<std::int32_t, PlayerCount> Units{};
    std::array<std::int16_t, PlayerCount> Nodes{};
};

class MatchHistory {
public:
    // Even, so that thinning keeps the spacing regular.
    static constexpr std::size_t Capacity = 240;
    static constexpr float FirstSpacingSeconds = 1.0f;

    void Clear();
    // Whether a sample taken at this moment of the match is due.
    [[nodiscard]] bool Due(double seconds) const { return !_closed && seconds >= NextSeconds(); }
    // Adds a sample; a full buffer is thinned first. Nothing is added once the history is closed.
    void Add(const MatchSample& sample);
    // Adds the last sample, taken when the match ended, and closes the history.
    void Close(const MatchSample& sample);

    [[nodiscard]] bool Closed() const { return _closed; }
    [[nodiscard]] std::span<const MatchSample> Samples() const { return {_samples.data(), _count}; }
    // The game seconds between samples kept on the regular schedule.
    [[nodiscard]] float SpacingSeconds() const { return _spacing; }
    // The largest number of units any player held, and of nodes, over the samples kept.
    [[nodiscard]] std::int32_t PeakUnits() const;
    [[nodiscard]] std::int32_t PeakNodes() const;

private:
    [[nodiscard]] double NextSeconds() const {
        return _count == 0 ? 0.0 : static_cast<double>(_spacing) * static_cast<double>(_count);
    }
    void Thin();

    std::array<MatchSample, Capacity> _samples{};
    std::size_t _count = 0;
    float _spacing = FirstSpacingSeconds;
    bool _closed = false;
};

} // namespace tarvelle
