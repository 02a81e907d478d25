// The game service's identifiers of the mastery achievements and the top-level leaderboard.
#pragma once

#include "services/ProductSettings.h"

#include <string_view>

namespace tarvelle {

// A holder of constants only: the deleted constructor keeps anyone from making an object of it.
// Each constant is a compile-time view, so using one copies no text.
struct GPGSIds {
    GPGSIds() = delete;

    static constexpr std::string_view achievement_tarvelle_mastery_i = ProductSettings::GameServiceMasteryI;
    static constexpr std::string_view achievement_tarvelle_mastery_ii = ProductSettings::GameServiceMasteryII;
    static constexpr std::string_view achievement_tarvelle_mastery_iii =
        ProductSettings::GameServiceMasteryIII;
    static constexpr std::string_view achievement_tarvelle_mastery_iv = ProductSettings::GameServiceMasteryIV;
    static constexpr std::string_view achievement_tarvelle_mastery_v = ProductSettings::GameServiceMasteryV;
    static constexpr std::string_view achievement_tarvelle_ultimate_champion =
        ProductSettings::GameServiceUltimateChampion;
    // GPG_CloudSaveSystem passes this id to LoadScores and turns the player's score on it back
    // into a progress record.
    static constexpr std::string_view leaderboard_top_level_unlocked =
        ProductSettings::GameServiceTopLevelLeaderboard;
};

} // namespace tarvelle
