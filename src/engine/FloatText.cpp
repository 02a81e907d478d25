#include "engine/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvelle::engine {

namespace {

// The significant digits of a positive finite float and the power of ten of the first one.
struct Decimal {
    char digits[12] = {};
    int count = 0;
    int exponent = 0;
};

// Reads "d.ddde±x" as printf writes it.
Decimal ParseScientific(const char* text) {
    Decimal decimal;
    for (const char* c = text; *c != '\0' && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9') {
            decimal.digits[decimal.count++] = *c;
        }
    }
    decimal.exponent = std::atoi(std::strchr(text, 'e') + 1);
    return decimal;
}

bool ReadsBackAs(const Decimal& decimal, float value) {
    char text[FloatTextCapacity];
    std::snprintf(text, sizeof text, "%c.%.*se%d", decimal.digits[0], decimal.count - 1, decimal.digits + 1,
                  decimal.exponent);
    return std::strtof(text, nullptr) == value;
}

// The next decimal up with the same number of digits.
Decimal NextUp(Decimal decimal) {
    int i = decimal.count - 1;
    while (i >= 0 && decimal.digits[i] == '9') {
        decimal.digits[i--] = '0';
    }
    if (i >= 0) {
        ++decimal.digits[i];
    } else {
        decimal.digits[0] = '1';
        ++decimal.exponent;
    }
    return decimal;
}

// The fewest digits that read back as the value; of those, the nearest to it. The correctly
// rounded digits are the nearest; where they fall just outside the value's rounding interval
// (below a power of two the interval is half as wide), the next decimal up may lie inside it.
Decimal Shortest(float value) {
    Decimal decimal;
    for (int precision = 1; precision <= 9; ++precision) {
        char text[FloatTextCapacity];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        decimal = ParseScientific(text);
        if (ReadsBackAs(decimal, value)) {
            break;
        }
        const Decimal up = NextUp(decimal);
        if (std::strtod(text, nullptr) < static_cast<double>(value) && ReadsBackAs(up, value)) {
            decimal = up;
            break;
        }
    }
    while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0') {
        --decimal.count;
    }
    return decimal;
}

int ScientificLength(const Decimal& d) {
    const int magnitude = std::abs(d.exponent);
    const int exponentDigits = magnitude >= 100 ? 3 : 2;
    return d.count + (d.count > 1 ? 1 : 0) + 2 + exponentDigits;
}

int PlainLength(const Decimal& d) {
    if (d.exponent >= d.count - 1) {
        return d.exponent + 1;
    }
    if (d.exponent >= 0) {
        return d.count + 1;
    }
    return d.count + 1 - d.exponent;
}

char* Append(char* out, const char* text, int count) {
    std::memcpy(out, text, static_cast<std::size_t>(count));
    return out + count;
}

} // namespace

char* WritePortableFloatText(char* first, float value) {
    char* out = first;
    if (std::isnan(value)) {
        return Append(out, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    }
    if (std::signbit(value)) {
        *out++ = '-';
        value = -value;
    }
    if (std::isinf(value)) {
        return Append(out, "inf", 3);
    }
    if (value == 0.0f) {
        *out++ = '0';
        return out;
    }
    const Decimal d = Shortest(value);
    if (PlainLength(d) > ScientificLength(d)) {
        out = Append(out, d.digits, 1);
        if (d.count > 1) {
            *out++ = '.';
            out = Append(out, d.digits + 1, d.count - 1);
        }
        return out + std::snprintf(out, 8, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    }
    if (d.exponent >= d.count - 1) {
        // A whole number: all of its digits, as exact as the float holds it.
        return out + std::snprintf(out, FloatTextCapacity - 1, "%.0f", static_cast<double>(value));
    }
    if (d.exponent >= 0) {
        out = Append(out, d.digits, d.exponent + 1);
        *out++ = '.';
        return Append(out, d.digits + d.exponent + 1, d.count - d.exponent - 1);
    }
    *out++ = '0';
    *out++ = '.';
    for (int zero = 0; zero < -d.exponent - 1; ++zero) {
        *out++ = '0';
    }
    return Append(out, d.digits, d.count);
}

char* WriteFloatText(char* first, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, first + FloatTextCapacity, value).ptr;
#else
    return WritePortableFloatText(first, value);
#endif
}

} // namespace tarvelle::engine
