// The game's random sources: the engine holds one for the match (and generated levels) and one
// for what is only drawn.
#pragma once

#include "engine/Math.h"

#include <array>
#include <compare>
#include <cstdint>

namespace tarvelle::engine {

// A GUID-like 128-bit value used as a random sort key.
struct Guid {
    std::array<std::uint32_t, 4> words{};
    // Word by word; spelled out because not every standard library orders std::array with <=>.
    friend std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
        for (std::size_t i = 0; i < a.words.size(); ++i) {
            if (a.words[i] != b.words[i]) {
                return a.words[i] <=> b.words[i];
            }
        }
        return std::strong_ordering::equal;
    }
    friend bool operator==(const Guid& a, const Guid& b) { return a.words == b.words; }
};

// A small deterministic generator (PCG32); the same seed gives the same sequence on every platform.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();
    // Uniform in [0, bound) without modulo bias; 0 when bound is 0.
    std::uint32_t NextBelow(std::uint32_t bound);

    // The whole generator, for a replay to start a match from where it stood.
    struct State {
        std::uint64_t state = 0;
        std::uint64_t increment = 0;
        bool operator==(const State&) const = default;
    };
    [[nodiscard]] State GetState() const { return {_state, _increment}; }
    void SetState(State state) {
        _state = state.state;
        _increment = state.increment | 1U;
    }

private:
    std::uint64_t _state = 0;
    std::uint64_t _increment = 0;
};

// A separately seeded integer generator giving non-negative 32-bit integers.
class SeededIntGenerator {
public:
    explicit SeededIntGenerator(std::int32_t seed) : _generator(static_cast<std::uint32_t>(seed)) {}
    // A non-negative integer in [0, 2^31 - 1).
    std::int32_t Next();
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    std::int32_t Next(std::int32_t minInclusive, std::int32_t maxExclusive);

private:
    RandomGenerator _generator;
};

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : _generator(seed) {}

    void Seed(std::uint64_t seed) { _generator.Seed(seed); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1], both ends included.
    float Value();
    // Uniform point inside the unit circle (the disc, not only its rim).
    Vector2 InsideUnitCircle();
    // A fresh random sort key.
    Guid NewGuid();
    // The game seeds this generator from the millisecond tick counter; here the seed is drawn
    // from this source, so a seeded run stays one run.
    SeededIntGenerator MakeTickSeededGenerator();

    [[nodiscard]] RandomGenerator::State GetState() const { return _generator.GetState(); }
    void SetState(RandomGenerator::State state) { _generator.SetState(state); }

private:
    RandomGenerator _generator;
};

} // namespace tarvelle::engine
