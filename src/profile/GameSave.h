// The player's profile: the highest unlocked level and the game-service counters, as stored in
// the local save file.
#pragma once

#include "profile/DotNetDateTime.h"
#include "profile/GameSaveCloud.h"

#include <cstdint>

namespace tarvelle {

struct GameSave {
    // The highest level that can be unlocked. A level a minute, day and night, takes two years to
    // get here, and level numbers this size stay far from the ends of the int range that the
    // level arithmetic (next level, levels kept below the current one) works in.
    static constexpr std::int32_t MaxUnlockedLevel = 1'000'000;

    std::int32_t UnlockedMaxLevel = 1;
    std::int32_t TarvelleMasterPintsToSync = 0;
    // Written as local clock time.
    DotNetDateTime LastGPGSLogin;

    // A stored or received unlocked level brought into 1...MaxUnlockedLevel.
    [[nodiscard]] static std::int32_t ClampUnlockedLevel(std::int32_t level);

    // The cloud copy carries only the unlocked level.
    [[nodiscard]] GameSaveCloud ToCloud() const;

    bool operator==(const GameSave&) const = default;
};

} // namespace tarvelle
