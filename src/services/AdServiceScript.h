// The one long-lived link to the ad service: initialises it, tells whether the rewarded video for
// skipping a level is ready, shows it, and skips the level when the video was watched to its end.
#pragma once

#include "engine/Component.h"
#include "services/ProductSettings.h"
#include "services/ads/AdService.h"

#include <string>

namespace tarvelle {

class AdServiceScript final : public engine::Component {
public:
    [[nodiscard]] static AdServiceScript* Instance();

    std::string RewardedVideo = "rewardedVideo";

    // ----- set when the scene is built
    AdService* _adService = nullptr;
    std::string _gameIdAndroid{ProductSettings::AdGameIdAndroid};
    std::string _gameIdIos{ProductSettings::AdGameIdIos};
    bool testMode = ProductSettings::AdTestMode;

    std::string gameId;

    [[nodiscard]] bool IsSkipLevelAdReady() const;
    // False when the video cannot be started now.
    bool ShowSkipLevelAd();
    void HandleShowResult(ShowResult result);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

} // namespace tarvelle
