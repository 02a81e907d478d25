// The progress record kept in the game service's saved game.
#pragma once

#include <cstdint>

namespace tarvelle {

struct GameSaveCloud {
    std::int32_t ProgressHexagon = 0;
    // Kept only so the stored record has its full shape; nothing reads or sets it.
    std::int32_t ProgressClassic = 0;

    bool operator==(const GameSaveCloud&) const = default;
};

} // namespace tarvelle
