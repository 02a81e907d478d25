// Signs the player in to the game service (at start for players past the packaged levels, from the
// menus whenever asked), opens the service's screens and hands progress to the cloud save.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "services/GameService.h"

#include <functional>
#include <string_view>

namespace tarvelle {

class GpgsAuthenticator final : public engine::Component {
public:
    using SuccessCallback = std::function<void()>;
    using FailCallback = std::function<void(SignInStatus)>;

    // Past this many levels the game tries a sign-in by itself at start.
    static constexpr std::int32_t SignInAtStartAfterLevel = 50;

    [[nodiscard]] static GpgsAuthenticator* Instance();

    // Raised after every successful sign-in, after the success callback of that sign-in.
    engine::EventList<> OnSignInSuccessfull;

    void SignIn(SignInInteractivity interactivity, SuccessCallback successCallback,
                FailCallback failCallback);
    void SignIn(SuccessCallback successCallback);
    void SignIn();
    void SignOut();
    void ShowAchievements();
    void ShowLeaderboardsUI();
    void DoNothingAfterAuthenticate() {}
    void ShowAchievementsAfterAuthenticate();
    void ShowLeaderboardAfterAuthenticate();
    void ShowSelectUI();
    void SaveGame();
    void LoadGame();
    void LogConsole(std::string_view /*text*/) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    [[nodiscard]] bool IsSignedIn() const;
};

} // namespace tarvelle
