/*
 * Builds, samples and compares gradients. Each constructor fills two separate key lists, one for
 * colour and one for alpha, and leaves both with at least one key and in time order. Evaluate
 * depends on that: it samples each list through EvaluateKeys, which reads the first and last key
 * without checking for an empty list, and then joins the two results.
 */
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
