// Reports unlocked levels to the game service's leaderboard and mastery achievements.
// This build has no game service yet, so nothing is reported.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class PlayGamesScript final : public engine::Component {
public:
    void AddTopLevelUnlocked() {}
    void UnlockLevelMasteredAchievement() {}
};

} // namespace tarvelle
