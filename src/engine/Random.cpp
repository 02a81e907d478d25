#include "engine/Random.h"

#include <algorithm>

namespace tarvelle::engine {

namespace {

constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
// Every seed uses the same stream; 54 is the stream of the generator's published test vectors,
// so the sequence can be checked against them.
constexpr std::uint64_t Stream = 54;
// Value() uses 24 random bits, all that a float's mantissa holds exactly.
constexpr std::uint32_t UnitSteps = (1U << 24) - 1U;

} // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    _state = 0;
    _increment = (Stream << 1U) | 1U;
    static_cast<void>(NextUInt());
    _state += seed;
    static_cast<void>(NextUInt());
}

std::uint32_t RandomGenerator::NextUInt() {
    const std::uint64_t old = _state;
    _state = old * Multiplier + _increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
    const auto rotation = static_cast<std::uint32_t>(old >> 59U);
    return (shifted >> rotation) | (shifted << ((0U - rotation) & 31U));
}

// Lemire's multiply-and-reject: the high word of x * bound is uniform once the few low words that
// would favour some results are drawn again.
std::uint32_t RandomGenerator::NextBelow(std::uint32_t bound) {
    if (bound == 0) {
        return 0;
    }
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint32_t threshold = (0U - bound) % bound;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32U);
}

std::int32_t SeededIntGenerator::Next() {
    return static_cast<std::int32_t>(_generator.NextBelow(0x7FFFFFFFU));
}

std::int32_t SeededIntGenerator::Next(std::int32_t minInclusive, std::int32_t maxExclusive) {
    if (minInclusive >= maxExclusive) {
        return minInclusive;
    }
    // The width may exceed INT32_MAX, so it is computed in 64 bits; it always fits 32 unsigned bits.
    const auto width = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(_generator.NextBelow(width)));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive >= maxExclusive) {
        return minInclusive;
    }
    const auto width = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(_generator.NextBelow(width)));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    const float value = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding of the sum can step just past an end; the range is closed, so clamp back.
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value() {
    return static_cast<float>(_generator.NextUInt() >> 8U) / static_cast<float>(UnitSteps);
}

// Rejection keeps the points uniform over the disc and uses no trigonometry, whose results may
// differ between platforms and would break seeded runs.
Vector2 Random::InsideUnitCircle() {
    while (true) {
        const Vector2 point{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
        if (point.SqrMagnitude() <= 1.0f) {
            return point;
        }
    }
}

Guid Random::NewGuid() {
    Guid guid;
    for (auto& word : guid.words) {
        word = _generator.NextUInt();
    }
    return guid;
}

SeededIntGenerator Random::MakeTickSeededGenerator() {
    return SeededIntGenerator(static_cast<std::int32_t>(_generator.NextUInt()));
}

} // namespace tarvelle::engine
