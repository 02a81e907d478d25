// Small value types of the 2D world: vectors, colours and colour gradients.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tarvelle::engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact, without a tolerance, so two computed positions can differ by rounding alone.
    constexpr bool operator==(const Vector2&) const = default;

    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] Vector2 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // This vector turned counter-clockwise by the angle. Quarter turns swap the axes exactly: the
    // sine and cosine of 90 degrees in floats are not quite 1 and 0.
    [[nodiscard]] Vector2 Rotated(float degrees) const {
        if (degrees == 0.0f) {
            return *this;
        }
        if (degrees == 90.0f || degrees == -270.0f) {
            return {-y, x};
        }
        if (degrees == -90.0f || degrees == 270.0f) {
            return {y, -x};
        }
        if (degrees == 180.0f || degrees == -180.0f) {
            return {-x, -y};
        }
        const float r = degrees * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(r);
        const float s = std::sin(r);
        return {x * c - y * s, x * s + y * c};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
        const Vector2 d = target - current;
        const float m = d.Magnitude();
        if (m <= maxDelta || m == 0.0f) {
            return target;
        }
        return current + d / m * maxDelta;
    }
};

inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // A Vector2 can be passed where a Vector3 is expected; z becomes 0, and XY drops it again.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {} // NOLINT: implicit like the engine's vectors

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    [[nodiscard]] constexpr Vector2 XY() const { return {x, y}; }
    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // The zero vector stays zero, as a direction between two nodes at one spot has none.
    [[nodiscard]] Vector3 Normalized() const {
        const float m = Magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
    }
};

// An RGBA colour with 8-bit channels.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

// An RGBA colour with float channels in [0, 1], used where colours are blended.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 onto 0..1, so 51 becomes 0.2. ToColor32 rounds to the nearest step, which brings
    // the same bytes back.
    constexpr Color(Color32 c) // NOLINT: converting like the engine's colours
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr bool operator==(const Color&) const = default;

    [[nodiscard]] Color32 ToColor32() const {
        // Clamped first, since a value outside 0..1 would not fit the byte, then rounded, not cut:
        // 0.5 gives 127.5 and so 128.
        auto channel = [](float v) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return {channel(r), channel(g), channel(b), channel(a)};
    }
    // Leaves t unclamped, so a t outside 0..1 can push channels out of range. Halfway from Clear
    // to White is (0.5, 0.5, 0.5, 0.5), a half-transparent grey and not a faint white.
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// A colour that varies over a 0 to 1 parameter: colour keys and alpha keys blended linearly.
class Gradient {
public:
    struct ColorKey {
        // Its alpha is ignored by Evaluate but still counts in operator==.
        Color color;
        float time = 0.0f;
    };
    struct AlphaKey {
        float alpha = 1.0f;
        float time = 0.0f;
    };

    // Opaque white throughout, which changes nothing when multiplied into another colour.
    Gradient();
    explicit Gradient(Color constant);
    Gradient(Color from, Color to);
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);

    [[nodiscard]] Color Evaluate(float t) const;
    [[nodiscard]] const std::vector<ColorKey>& ColorKeys() const { return _colorKeys; }
    [[nodiscard]] const std::vector<AlphaKey>& AlphaKeys() const { return _alphaKeys; }
    bool operator==(const Gradient& o) const;

private:
    // Only const references to the two lists leave the class, so callers cannot disturb the time
    // order set up by the constructors.
    std::vector<ColorKey> _colorKeys;
    std::vector<AlphaKey> _alphaKeys;
};

// The game's own elementary functions. C libraries round sines, arc tangents and the like
// differently in their last bit for a few per cent of inputs, so the browser's build and the
// desktop's would part in what follows from them. These are made of IEEE additions,
// multiplications, divisions and square roots alone (compiled without fused multiply-adds) and so
// give the same bits in every build; the double ones are within a few ulps of the true value
// (sine and cosine within one), the float ones are the double ones rounded once. Whatever the match or a level file depends on
// uses these; decorations may keep the library's.
namespace exact {
// For angles up to about a million radians.
[[nodiscard]] double Sin(double radians);
[[nodiscard]] double Cos(double radians);
// In [-pi, pi]; 0 for (0, 0).
[[nodiscard]] double Atan2(double y, double x);
// In [0, pi] and [-pi/2, pi/2]; the argument is clamped to [-1, 1].
[[nodiscard]] double Acos(double x);
[[nodiscard]] double Asin(double x);
// The length of (x, y), for coordinates far from the double range's ends.
[[nodiscard]] double Hypot(double x, double y);
[[nodiscard]] float Atan2(float y, float x);
[[nodiscard]] float Hypot(float x, float y);
} // namespace exact

} // namespace tarvelle::engine
