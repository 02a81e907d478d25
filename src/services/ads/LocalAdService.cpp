/*
 * Plays one rewarded video at a time as a timed entry in _showing. Content handed out by
 * GetPlacementContent leads back to Play, which either queues a Failed result or fills _showing;
 * from then on Update counts down until the time is up or CloseVideo cuts the video short. Both
 * ways out pass through End, which clears the state, queues the result and restarts the loading
 * delay. Initialize has to come first, as no placement is ready before it.
 */
#include "services/ads/LocalAdService.h"

#include "engine/Engine.h"
#include "services/ads/AdVideoPanel.h"

#include <algorithm>
#include <cmath>

namespace tarvelle {

namespace {

// A loaded rewarded video; it reaches back to its service only while the service is alive.
class LocalRewardedVideo final : public AdPlacementContent {
public:
    LocalRewardedVideo(LocalAdService& service, std::string placementId)
        : _service(&service), _placementId(std::move(placementId)) {}

    [[nodiscard]] bool IsShowableAd() const override { return true; }
    void Show(FinishCallback onFinish) override {
        // A service that is gone has no frames left to answer in.
        if (LocalAdService* service = _service.Get()) {
            service->Play(_placementId, std::move(onFinish));
        }
    }

private:
    engine::Handle<LocalAdService> _service;
    std::string _placementId;
};

} // namespace

void LocalAdService::Initialize(std::string_view gameId, bool testMode) {
    _initialized = true;
    _gameId = std::string(gameId);
    _testMode = testMode;
    // With a delay of 1.0, initialising at 2.5 seconds makes the first video ready at 3.5.
    _readyAt = Now() + ReadyDelaySeconds;
}

// No placement is ready while a video plays, which keeps Play from overwriting _showing.
bool LocalAdService::IsReady(std::string_view placementId) const {
    return _initialized && !NeverReady && !_showing && Knows(placementId) && Now() >= _readyAt;
}

std::shared_ptr<AdPlacementContent> LocalAdService::GetPlacementContent(std::string_view placementId) {
    if (!_initialized || !Knows(placementId)) {
        return nullptr;
    }
    return std::make_shared<LocalRewardedVideo>(*this, std::string(placementId));
}

AdVideoPanel* LocalAdService::VideoPanel() const {
    return _showing ? _showing->panel.Get() : nullptr;
}

void LocalAdService::Play(std::string_view placementId, AdPlacementContent::FinishCallback onFinish) {
    // Readiness is tested here, not when the content was handed out, so content kept until another
    // video is playing ends as Failed.
    if (FailShows || !IsReady(placementId)) {
        PostResult(std::move(onFinish), ShowResult::Failed);
        return;
    }
    Showing showing;
    showing.onFinish = std::move(onFinish);
    showing.endsAt = Now() + VideoSeconds;
    if (_videoPanelTemplate) {
        engine::SceneObject& panelObject = GetEngine().Instantiate(_videoPanelTemplate, &Object());
        showing.panelObject = &panelObject;
        if (auto* panel = panelObject.GetComponent<AdVideoPanel>()) {
            showing.panel = panel;
            panel->OnCloseClicked = [this] { CloseVideo(); };
            panel->ShowSecondsLeft(static_cast<int>(std::ceil(VideoSeconds)));
        }
    }
    _showing = std::move(showing);
}

void LocalAdService::PostResult(AdPlacementContent::FinishCallback onFinish, ShowResult result) {
    if (onFinish) {
        _results.Post(GetEngine().GetTime().FrameCount(),
                      [onFinish = std::move(onFinish), result] { onFinish(result); });
    }
}

void LocalAdService::CloseVideo() {
    if (_showing) {
        End(ShowResult::Skipped);
    }
}

void LocalAdService::Update() {
    // Only results posted in earlier frames run here, so a video that ends further down reports in
    // the next frame at the earliest.
    _results.DeliverDue(GetEngine().GetTime().FrameCount());
    if (_showing) {
        const double left = _showing->endsAt - Now();
        if (left <= 0.0) {
            End(ShowResult::Finished);
        } else if (AdVideoPanel* panel = _showing->panel.Get()) {
            // Rounded up: 4.2 seconds left reads 5, and the last part of a second still reads 1.
            panel->ShowSecondsLeft(static_cast<int>(std::ceil(left)));
        }
    }
}

bool LocalAdService::Knows(std::string_view placementId) const {
    return std::find(Placements.begin(), Placements.end(), placementId) != Placements.end();
}

double LocalAdService::Now() const {
    return GetEngine().GetTime().RealtimeSinceStartup();
}

// Needs a video in _showing, which both callers check. The entry is emptied before the panel goes,
// so the service already counts as idle by then.
void LocalAdService::End(ShowResult result) {
    Showing ended = std::move(*_showing);
    _showing.reset();
    if (engine::SceneObject* panelObject = ended.panelObject.Get()) {
        GetEngine().Destroy(*panelObject);
    }
    PostResult(std::move(ended.onFinish), result);
    // The next video loads as the first one did.
    _readyAt = Now() + ReadyDelaySeconds;
}

} // namespace tarvelle
