/*
 * Turns the profile's highest unlocked level into a leaderboard score and mastery achievements,
 * and passes single achievement calls to the current service. Start hooks the sign-in event, and
 * each successful sign-in then sends both reports again from the profile, which makes up for
 * scores dropped while signed out.
 */
#include "services/PlayGamesScript.h"

#include "profile/GameManager.h"
#include "services/GPGSIds.h"
#include "services/GameService.h"
#include "services/GpgsAuthenticator.h"

namespace tarvelle {

namespace {

// True also guarantees that a service exists, which lets callers use GameService::Current()
// without a further null check.
bool LocalUserSignedIn() {
    const GameService* service = GameService::Current();
    return service != nullptr && service->GetLocalUser().authenticated;
}

} // namespace

// Must stay in rising order, because the loop over it stops at the first step not reached.
const std::array<PlayGamesScript::MasteryStep, 6> PlayGamesScript::MasterySteps{{
    {100, GPGSIds::achievement_tarvelle_mastery_i},
    {200, GPGSIds::achievement_tarvelle_mastery_ii},
    {300, GPGSIds::achievement_tarvelle_mastery_iii},
    {400, GPGSIds::achievement_tarvelle_mastery_iv},
    {500, GPGSIds::achievement_tarvelle_mastery_v},
    {1000, GPGSIds::achievement_tarvelle_ultimate_champion},
}};

void PlayGamesScript::Start() {
    if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
        _signInConnection = authenticator->OnSignInSuccessfull.Connect([this] { OnSignInSuccessfull(); });
    }
}

void PlayGamesScript::UnlockLevelMasteredAchievement() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The highest unlocked level has not been completed yet.
    const std::int64_t completed = static_cast<std::int64_t>(manager->Profile.UnlockedMaxLevel) - 1;
    // With level 251 unlocked, 250 are completed: the steps at 100 and 200 are reported and the
    // loop stops at 300. Unlocking level 100 reports nothing yet, level 101 the first step. Steps
    // reached earlier are reported again on each call.
    for (const MasteryStep& step : MasterySteps) {
        if (completed < step.completedLevels) {
            break;
        }
        UnlockAchievement(step.achievementId);
    }
}

void PlayGamesScript::UnlockAchievement(std::string_view id) {
    // Passed on even while signed out; the service decides what to do with it.
    if (GameService* service = GameService::Current()) {
        service->ReportProgress(id, 100.0, nullptr);
    }
}

void PlayGamesScript::IncrementAchievement(std::string_view id, std::int32_t stepsToIncrement) {
    // While signed out nothing is sent; the manager only notes that an increment is due, and
    // receives neither the id nor the number of steps.
    if (!LocalUserSignedIn()) {
        if (GameManager* manager = GameManager::Instance()) {
            manager->IncrementAchievementToSync();
        }
        return;
    }
    GameService::Current()->IncrementAchievement(id, stepsToIncrement, nullptr);
}

void PlayGamesScript::ShowAchievementsUI() {
    if (GameService* service = GameService::Current()) {
        service->ShowAchievementsUI();
    }
}

void PlayGamesScript::AddTopLevelUnlocked() {
    if (const GameManager* manager = GameManager::Instance()) {
        AddScoreToLeaderboard(GPGSIds::leaderboard_top_level_unlocked, manager->Profile.UnlockedMaxLevel);
    }
}

void PlayGamesScript::AddScoreToLeaderboard(std::string_view leaderboardId, std::int64_t score) {
    if (!LocalUserSignedIn()) {
        // The score is not queued; OnSignInSuccessfull later sends the top level as it stands
        // then.
        return;
    }
    GameService::Current()->ReportScore(score, leaderboardId, nullptr);
}

void PlayGamesScript::OnSignInSuccessfull() {
    AddTopLevelUnlocked();
    UnlockLevelMasteredAchievement();
}

} // namespace tarvelle
