// The game-service panels of the game scene: the question whether to take over a higher progress
// found in the cloud, and the offer to sign in after the level that introduces it.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Handle.h"
#include "profile/GameSaveCloud.h"

#include <cstdint>

namespace tarvelle::engine {
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

class GpgsPanel final : public engine::Component {
public:
    // ----- set when the scene is built
    engine::SceneObject* _progressLoadQuestionPanel = nullptr;
    engine::SceneObject* _offerPopup = nullptr;
    std::int32_t _levelIdToDisplayOffer = 10;

    void SignIn();
    void SignOut();
    void OnSignIn() {}
    void ShowAchievements();
    void ShowLeaderboardsUI();
    void OnCloudSaveLoaded(const GameSaveCloud& save);
    void CloseQuestionPanel();
    void LoadProgressFromLeaderboard();
    void LoadCloudProfile();
    void DiscardCloudProfile();
    void DisableQuestionPanelToShow();
    void CloseAll();
    void Close(engine::SceneObject* go);
    void ReactOnGameStateChange();
    [[nodiscard]] bool ShouldShowProgressLoadQuestion(const GameSaveCloud& save) const;

    // The record the question is about.
    [[nodiscard]] const GameSaveCloud& Save() const { return _save; }

protected:
    void Start() override;

private:
    void AdoptCloudProgress();

    GameSaveCloud _save;
    engine::Handle<LevelController> _levelController;
    engine::EventConnection _cloudConnection;
    engine::EventConnection _stateConnection;
};

} // namespace tarvelle
