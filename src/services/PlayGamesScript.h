// Reports progress to the game service: the highest unlocked level to the top-level leaderboard and
// the mastery achievements the completed levels have reached, after each unlock and each sign-in.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvelle {

class PlayGamesScript final : public engine::Component {
public:
    struct MasteryStep {
        std::int32_t completedLevels;
        std::string_view achievementId;
    };
    // In rising order: every step the completed levels reach is reported.
    static const std::array<MasteryStep, 6> MasterySteps;

    void UnlockLevelMasteredAchievement();
    void UnlockAchievement(std::string_view id);
    void IncrementAchievement(std::string_view id, std::int32_t stepsToIncrement);
    void ShowAchievementsUI();
    void AddTopLevelUnlocked();
    void AddScoreToLeaderboard(std::string_view leaderboardId, std::int64_t score);
    void OnSignInSuccessfull();

protected:
    void Start() override;

private:
    engine::EventConnection _signInConnection;
};

} // namespace tarvelle
