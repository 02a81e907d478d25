/*
 * Decides when two panels of the game scene appear and carries out the answers their buttons give.
 * Start connects the two triggers, so nothing is shown before it has run: a cloud save opens the
 * progress question, a change of game state the sign-in offer. A save that raises the question is
 * kept in _save, and the handlers that take over progress read it from there later. Sign-in,
 * saving and the service's own screens are passed on to the authenticator and skipped when there
 * is none.
 */
#include "services/GpgsPanel.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "profile/GameManager.h"
#include "services/GPG_CloudSaveSystem.h"
#include "services/GameService.h"
#include "services/GpgsAuthenticator.h"

namespace tarvelle {

namespace {

void Hide(engine::SceneObject* object) {
    if (object != nullptr) {
        object->SetActive(false);
    }
}

void Show(engine::SceneObject* object) {
    if (object != nullptr) {
        object->SetActive(true);
    }
}

} // namespace

void GpgsPanel::Start() {
    _cloudConnection = GPG_CloudSaveSystem::Instance().OnGameSaveCloadLoaded.Connect(
        [this](const GameSaveCloud& save) { OnCloudSaveLoaded(save); });
    LevelController* controller = LevelController::Instance();
    // Kept through a handle, so that each state change looks the controller up again and copes
    // with one that is gone.
    _levelController = controller;
    if (controller != nullptr) {
        _stateConnection = controller->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
    }
}

void GpgsPanel::ReactOnGameStateChange() {
    const LevelController* controller = _levelController.Get();
    if (controller == nullptr) {
        return;
    }
    // A missing service counts as signed out, so the offer can appear then too.
    const GameService* service = GameService::Current();
    const bool signedIn = service != nullptr && service->IsAuthenticated();
    // With the default of 10, winning level 10 while signed out shows the offer; losing it, or
    // winning level 11, does not.
    if (controller->GetActualLevelId() == _levelIdToDisplayOffer &&
        controller->GetGameState() == GameState::Ended && controller->GetEndReason() == EndReason::Win &&
        !signedIn) {
        Show(_offerPopup);
    }
}

void GpgsPanel::OnCloudSaveLoaded(const GameSaveCloud& save) {
    if (ShouldShowProgressLoadQuestion(save)) {
        // Copied because the answer comes with a later button press. A save that raises no
        // question leaves the earlier record in place.
        _save = save;
        Show(_progressLoadQuestionPanel);
    }
}

bool GpgsPanel::ShouldShowProgressLoadQuestion(const GameSaveCloud& save) const {
    const engine::Settings& settings = GetEngine().GetSettings();
    // An absent key means the question is still allowed; only a stored 1 silences it.
    if (settings.HasKey(Constants::ProgressQuestionDisabled) &&
        settings.GetInt(Constants::ProgressQuestionDisabled) == 1) {
        return false;
    }
    const GameManager* manager = GameManager::Instance();
    // Equal progress asks nothing: with level 12 unlocked here, a cloud record of 12 is passed
    // over and one of 13 raises the question.
    return manager != nullptr && manager->Profile.UnlockedMaxLevel < save.ProgressHexagon;
}

void GpgsPanel::AdoptCloudProgress() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnLoadSaveFromCloud(_save.ProgressHexagon);
    }
}

void GpgsPanel::LoadCloudProfile() {
    AdoptCloudProgress();
    Hide(_progressLoadQuestionPanel);
}

// Takes the kept cloud record as LoadCloudProfile does, but closes the sign-in offer as well.
void GpgsPanel::LoadProgressFromLeaderboard() {
    AdoptCloudProgress();
    CloseAll();
}

void GpgsPanel::DiscardCloudProfile() {
    if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
        authenticator->SaveGame();
    }
    Hide(_progressLoadQuestionPanel);
}

// Stores the 1 that ShouldShowProgressLoadQuestion tests. CloseQuestionPanel leaves the setting
// alone, so after it a later save can ask again.
void GpgsPanel::DisableQuestionPanelToShow() {
    GetEngine().GetSettings().SetInt(Constants::ProgressQuestionDisabled, 1);
    Hide(_progressLoadQuestionPanel);
}

void GpgsPanel::CloseQuestionPanel() {
    Hide(_progressLoadQuestionPanel);
}

void GpgsPanel::CloseAll() {
    Hide(_progressLoadQuestionPanel);
    Hide(_offerPopup);
}

void GpgsPanel::Close(engine::SceneObject* go) {
    Hide(go);
}

void GpgsPanel::SignIn() {
    if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
        // The answer may come after this scene's panel is gone.
        authenticator->SignIn(
            SignInInteractivity::CanPromptAlways,
            [self = engine::Handle<GpgsPanel>(this)] {
                if (GpgsPanel* panel = self.Get()) {
                    panel->OnSignIn();
                }
            },
            nullptr);
    }
}

void GpgsPanel::SignOut() {
    if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
        authenticator->SignOut();
    }
}

void GpgsPanel::ShowAchievements() {
    if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
        authenticator->ShowAchievements();
    }
}

void GpgsPanel::ShowLeaderboardsUI() {
    if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
        authenticator->ShowLeaderboardsUI();
    }
}

} // namespace tarvelle
