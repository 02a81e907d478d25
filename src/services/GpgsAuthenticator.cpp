/*
 * Signs the player in to the game service and passes on requests for its screens and for cloud
 * saves. Awake keeps one component and destroys duplicates; Start prepares the service and may
 * sign in by itself. The sign-in overloads meet in the three-argument one, whose success path
 * first asks for the leaderboard score, then runs the caller's callback, then tells listeners. The
 * achievements and leaderboard screens use that callback to open once the player is signed in.
 */
#include "services/GpgsAuthenticator.h"

#include "engine/Engine.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "match/SingleInstance.h"
#include "profile/GameManager.h"
#include "services/GPG_CloudSaveSystem.h"

#include <utility>

namespace tarvelle {

GpgsAuthenticator* GpgsAuthenticator::Instance() {
    return SingleInstance<GpgsAuthenticator>::Get();
}

void GpgsAuthenticator::Awake() {
    if (GpgsAuthenticator* live = Instance(); live != nullptr && live != this) {
        GetEngine().Destroy(Object());
        return;
    }
    SingleInstance<GpgsAuthenticator>::Set(*this);
    GetEngine().DontDestroyOnLoad(Object());
}

void GpgsAuthenticator::Start() {
    if (Instance() != this) {
        return;
    }
    GameService* service = GameService::Current();
    if (service == nullptr) {
        engine::Log::Warning("No game service in this scene: sign-in, achievements and cloud save are off.");
        return;
    }
    // The service is initialised before a sign-in is asked of it here. Without saved games
    // enabled, SavedGame returns null and the cloud save has no client to work with.
    GameServiceConfiguration configuration;
    configuration.enableSavedGames = true;
    service->InitializeInstance(configuration);
    service->SetDebugLogEnabled(true);
    service->Activate();
    const GameManager* manager = GameManager::Instance();
    // The comparison is strict, so a player whose highest unlocked level equals the threshold is
    // not signed in at start.
    if (manager != nullptr && manager->Profile.UnlockedMaxLevel > SignInAtStartAfterLevel) {
        SignIn(
            SignInInteractivity::CanPromptOnce, [this] { DoNothingAfterAuthenticate(); }, nullptr);
    }
}

void GpgsAuthenticator::OnDestroy() {
    SingleInstance<GpgsAuthenticator>::ClearIf(*this);
}

bool GpgsAuthenticator::IsSignedIn() const {
    const GameService* service = GameService::Current();
    return service != nullptr && service->IsAuthenticated();
}

void GpgsAuthenticator::SignIn(SignInInteractivity interactivity, SuccessCallback successCallback,
                               FailCallback failCallback) {
    GameService* service = GameService::Current();
    if (service == nullptr) {
        engine::Log::Warning("Sign-in asked for, but this scene has no game service.");
        return;
    }
    // The caller's callbacks run only after the handle has shown that this component still exists,
    // which is what lets the overloads pass lambdas that capture this. When it is gone, the answer
    // is dropped and neither callback runs.
    service->Authenticate(interactivity, [self = engine::Handle<GpgsAuthenticator>(this),
                                          successCallback = std::move(successCallback),
                                          failCallback = std::move(failCallback)](SignInStatus status) {
        GpgsAuthenticator* authenticator = self.Get();
        if (authenticator == nullptr) {
            return;
        }
        if (status == SignInStatus::Success) {
            authenticator->LoadGame();
            if (successCallback) {
                successCallback();
            }
            authenticator->OnSignInSuccessfull.Invoke();
        } else if (failCallback) {
            failCallback(status);
        }
    });
}

void GpgsAuthenticator::SignIn(SuccessCallback successCallback) {
    SignIn(SignInInteractivity::CanPromptAlways, std::move(successCallback), nullptr);
}

void GpgsAuthenticator::SignIn() {
    SignIn(
        SignInInteractivity::CanPromptAlways, [this] { DoNothingAfterAuthenticate(); }, nullptr);
}

void GpgsAuthenticator::SignOut() {
    if (GameService* service = GameService::Current()) {
        service->SignOut();
    }
}

void GpgsAuthenticator::ShowAchievements() {
    if (IsSignedIn()) {
        // IsSignedIn is true only when a service exists, so Current needs no null test here.
        GameService::Current()->ShowAchievementsUI();
        return;
    }
    SignIn(
        SignInInteractivity::CanPromptAlways, [this] { ShowAchievementsAfterAuthenticate(); }, nullptr);
}

void GpgsAuthenticator::ShowLeaderboardsUI() {
    if (IsSignedIn()) {
        GameService::Current()->ShowLeaderboardUI();
        return;
    }
    SignIn(
        SignInInteractivity::CanPromptAlways, [this] { ShowLeaderboardAfterAuthenticate(); }, nullptr);
}

void GpgsAuthenticator::ShowAchievementsAfterAuthenticate() {
    // Runs when the sign-in is answered, so the service is looked up again instead of being
    // assumed.
    if (GameService* service = GameService::Current()) {
        service->ShowAchievementsUI();
    }
}

void GpgsAuthenticator::ShowLeaderboardAfterAuthenticate() {
    if (GameService* service = GameService::Current()) {
        service->ShowLeaderboardUI();
    }
    GPG_CloudSaveSystem::Instance().TryLoadProgressFromLeaderboard();
}

void GpgsAuthenticator::ShowSelectUI() {
    GPG_CloudSaveSystem::Instance().showUI();
}

// Sign-in is not tested here, because SaveToCloud does so itself after taking the profile's
// record.
void GpgsAuthenticator::SaveGame() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        return;
    }
    // The cloud save keeps its status sink until the next call, so it must not outlive this component.
    GPG_CloudSaveSystem::Instance().SaveToCloud(
        [self = engine::Handle<GpgsAuthenticator>(this)](std::string_view text) {
            if (GpgsAuthenticator* authenticator = self.Get()) {
                authenticator->LogConsole(text);
            }
        },
        manager->Profile.UnlockedMaxLevel);
}

// Asks only for the leaderboard score; the saved game's bytes are read by LoadFromCloud, which is
// not called here.
void GpgsAuthenticator::LoadGame() {
    GPG_CloudSaveSystem::Instance().TryLoadProgressFromLeaderboard();
}

} // namespace tarvelle
