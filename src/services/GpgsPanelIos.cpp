/*
 * Reports achievements and reads a leaderboard score back as level progress, using whichever game
 * service is current and doing nothing without one. The score arrives in a callback, which passes
 * it to the profile by the same call that takes over cloud progress.
 */
#include "services/GpgsPanelIos.h"

#include "match/SingleInstance.h"
#include "profile/GameManager.h"
#include "services/GameService.h"

#include <limits>

namespace tarvelle {

GpgsPanelIos* GpgsPanelIos::Instance() {
    return SingleInstance<GpgsPanelIos>::Get();
}

void GpgsPanelIos::Start() {
    // A second panel that starts while one is registered leaves the first in place.
    if (Instance() == nullptr) {
        SingleInstance<GpgsPanelIos>::Set(*this);
    }
}

void GpgsPanelIos::OnDestroy() {
    SingleInstance<GpgsPanelIos>::ClearIf(*this);
}

void GpgsPanelIos::UnlockAchievement(std::string_view id) {
    if (GameService* service = GameService::Current()) {
        // Reports full progress at once; with no callback, the outcome goes unnoticed here.
        service->ReportProgress(id, 100.0, nullptr);
    }
}

void GpgsPanelIos::TryLoadProgressFromLeaterboard() {
    GameService* service = GameService::Current();
    if (service == nullptr) {
        return;
    }
    service->LoadLocalUserScore(leaderboardID, LeaderboardTimeSpan::AllTime,
                                [](bool success, std::int64_t value) {
                                    // Looked up when the answer arrives, since the manager may
                                    // have changed since the request.
                                    GameManager* manager = GameManager::Instance();
                                    if (!success || manager == nullptr) {
                                        return;
                                    }
                                    // A level number is a 32-bit value; a larger score cannot be a level the
                                    // game has.
                                    if (value > std::numeric_limits<std::int32_t>::max() ||
                                        value < std::numeric_limits<std::int32_t>::min()) {
                                        return;
                                    }
                                    // In range, the cast keeps the value: 60 stays 60, while
                                    // 2147483648 has already been turned away instead of becoming
                                    // a negative level.
                                    manager->OnLoadSaveFromCloud(static_cast<std::int32_t>(value));
                                });
}

} // namespace tarvelle
