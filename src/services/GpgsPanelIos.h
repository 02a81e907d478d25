// The game-centre variant of the game-service calls on iOS: achievement unlocks and reading the
// player's top-level leaderboard score back into the profile.
#pragma once

#include "engine/Component.h"
#include "services/ProductSettings.h"

#include <string>
#include <string_view>

namespace tarvelle {

class GpgsPanelIos final : public engine::Component {
public:
    // The game centre's identifiers of the same items as GPGSIds.
    static constexpr std::string_view achievement_tarvelle_mastery_i = ProductSettings::GameCentreMasteryI;
    static constexpr std::string_view achievement_tarvelle_mastery_ii = ProductSettings::GameCentreMasteryII;
    static constexpr std::string_view achievement_tarvelle_mastery_iii =
        ProductSettings::GameCentreMasteryIII;
    static constexpr std::string_view achievement_tarvelle_mastery_iv = ProductSettings::GameCentreMasteryIV;
    static constexpr std::string_view achievement_tarvelle_mastery_v = ProductSettings::GameCentreMasteryV;
    static constexpr std::string_view achievement_tarvelle_ultimate_champion =
        ProductSettings::GameCentreUltimateChampion;

    // The first one that started.
    [[nodiscard]] static GpgsPanelIos* Instance();

    // ----- set when the scene is built
    std::string leaderboardID{ProductSettings::GameCentreTopLevelLeaderboard};

    void UnlockAchievement(std::string_view id);
    void TryLoadProgressFromLeaterboard();
    // Sign-in, score posting, the leaderboard screen and the mastery report go through the
    // game-service components on every platform; these stay for the buttons of iOS layouts.
    void AuthenticateUser() {}
    void ShowLeaderboard() {}
    void PostScoreOnLeaderBoard(int /*myScore*/) {}
    void UnlockLevelMasteredAchievement() {}

protected:
    void Start() override;
    void OnDestroy() override;
};

} // namespace tarvelle
