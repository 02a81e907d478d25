// The player's profile: the highest unlocked level and the game-service counters, as stored in
// the local save file.
#pragma once

#include "profile/DotNetDateTime.h"
#include "profile/GameSaveCloud.h"

#include <cstdint>

namespace tarvelle {

struct GameSave {
    std::int32_t UnlockedMaxLevel = 1;
    std::int32_t TarvelleMasterPintsToSync = 0;
    // Written as local clock time.
    DotNetDateTime LastGPGSLogin;

    // The cloud copy carries only the unlocked level.
    [[nodiscard]] GameSaveCloud ToCloud() const;

    bool operator==(const GameSave&) const = default;
};

} // namespace tarvelle
