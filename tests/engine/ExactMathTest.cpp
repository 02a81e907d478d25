// The game's own elementary functions: the same bits on every build (pinned here over many inputs,
// so a change of code, compiler or flags that moves a single bit shows), close to the true value,
// and the library's answers at the special points.
#include "engine/BitCopy.h"
#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>

namespace tarvelle::engine {
namespace {

// A fixed stream of inputs: uniform in [low, high), from a small generator of its own.
class Inputs {
public:
    Inputs(double low, double high) : _low(low), _high(high) {}
    double Next() {
        // A linear congruential step modulo 2^64. Unsigned overflow wraps by definition, so the
        // sequence is the same on every platform.
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 53 bits, as many as a double holds exactly, and scales them into [0, 1). A
        // state of 2^63 becomes 2^52, and times 2^-53 that is 0.5.
        const double unit = static_cast<double>(_state >> 11) * 0x1.0p-53;
        return _low + (_high - _low) * unit;
    }

private:
    double _low;
    double _high;
    // Each object starts from this same state, so two streams over the same range give identical
    // values until one of them is advanced.
    std::uint64_t _state = 88172645463325252ULL;
};

// FNV-1a over 64 bits: each byte is XORed in, then the hash is multiplied by the prime. The result
// depends on the order of the values, so the same results in another order give another hash.
class BitHash {
public:
    void Add(std::uint64_t bits) {
        for (int i = 0; i < 8; ++i) {
            // Shifting takes the lowest byte first whatever the machine's byte order, which
            // reading the value's memory directly would not.
            _hash ^= (bits >> (8 * i)) & 0xFFU;
            _hash *= 1099511628211ULL;
        }
    }
    // Hashes the representation, not the value, so 0.0 and -0.0 count as different although they
    // compare equal.
    void Add(double value) { Add(BitCopy<std::uint64_t>(value)); }
    // A float is hashed by its own 32 bits, widened with zeros. The four zero bytes still go
    // through the multiplication, so they are part of the pinned value.
    void Add(float value) { Add(static_cast<std::uint64_t>(BitCopy<std::uint32_t>(value))); }
    [[nodiscard]] std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ULL;
};

constexpr int Count = 200000;

struct PinnedCase {
    const char* name;
    // Draws the arguments and hashes one result. Functions of one argument leave the second stream
    // untouched.
    std::function<void(Inputs&, Inputs&, BitHash&)> add;
    double low;
    double high;
    // Depends on the range, the number of inputs, the starting state and the order of draws as
    // well as on the function. Changing one of these calls for a new value even if the function
    // stays as it was.
    std::uint64_t expected;
};

TEST(ExactMathTest, GivesPinnedBitsOverManyInputs) {
    const PinnedCase cases[] = {
        {"Sin", [](Inputs& a, Inputs&, BitHash& h) { h.Add(exact::Sin(a.Next())); }, -40.0, 40.0, 0x75534689e38127c7ULL},
        {"Cos", [](Inputs& a, Inputs&, BitHash& h) { h.Add(exact::Cos(a.Next())); }, -40.0, 40.0, 0x7c0d981532ff49b6ULL},
        {"Atan2", [](Inputs& a, Inputs& b, BitHash& h) { h.Add(exact::Atan2(a.Next(), b.Next())); }, -50.0, 50.0, 0x3c7315767bcc795fULL},
        {"Acos", [](Inputs& a, Inputs&, BitHash& h) { h.Add(exact::Acos(a.Next())); }, -1.0, 1.0, 0x2b8da3919c43ca90ULL},
        {"Asin", [](Inputs& a, Inputs&, BitHash& h) { h.Add(exact::Asin(a.Next())); }, -1.0, 1.0, 0x5569dfff5d12a779ULL},
        {"Hypot", [](Inputs& a, Inputs& b, BitHash& h) { h.Add(exact::Hypot(a.Next(), b.Next())); }, -50.0, 50.0, 0xec6c3e98c02997c2ULL},
        {"Atan2 of floats",
         [](Inputs& a, Inputs& b, BitHash& h) {
             h.Add(exact::Atan2(static_cast<float>(a.Next()), static_cast<float>(b.Next())));
         },
         -20.0, 20.0, 0x675b8d8971241cd0ULL},
        {"Hypot of floats",
         [](Inputs& a, Inputs& b, BitHash& h) {
             h.Add(exact::Hypot(static_cast<float>(a.Next()), static_cast<float>(b.Next())));
         },
         -20.0, 20.0, 0xed2a9336f8a3e95fULL},
    };
    for (const PinnedCase& c : cases) {
        // Two streams rather than one, because C++ leaves open which argument of a call is
        // evaluated first. With a single stream, compilers could swap the two values; here each
        // argument has its own source. Both begin in the same state, so without the extra step on
        // the second each pair would be (x, x). With it the pairs are (s1, s2), (s2, s3) and so
        // on.
        Inputs a(c.low, c.high);
        Inputs b(c.low, c.high);
        b.Next(); // the second argument runs one step behind the first
        BitHash hash;
        for (int i = 0; i < Count; ++i) {
            c.add(a, b, hash);
        }
        // The failure text gives the computed hash in hex, the form used in the table.
        EXPECT_EQ(hash.Value(), c.expected) << c.name << std::hex << ": 0x" << hash.Value();
    }
}

// Ulps between a double and the long double reference.
double Ulps(double got, long double truth) {
    const double rounded = static_cast<double>(truth);
    // The gap from the rounded reference to the next double of larger magnitude. For 1.0 it is
    // 2^-52; for 0 it is the smallest subnormal, so even a tiny error near zero counts as very
    // many ulps.
    const double ulp = std::nextafter(std::abs(rounded), std::numeric_limits<double>::infinity()) - std::abs(rounded);
    // Subtracts in long double, so that fractions of an ulp survive: a correctly rounded result
    // scores at most 0.5. This relies on long double being wider than double; where they are the
    // same size, the reference is no finer than the result.
    return static_cast<double>(std::abs(static_cast<long double>(got) - truth) / ulp);
}

TEST(ExactMathTest, StaysWithinItsErrorBounds) {
    struct Bound {
        const char* name;
        // Both functions take two arguments so that one loop serves all rows; those of one
        // argument ignore the second.
        std::function<double(double, double)> own;
        std::function<long double(long double, long double)> reference;
        double low;
        double high;
        double ulps;
    };
    const Bound bounds[] = {
        {"Sin", [](double x, double) { return exact::Sin(x); }, [](long double x, long double) { return std::sin(x); },
         -100.0, 100.0, 1.0},
        {"Cos", [](double x, double) { return exact::Cos(x); }, [](long double x, long double) { return std::cos(x); },
         -100.0, 100.0, 1.0},
        {"Atan2", [](double y, double x) { return exact::Atan2(y, x); },
         [](long double y, long double x) { return std::atan2(y, x); }, -100.0, 100.0, 3.0},
        {"Acos", [](double x, double) { return exact::Acos(x); }, [](long double x, long double) { return std::acos(x); },
         -1.0, 1.0, 4.0},
        {"Asin", [](double x, double) { return exact::Asin(x); }, [](long double x, long double) { return std::asin(x); },
         -1.0, 1.0, 4.0},
        {"Hypot", [](double x, double y) { return exact::Hypot(x, y); },
         [](long double x, long double y) { return std::sqrt(x * x + y * y); }, -100.0, 100.0, 1.5},
    };
    for (const Bound& bound : bounds) {
        Inputs a(bound.low, bound.high);
        Inputs b(bound.low, bound.high);
        b.Next();
        double worst = 0.0;
        for (int i = 0; i < 50000; ++i) {
            const double x = a.Next();
            const double y = b.Next();
            // Only the largest error is kept, so a function that exceeds its bound gives one
            // failure, not one for each input.
            worst = std::max(worst, Ulps(bound.own(x, y), bound.reference(x, y)));
        }
        EXPECT_LE(worst, bound.ulps) << bound.name;
    }
}

TEST(ExactMathTest, AnswersTheSpecialPointsAsTheLibraryDoes) {
    constexpr double Pi = std::numbers::pi;
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Point {
        const char* name;
        double got;
        double expected;
    };
    // Pi here is the nearest double, yet the sine of its half and its cosine still round to
    // exactly 1 and -1. The sign of a zero y picks the side for a negative x: 0 gives Pi, -0 gives
    // -Pi. Acos(1.5) is expected to answer as for 1, where std::acos gives NaN.
    const Point points[] = {
        {"Sin(0)", exact::Sin(0.0), 0.0},
        {"Cos(0)", exact::Cos(0.0), 1.0},
        {"Sin(pi/2)", exact::Sin(Pi / 2.0), 1.0},
        {"Cos(pi)", exact::Cos(Pi), -1.0},
        {"Atan2(0, 1)", exact::Atan2(0.0, 1.0), 0.0},
        {"Atan2(0, -1)", exact::Atan2(0.0, -1.0), Pi},
        {"Atan2(-0, -1)", exact::Atan2(-0.0, -1.0), -Pi},
        {"Atan2(1, 0)", exact::Atan2(1.0, 0.0), Pi / 2.0},
        {"Atan2(-1, 0)", exact::Atan2(-1.0, 0.0), -Pi / 2.0},
        {"Atan2(1, 1)", exact::Atan2(1.0, 1.0), Pi / 4.0},
        {"Atan2(-1, -1)", exact::Atan2(-1.0, -1.0), -3.0 * Pi / 4.0},
        {"Atan2(0, 0)", exact::Atan2(0.0, 0.0), 0.0},
        {"Atan2(inf, inf)", exact::Atan2(Inf, Inf), Pi / 4.0},
        {"Atan2(1, inf)", exact::Atan2(1.0, Inf), 0.0},
        {"Acos(1)", exact::Acos(1.0), 0.0},
        {"Acos(-1)", exact::Acos(-1.0), Pi},
        {"Acos(0)", exact::Acos(0.0), Pi / 2.0},
        {"Acos(1.5), clamped", exact::Acos(1.5), 0.0},
        {"Asin(1)", exact::Asin(1.0), Pi / 2.0},
        {"Asin(-1)", exact::Asin(-1.0), -Pi / 2.0},
        {"Hypot(3, 4)", exact::Hypot(3.0, 4.0), 5.0},
        {"Hypot(3f, 4f)", static_cast<double>(exact::Hypot(3.0f, 4.0f)), 5.0},
        {"Atan2(1f, 1f)", static_cast<double>(exact::Atan2(1.0f, 1.0f)), static_cast<double>(std::numbers::pi_v<float> / 4.0f)},
    };
    for (const Point& p : points) {
        // An exact comparison, with no tolerance. It can't tell 0.0 from -0.0 and never holds for
        // NaN, so those answers are checked one by one below.
        EXPECT_EQ(p.got, p.expected) << p.name;
    }
    EXPECT_TRUE(std::isnan(exact::Sin(Inf)));
    EXPECT_TRUE(std::isnan(exact::Cos(std::nan(""))));
    EXPECT_TRUE(std::isnan(exact::Atan2(std::nan(""), 1.0)));
    // The sign of a zero y has to survive: the answer is -0.0, which EXPECT_EQ against 0.0 would
    // accept with either sign.
    EXPECT_TRUE(std::signbit(exact::Atan2(-0.0, 1.0)));
}

} // namespace
} // namespace tarvelle::engine
