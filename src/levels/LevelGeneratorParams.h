// What the level generator is asked to make: player count, layout, difficulty and size.
#pragma once

#include "engine/Component.h"
#include "match/Enums.h"

#include <cstdint>

namespace tarvelle {

enum class LevelLayout : std::int32_t {
    Grid = 0,
    Free = 1,
};

enum class LevelSize : std::int32_t {
    Small = 0,
    Medium = 1,
    Big = 2,
};

// A component so that the editor tool can set the fields on a scene object; the level builder
// overwrites them before every generation attempt.
class LevelGeneratorParams : public engine::Component {
public:
    // Counts the human player too.
    std::int32_t PlayerCount = 0;
    // Qualified type names: the members carry the names of their types.
    tarvelle::LevelLayout LevelLayout = tarvelle::LevelLayout::Grid;
    tarvelle::AIDifficulty AIDifficulty = tarvelle::AIDifficulty::Primitive;
    tarvelle::LevelSize LevelSize = tarvelle::LevelSize::Small;
};

} // namespace tarvelle
