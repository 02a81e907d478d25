// How colours look to eyes with the common colour-vision deficiencies, and how far apart two colours
// look: the full-severity simulations of Machado, Oliveira and Fernandes (2009) on linear RGB, and
// the CIEDE2000 colour difference in CIE Lab (D65 white).
#pragma once

#include "engine/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tarvelle::testing {

// Normal runs through the same steps as the others with an identity matrix, so its distances can
// be compared directly with theirs.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };

struct Lab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

using Rgb = std::array<double, 3>; // linear, 0 to 1

inline double ToLinear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The matrices apply to linear light, so the channels are converted first; alpha is ignored. Each
// row adds up to 1 within rounding, which leaves greys unchanged for every kind of vision.
inline Rgb Simulate(engine::Color32 color, Vision vision) {
    using Matrix = std::array<std::array<double, 3>, 3>;
    static constexpr Matrix Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static constexpr Matrix Protan{
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static constexpr Matrix Deutan{
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static constexpr Matrix Tritan{
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    const Matrix& m = vision == Vision::Protanopia     ? Protan
                      : vision == Vision::Deuteranopia ? Deutan
                      : vision == Vision::Tritanopia   ? Tritan
                                                       : Identity;
    const Rgb in{ToLinear(color.r), ToLinear(color.g), ToLinear(color.b)};
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // The products can leave the valid range: pure red gives a blue of -0.0118 for
        // deuteranopia and a red of 1.2555 for tritanopia, which become 0 and 1.
        out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    }
    return out;
}

// Goes through CIE XYZ. The rows add up to 0.95047, 1 and 1.08883, the white point divided out
// below, so white gives L = 100 with a and b at 0 apart from rounding.
inline Lab ToLab(const Rgb& rgb) {
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    // Near zero the cube root is too steep, so a straight line replaces it. The two meet at
    // 216/24389, where both give 6/29.
    auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double fx = f(x / 0.95047);
    const double fy = f(y / 1.0);
    const double fz = f(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Swapping the two colours gives the same result, since all three differences change sign
// together. Equal colours give 0.
inline double DeltaE2000(const Lab& p, const Lab& q) {
    constexpr double Pi = std::numbers::pi;
    auto rad = [](double degrees) { return degrees * Pi / 180.0; };
    auto deg = [](double radians) { return radians * 180.0 / Pi; };
    const double c1 = std::hypot(p.a, p.b);
    const double c2 = std::hypot(q.a, q.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches the a axis for dull colours: g is 0.5 at zero chroma, about 0.146 at a mean of 25,
    // and nears 0 for vivid ones.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p.a;
    const double a2 = (1.0 + g) * q.a;
    const double c1p = std::hypot(a1, p.b);
    const double c2p = std::hypot(a2, q.b);
    // Moves atan2's negative angles into 0 to 360; grey has no hue and gets 0.
    auto hue = [&](double b, double a) {
        if (a == 0.0 && b == 0.0) {
            return 0.0;
        }
        const double h = deg(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1);
    const double h2 = hue(q.b, a2);
    const double dL = q.L - p.L;
    const double dC = c2p - c1p;
    double dh = 0.0;
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees is -340, which becomes 20.
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lMean = (p.L + q.L) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    // If one colour is grey its hue is 0, so the plain sum is already the other's hue and must not
    // be halved.
    double hMean = h1 + h2;
    if (c1p * c2p != 0.0) {
        if (std::abs(h1 - h2) <= 180.0) {
            hMean = (h1 + h2) / 2.0;
        } else if (h1 + h2 < 360.0) {
            hMean = (h1 + h2 + 360.0) / 2.0;
        } else {
            // Hues 350 and 10 average to 0 here instead of 180, on the opposite side.
            hMean = (h1 + h2 - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hMean - 30.0)) + 0.24 * std::cos(rad(2.0 * hMean)) +
                     0.32 * std::cos(rad(3.0 * hMean + 6.0)) - 0.20 * std::cos(rad(4.0 * hMean - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rc = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(lMean - 50.0, 2.0) / std::sqrt(20.0 + std::pow(lMean - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * cMeanP;
    const double sh = 1.0 + 0.015 * cMeanP * t;
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    // The last term can be negative, but rt stays within about 1.73 of zero because the angle is
    // at most 60 degrees and rc is below 2. The sum therefore cannot drop below zero under the
    // root.
    return std::sqrt(std::pow(dL / sl, 2.0) + std::pow(dC / sc, 2.0) + std::pow(dH / sh, 2.0) +
                     rt * (dC / sc) * (dH / sh));
}

// How far apart two colours look to the given eyes.
inline double Apart(engine::Color32 x, engine::Color32 y, Vision vision) {
    return DeltaE2000(ToLab(Simulate(x, vision)), ToLab(Simulate(y, vision)));
}

} // namespace tarvelle::testing
