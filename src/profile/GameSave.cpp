/*
 * Clamps unlocked levels, so that 0 reads as 1 and 1,000,001 as 1,000,000, and fills the cloud
 * record.
 */
#include "profile/GameSave.h"

#include <algorithm>

namespace tarvelle {

std::int32_t GameSave::ClampUnlockedLevel(std::int32_t level) {
    return std::clamp(level, std::int32_t{1}, MaxUnlockedLevel);
}

GameSaveCloud GameSave::ToCloud() const {
    GameSaveCloud cloud;
    cloud.ProgressHexagon = UnlockedMaxLevel;
    cloud.ProgressClassic = 0;
    return cloud;
}

} // namespace tarvelle
