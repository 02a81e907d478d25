#include "scenes/SkyPicture.h"

#include <array>

namespace tarvelle {

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;

constexpr std::uint32_t NoiseSeed = 2463534242u;

std::uint32_t NoiseStep(std::uint32_t v) {
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    return v;
}

// A map of 32-bit words that is linear over their bits (as each shift-and-xor step is), given by
// the images of the 32 one-bit words.
struct BitMatrix {
    std::array<std::uint32_t, 32> columns{};

    [[nodiscard]] std::uint32_t Apply(std::uint32_t v) const {
        std::uint32_t result = 0;
        for (std::size_t bit = 0; v != 0; ++bit, v >>= 1U) {
            if ((v & 1U) != 0) {
                result ^= columns[bit];
            }
        }
        return result;
    }
};

// The step taken 2^k times, for every k: any count of steps is a product of a few of them.
const std::array<BitMatrix, 64>& StepPowers() {
    static const std::array<BitMatrix, 64> powers = [] {
        std::array<BitMatrix, 64> p{};
        for (std::size_t bit = 0; bit < 32; ++bit) {
            p[0].columns[bit] = NoiseStep(1U << bit);
        }
        for (std::size_t k = 1; k < p.size(); ++k) {
            for (std::size_t bit = 0; bit < 32; ++bit) {
                p[k].columns[bit] = p[k - 1].Apply(p[k - 1].columns[bit]);
            }
        }
        return p;
    }();
    return powers;
}

struct SkyLook {
    int size;
    Color32 bottom;
    Color32 top;
    std::vector<SkyLight> lights;
};

// `noise` is the dither generator's value for this pixel: the pixels take its steps in order, from
// the bottom row, left to right.
Color32 SkyPixel(const SkyLook& look, int x, int y, std::uint32_t noise) {
    const auto size = static_cast<float>(look.size);
    const float u = (static_cast<float>(x) + 0.5f) / size;
    const float v = (static_cast<float>(y) + 0.5f) / size;
    Color c = Color::Lerp(Color(look.bottom), Color(look.top), v);
    for (const SkyLight& light : look.lights) {
        const float d = Vector2::Distance({u, v}, light.at) / light.radius;
        if (d < 1.0f) {
            const float k = light.strength * (1.0f - d) * (1.0f - d);
            const Color l(light.color);
            c = {c.r + l.r * k, c.g + l.g * k, c.b + l.b * k, 1.0f};
        }
    }
    const float du = u - 0.5f;
    const float dv = v - 0.5f;
    const float vignette = 1.0f - 0.55f * (du * du + dv * dv);
    const float dither = (static_cast<float>(noise % 1000u) / 1000.0f - 0.5f) / 255.0f;
    c = {c.r * vignette + dither, c.g * vignette + dither, c.b * vignette + dither, 1.0f};
    return c.ToColor32();
}

} // namespace

std::uint32_t SkyNoiseAfter(std::uint64_t steps) {
    const auto& powers = StepPowers();
    std::uint32_t v = NoiseSeed;
    for (std::size_t k = 0; steps != 0; ++k, steps >>= 1U) {
        if ((steps & 1U) != 0) {
            v = powers[k].Apply(v);
        }
    }
    return v;
}

std::shared_ptr<engine::Texture> MakeSky(int size, Color32 bottom, Color32 top, std::vector<SkyLight> lights) {
    const auto look = std::make_shared<const SkyLook>(SkyLook{size, bottom, top, std::move(lights)});
    auto paint = [look](engine::Texture& texture) {
        std::uint32_t noise = NoiseSeed;
        for (int y = 0; y < look->size; ++y) {
            for (int x = 0; x < look->size; ++x) {
                noise = NoiseStep(noise);
                texture.SetPixel(x, y, SkyPixel(*look, x, y, noise));
            }
        }
    };
    auto sample = [look](int x, int y) {
        const auto index = static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(look->size) +
                           static_cast<std::uint64_t>(x);
        return SkyPixel(*look, x, y, SkyNoiseAfter(index + 1));
    };
    return engine::Texture::Deferred(size, size, Color32{0, 0, 0, 0}, std::move(paint), std::move(sample));
}

} // namespace tarvelle
