// The background skies: a vertical blend, a few soft lights, a vignette and a little dither
// against banding. A sky is painted only when it is drawn; the colour under a single point (what a
// node's underlay takes) is worked out for that pixel alone.
#pragma once

#include "engine/Math.h"
#include "engine/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvelle {

struct SkyLight {
    engine::Vector2 at; // 0 to 1 over the picture
    float radius;
    engine::Color32 color;
    float strength;
};

[[nodiscard]] std::shared_ptr<engine::Texture> MakeSky(int size, engine::Color32 bottom, engine::Color32 top,
                                                       std::vector<SkyLight> lights);

// The dither's generator after `steps` steps from its seed, without taking them one by one.
[[nodiscard]] std::uint32_t SkyNoiseAfter(std::uint64_t steps);

} // namespace tarvelle
