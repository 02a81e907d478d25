/*
 * Checks that WritePortableFloatText gives the same characters as std::to_chars, over chosen edge
 * values and random bit patterns. One helper formats a float each way, and two more convert
 * between a float and its bits, to build inputs and to print failing values exactly. Further tests
 * read the text back with strtof and check the names of infinities and NaN. The random engines
 * have fixed seeds, so a failure can be repeated.
 */
#include "engine/FloatText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarvelle::engine {
namespace {

std::string Portable(float value) {
    char text[FloatTextCapacity];
    // The string is built from the buffer and the returned end, so the buffer needs no terminating
    // zero.
    return {text, WritePortableFloatText(text, value)};
}

std::string Standard(float value) {
    char text[FloatTextCapacity];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    // memcpy copies the bits without breaking the aliasing rules. It also keeps the sign of -0.0f,
    // which a numeric conversion would lose.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FromBits(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The values level files hold and the edges of the float format: quarters and hundredths of world
// units, powers of two and ten (where a float's rounding interval is lopsided), whole numbers past
// 2^24, the smallest and largest normal and subnormal floats.
std::vector<float> EdgeValues() {
    std::vector<float> values{0.0f,         -0.0f,        1.0f,        -1.0f,        0.1f,     0.2f,
                              0.3f,         1.0f / 3.0f,  FLT_MIN,     FLT_MAX,      -FLT_MAX, FLT_EPSILON,
                              FLT_TRUE_MIN, 16777216.0f,  16777217.0f, 123456789.0f, 1e10f,    1e-10f,
                              3.4e38f,      9.999999e-5f, 1e-4f,       1e16f,        1e15f,    100000.0f,
                              1e7f,         12345678.0f,  0.001f,      0.0001f};
    // Quarters run from -1000 to 1000 and hundredths from -40 to 40. Repeated values, such as the
    // three zeros at k = 0, do no harm.
    for (int k = -4000; k <= 4000; ++k) {
        values.push_back(static_cast<float>(k) / 4.0f);
        values.push_back(static_cast<float>(k) / 100.0f);
        values.push_back(static_cast<float>(k) * 0.37f);
    }
    // 2^-149 is the smallest subnormal float, so its lower neighbour is zero; 2^127 is the largest
    // power of two that is still finite.
    for (int e = -149; e <= 127; ++e) {
        const float power = std::ldexp(1.0f, e);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0f));
        values.push_back(std::nextafter(power, std::numeric_limits<float>::infinity()));
    }
    for (int e = -45; e <= 38; ++e) {
        // pow need not return the float closest to the power of ten; pushing both neighbours
        // covers a result that is one step off.
        const float power = std::pow(10.0f, static_cast<float>(e));
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0f));
        values.push_back(std::nextafter(power, std::numeric_limits<float>::infinity()));
    }
    return values;
}

TEST(FloatTextTest, PortableTextIsTheStandardLibrarysOnEdgeValues) {
    for (const float value : EdgeValues()) {
        ASSERT_EQ(Portable(value), Standard(value)) << "bits " << std::hex << Bits(value);
    }
}

TEST(FloatTextTest, PortableTextIsTheStandardLibrarysOnRandomFloats) {
    std::mt19937 random(20240611);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const float value = FromBits(static_cast<std::uint32_t>(random()));
        // Patterns with all exponent bits set are infinities or NaN, one in 256. About 780 of the
        // 200000 drop out, so the count checked at the end proves that the loop tested nearly all
        // of them.
        if (!std::isfinite(value)) {
            continue;
        }
        ASSERT_EQ(Portable(value), Standard(value)) << "bits " << std::hex << Bits(value);
        ++checked;
    }
    EXPECT_GT(checked, 190000);
}

TEST(FloatTextTest, PortableTextReadsBackAsTheSameFloat) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> positions(-50.0f, 50.0f);
    for (int i = 0; i < 50000; ++i) {
        const float value = positions(random);
        EXPECT_EQ(std::strtof(Portable(value).c_str(), nullptr), value);
    }
}

TEST(FloatTextTest, NotFiniteValuesAreNamed) {
    EXPECT_EQ(Portable(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(Portable(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(Portable(std::numeric_limits<float>::quiet_NaN()), "nan");
}

} // namespace
} // namespace tarvelle::engine
