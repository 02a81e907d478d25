// A named look for lines and particles: an optional texture and a tint the platform renderer applies.
#pragma once

#include "engine/Math.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace tarvelle::engine {

struct Material {
    std::string name;
    std::shared_ptr<const Texture> texture;
    Color color = Color::White();
};

} // namespace tarvelle::engine
