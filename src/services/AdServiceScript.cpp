/*
 * Keeps one component alive across scene loads and carries a level skip from the ad's start to its
 * result. Awake claims the single slot or destroys a duplicate's object, Start initialises the
 * service with the gameId that Awake chose, and ShowSkipLevelAd gives the placement a callback
 * that leads to HandleShowResult.
 */
#include "services/AdServiceScript.h"

#include "analytics/Analytics.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/SingleInstance.h"
#include "profile/GameManager.h"

namespace tarvelle {

AdServiceScript* AdServiceScript::Instance() {
    return SingleInstance<AdServiceScript>::Get();
}

void AdServiceScript::Awake() {
    if (AdServiceScript* live = Instance(); live != nullptr && live != this) {
        GetEngine().Destroy(Object());
        return;
    }
    GetEngine().DontDestroyOnLoad(Object());
    SingleInstance<AdServiceScript>::Set(*this);
    // The phone builds are Android ones; _gameIdIos is the id an iOS build would use.
    gameId = _gameIdAndroid;
}

void AdServiceScript::Start() {
    // A duplicate turned away by Awake must not initialise the service a second time.
    if (Instance() != this) {
        return;
    }
    if (_adService == nullptr) {
        engine::Log::Warning("The ad component has no ad service; no rewarded video will ever be ready.");
        return;
    }
    _adService->Initialize(gameId, testMode);
}

void AdServiceScript::OnDestroy() {
    SingleInstance<AdServiceScript>::ClearIf(*this);
}

bool AdServiceScript::IsSkipLevelAdReady() const {
    return _adService != nullptr && _adService->IsReady(RewardedVideo);
}

bool AdServiceScript::ShowSkipLevelAd() {
    if (!IsSkipLevelAdReady()) {
        return false;
    }
    // Readiness does not promise content, so what was fetched is tested once more before it is
    // shown.
    const std::shared_ptr<AdPlacementContent> content = _adService->GetPlacementContent(RewardedVideo);
    if (content == nullptr || !content->IsShowableAd()) {
        return false;
    }
    // The result can come after this component is destroyed; the handle then gives null and the
    // result is dropped.
    content->Show([self = engine::Handle<AdServiceScript>(this)](ShowResult result) {
        if (AdServiceScript* live = self.Get()) {
            live->HandleShowResult(result);
        }
    });
    return true;
}

void AdServiceScript::HandleShowResult(ShowResult result) {
    GameManager& manager = GameManager::Require();
    // Sent for every outcome and before SkipLevel runs, so the event carries the level id as it
    // stood when the result came.
    Analytics::SendSkipLevelEvent(manager.ActualLevel.Id, ShowResultName(result));
    switch (result) {
    case ShowResult::Failed:
        engine::Log::Error("The ad failed to be shown.");
        break;
    case ShowResult::Skipped:
        engine::Log::Info("The ad was skipped before reaching the end.");
        break;
    case ShowResult::Finished:
        engine::Log::Info("The ad was successfully shown.");
        manager.SkipLevel();
        break;
    }
}

} // namespace tarvelle
