// The six colour sets of the players, in ID order: "Yellow", "Blue", "Red", "Purple", "Green", "Teal".
#pragma once

#include "match/PlayerColor.h"

#include <array>
#include <string_view>
#include <vector>

namespace tarvelle {

inline constexpr std::array<std::string_view, 6> ColorSetNames{"Yellow", "Blue",  "Red",
                                                               "Purple", "Green", "Teal"};

[[nodiscard]] std::vector<PlayerColor> MakePlayerColors();

} // namespace tarvelle
