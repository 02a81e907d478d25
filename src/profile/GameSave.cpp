#include "profile/GameSave.h"

namespace tarvelle {

GameSaveCloud GameSave::ToCloud() const {
    GameSaveCloud cloud;
    cloud.ProgressHexagon = UnlockedMaxLevel;
    cloud.ProgressClassic = 0;
    return cloud;
}

} // namespace tarvelle
