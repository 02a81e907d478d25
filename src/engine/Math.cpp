#include "engine/Math.h"

namespace tarvelle::engine {

namespace {

// Before the first key and after the last, the end value holds. In between, the first key at or
// after t closes the segment: keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25.
template <typename Key, typename Value, typename Get, typename Mix>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Get get, Mix mix) {
    if (keys.size() == 1 || t <= keys.front().time) {
        return get(keys.front());
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return mix(get(keys[i - 1]), get(keys[i]), f);
        }
    }
    return get(keys.back());
}

} // namespace

// Keys are added one by one: GCC 12 at -O3 misreads braced lists of these keys as uninitialised.
Gradient::Gradient() : Gradient(Color::White()) {}

Gradient::Gradient(Color constant) {
    _colorKeys.push_back(ColorKey{constant, 0.0f});
    _alphaKeys.push_back(AlphaKey{constant.a, 0.0f});
}

Gradient::Gradient(Color from, Color to) {
    _colorKeys.push_back(ColorKey{from, 0.0f});
    _colorKeys.push_back(ColorKey{to, 1.0f});
    _alphaKeys.push_back(AlphaKey{from.a, 0.0f});
    _alphaKeys.push_back(AlphaKey{to.a, 1.0f});
}

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys)
    : _colorKeys(std::move(colorKeys)), _alphaKeys(std::move(alphaKeys)) {
    if (_colorKeys.empty()) {
        _colorKeys.push_back({Color::White(), 0.0f});
    }
    if (_alphaKeys.empty()) {
        _alphaKeys.push_back({1.0f, 0.0f});
    }
    // Stable, so two keys at one time keep their given order and form a hard step: t exactly there
    // takes the first, a later t blends on from the second.
    std::stable_sort(_colorKeys.begin(), _colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color c = EvaluateKeys<ColorKey, Color>(
        _colorKeys, t, [](const ColorKey& k) { return k.color; },
        [](Color a, Color b, float f) { return Color::Lerp(a, b, f); });
    // Replaces the alpha blended from the colour keys, which therefore has no effect on the
    // result.
    c.a = EvaluateKeys<AlphaKey, float>(
        _alphaKeys, t, [](const AlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    return c;
}

// Compares keys, not results: a constant white gradient differs from a white to white one, though
// both evaluate alike.
bool Gradient::operator==(const Gradient& o) const {
    auto sameColor = [](const ColorKey& a, const ColorKey& b) {
        return a.color == b.color && a.time == b.time;
    };
    auto sameAlpha = [](const AlphaKey& a, const AlphaKey& b) {
        return a.alpha == b.alpha && a.time == b.time;
    };
    return std::equal(_colorKeys.begin(), _colorKeys.end(), o._colorKeys.begin(), o._colorKeys.end(),
                      sameColor) &&
           std::equal(_alphaKeys.begin(), _alphaKeys.end(), o._alphaKeys.begin(), o._alphaKeys.end(),
                      sameAlpha);
}

} // namespace tarvelle::engine

// ----- the game's own elementary functions

namespace tarvelle::engine::exact {

namespace {

// pi/2 in three parts, the first two of 33 bits: a multiple k * part is exact for |k| < 2^20,
// so an angle loses nothing to the rounding of pi when brought near zero.
constexpr double HalfPi1 = 0x1.921fb544p+0;
constexpr double HalfPi2 = 0x1.0b4611a6p-34;
constexpr double HalfPi3 = 0x1.3198a2e037073p-69;
constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
// pi and pi/2 as the nearest double and what is left of them.
constexpr double PiHigh = 0x1.921fb54442d18p+1;
constexpr double PiLow = 0x1.1a62633145c07p-53;
constexpr double HalfPiHigh = 0x1.921fb54442d18p+0;
constexpr double HalfPiLow = 0x1.1a62633145c07p-54;
// atan(k / 8) for k = 0..8, as the nearest double and what is left.
constexpr std::array<double, 9> AtanEighthsHigh{
    0.0, 0x1.fd5ba9aac2f6ep-4, 0x1.f5b75f92c80ddp-3, 0x1.6f61941e4def1p-2, 0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1, 0x1.4978fa3269ee1p-1, 0x1.700a7c5784634p-1, 0x1.921fb54442d18p-1};
constexpr std::array<double, 9> AtanEighthsLow{
    0.0, -0x1.cd37686760c17p-59, 0x1.8ab6e3cf7afbdp-57, -0x1.c63aae6f6e918p-56, 0x1.a2b7f222f65e2p-56,
    -0x1.928df287a668fp-58, 0x1.2419a87f2a458p-56, -0x1.8c34d25aadef6p-56, 0x1.1a62633145c07p-55};

// An angle near zero as the sum of a double and what its rounding left over.
struct Reduced {
    double high;
    double low;
};

// The sine and cosine of r = high + low, |r| <= pi/4, by their Taylor series (the first term left
// out is below 1e-19 of the result); the low part enters through the derivative.
double SinNearZero(Reduced r) {
    const double x = r.high;
    const double z = x * x;
    const double tail =
        -1.0 / 6.0 +
        z * (1.0 / 120.0 +
             z * (-1.0 / 5040.0 +
                  z * (1.0 / 362880.0 +
                       z * (-1.0 / 39916800.0 +
                            z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0 + z * (1.0 / 355687428096000.0)))))));
    return x + (x * z * tail + r.low * (1.0 - 0.5 * z));
}

double CosNearZero(Reduced r) {
    const double x = r.high;
    const double z = x * x;
    const double tail =
        1.0 / 24.0 +
        z * (-1.0 / 720.0 +
             z * (1.0 / 40320.0 +
                  z * (-1.0 / 3628800.0 +
                       z * (1.0 / 479001600.0 +
                            z * (-1.0 / 87178291200.0 +
                                 z * (1.0 / 20922789888000.0 + z * (-1.0 / 6402373705728000.0)))))));
    // 1 - z/2 with the rounding of the subtraction carried into the small part.
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    return w + ((((1.0 - w) - half) + z * z * tail) - x * r.low);
}

// The angle brought into [-pi/4, pi/4] and the quarter turns taken off it, modulo 4.
Reduced ReduceByQuarters(double radians, int& quarters) {
    const double k = std::floor(radians * TwoOverPi + 0.5);
    double turns = std::fmod(k, 4.0);
    if (turns < 0.0) {
        turns += 4.0;
    }
    quarters = static_cast<int>(turns);
    const double y = radians - k * HalfPi1; // exact
    const double second = k * HalfPi2;      // exact
    const double high = y - second;
    const double low = ((y - high) - second) - k * HalfPi3;
    const double sum = high + low;
    return {sum, low - (sum - high)};
}

// atan(t) for t in [0, 1]: atan(c) + atan((t - c) / (1 + t c)) about the nearest c = k/8, whose
// series needs terms up to u^15 for |u| <= 1/16.
double AtanOfUnit(double t) {
    const auto k = static_cast<std::size_t>(t * 8.0 + 0.5);
    const double c = static_cast<double>(k) * 0.125;
    const double u = (t - c) / (1.0 + t * c);
    const double z = u * u;
    const double tail =
        -1.0 / 3.0 +
        z * (1.0 / 5.0 + z * (-1.0 / 7.0 + z * (1.0 / 9.0 + z * (-1.0 / 11.0 + z * (1.0 / 13.0 + z * (-1.0 / 15.0))))));
    return AtanEighthsHigh[k] + (AtanEighthsLow[k] + (u + u * z * tail));
}

} // namespace

double Sin(double radians) {
    if (!std::isfinite(radians)) {
        return radians - radians;
    }
    int quarters = 0;
    const Reduced r = ReduceByQuarters(radians, quarters);
    switch (quarters) {
    case 0:
        return SinNearZero(r);
    case 1:
        return CosNearZero(r);
    case 2:
        return -SinNearZero(r);
    default:
        return -CosNearZero(r);
    }
}

double Cos(double radians) {
    if (!std::isfinite(radians)) {
        return radians - radians;
    }
    int quarters = 0;
    const Reduced r = ReduceByQuarters(radians, quarters);
    switch (quarters) {
    case 0:
        return CosNearZero(r);
    case 1:
        return -SinNearZero(r);
    case 2:
        return -CosNearZero(r);
    default:
        return SinNearZero(r);
    }
}

double Atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    const double ax = std::abs(x);
    const double ay = std::abs(y);
    if (ay == 0.0) {
        // Along the x axis: 0 ahead, pi behind, with the sign of y as the library gives it.
        return std::signbit(x) ? std::copysign(PiHigh, y) : y;
    }
    const bool steep = ay > ax;
    double t = steep ? ax / ay : ay / ax;
    if (std::isnan(t)) {
        t = 1.0; // both infinite: the diagonal
    }
    double angle = AtanOfUnit(t);
    if (steep) {
        angle = HalfPiHigh - (angle - HalfPiLow);
    }
    if (std::signbit(x)) {
        angle = PiHigh - (angle - PiLow);
    }
    return std::signbit(y) ? -angle : angle;
}

double Acos(double x) {
    x = std::clamp(x, -1.0, 1.0);
    // sqrt(1 - x^2) from factors that are exact where the square would lose the most.
    return Atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

double Asin(double x) {
    x = std::clamp(x, -1.0, 1.0);
    return Atan2(x, std::sqrt((1.0 - x) * (1.0 + x)));
}

double Hypot(double x, double y) {
    return std::sqrt(x * x + y * y);
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x)));
}

float Hypot(float x, float y) {
    // The squares of floats are exact in doubles.
    const double dx = x;
    const double dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace tarvelle::engine::exact
