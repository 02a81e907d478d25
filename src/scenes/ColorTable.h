// The six colour sets of the players, in ID order: "Yellow", "Blue", "Red", "Purple", "Green", "Teal";
// a second table of the same sets in hues that stay apart under colour-vision deficiencies.
#pragma once

#include "match/PlayerColor.h"

#include <array>
#include <string_view>
#include <vector>

namespace tarvelle::engine {
class SceneObject;
}

namespace tarvelle {

class ColorSelector;
class PlayerPalette;

inline constexpr std::array<std::string_view, 6> ColorSetNames{"Yellow", "Blue",  "Red",
                                                               "Purple", "Green", "Teal"};

[[nodiscard]] std::vector<PlayerColor> MakePlayerColors();
// The same six sets, by ID, from the Okabe-Ito colours: set 0 yellow, 1 blue, 2 vermillion,
// 3 reddish purple, 4 bluish green, 5 sky blue. Orange is left out: beside yellow and vermillion it
// is the least distinct of the seven for red-blind and green-blind eyes.
[[nodiscard]] std::vector<PlayerColor> MakeColorBlindPlayerColors();

// The rim of a neutral node in each table: bluish grey normally, a plain grey with the colour-blind
// sets, where the bluish one comes too close to sky blue.
inline constexpr engine::Color32 NeutralNodeColor{172, 184, 212, 255};
inline constexpr engine::Color32 ColorBlindNeutralNodeColor{200, 200, 200, 255};

// The palette component on the given object, with both tables and the owner marks, feeding the
// colour selector's table.
PlayerPalette& BuildPlayerPalette(engine::SceneObject& object, ColorSelector& colorSelector);

} // namespace tarvelle
