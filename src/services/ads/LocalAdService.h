// The ad service of this build: rewarded videos played on a panel of the game's own, with the same
// timing as a network service (ready a while after initialising, results a frame or more later).
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ObjectTemplate.h"
#include "services/LaterAnswers.h"
#include "services/ads/AdService.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvelle {

class AdVideoPanel;

class LocalAdService final : public engine::Component, public AdService {
public:
    static constexpr const char* RewardedVideoPlacement = "rewardedVideo";

    // ----- set when the scene is built
    std::vector<std::string> Placements{RewardedVideoPlacement};
    // Builds the video's screen; its root carries an AdVideoPanel. Empty: videos play unseen.
    engine::ObjectTemplate _videoPanelTemplate;
    // Real seconds (videos do not follow the game speed) from initialising, and from the end of
    // each video, until the next video is loaded.
    float ReadyDelaySeconds = 1.0f;
    float VideoSeconds = 5.0f;
    // For tests and trials: no video ever loads; every video shown ends as failed.
    bool NeverReady = false;
    bool FailShows = false;

    void Initialize(std::string_view gameId, bool testMode) override;
    [[nodiscard]] bool IsInitialized() const override { return _initialized; }
    [[nodiscard]] bool IsReady(std::string_view placementId) const override;
    [[nodiscard]] std::shared_ptr<AdPlacementContent>
    GetPlacementContent(std::string_view placementId) override;

    [[nodiscard]] bool IsShowing() const { return _showing.has_value(); }
    // The screen of the video being played, if it has one.
    [[nodiscard]] AdVideoPanel* VideoPanel() const;
    [[nodiscard]] const std::string& GameId() const { return _gameId; }
    [[nodiscard]] bool TestMode() const { return _testMode; }

    // Starts a video of the placement; the callback gets its result in a later frame.
    void Play(std::string_view placementId, AdPlacementContent::FinishCallback onFinish);
    // Leaves the video being played before its end.
    void CloseVideo();

protected:
    void Update() override;

private:
    [[nodiscard]] bool Knows(std::string_view placementId) const;
    [[nodiscard]] double Now() const;
    void End(ShowResult result);
    void PostResult(AdPlacementContent::FinishCallback onFinish, ShowResult result);

    struct Showing {
        AdPlacementContent::FinishCallback onFinish;
        double endsAt = 0.0;
        engine::Handle<engine::SceneObject> panelObject;
        engine::Handle<AdVideoPanel> panel;
    };

    bool _initialized = false;
    std::string _gameId;
    bool _testMode = false;
    double _readyAt = 0.0;
    std::optional<Showing> _showing;
    LaterAnswers _results;
};

} // namespace tarvelle
