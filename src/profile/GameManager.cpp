/*
 * Loads preferences and profile at start-up, then keeps the clock speed, mixer volumes and saved
 * progress in step with the match. One instance claims the single-instance slot in Awake and
 * survives scene loads; a later one destroys itself, and the lifecycle methods compare themselves
 * with the slot so that such a copy does nothing. Update looks up the current match controller and
 * connects to its state event, which drives the volumes and the holding of settings writes.
 * Progress that is earned or received changes Profile in memory first and then goes through
 * SaveGame.
 */
#include "profile/GameManager.h"

#include "analytics/Analytics.h"
#include "engine/AudioMixer.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "levels/LevelPersister.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/SingleInstance.h"
#include "profile/GameSaveFile.h"
#include "services/GpgsAuthenticator.h"
#include "services/PlayGamesScript.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvelle {

namespace {

// How far the local clock runs ahead of UTC at the given moment.
std::chrono::seconds LocalUtcOffset(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    // The offset belongs to the given moment, not to the zone as such: where clocks change, a zone
    // one hour ahead gives 3600 in winter and 7200 in summer.
    return std::chrono::seconds(local.tm_gmtoff);
}

} // namespace

GameManager* GameManager::Instance() {
    return SingleInstance<GameManager>::Get();
}

GameManager& GameManager::Require() {
    GameManager* manager = Instance();
    if (manager == nullptr) {
        throw std::logic_error(
            "No game manager is live; the game scene must create one before the match controller.");
    }
    return *manager;
}

void GameManager::Awake() {
    // The check comes before any loading, so a copy that arrives with a reloaded scene leaves
    // without resetting the clock or reading the profile again. LoadGame has to run before the
    // clean-up below, which is given the unlocked level.
    if (GameManager* live = Instance(); live != nullptr && live != this) {
        GetEngine().Destroy(Object());
        return;
    }
    SingleInstance<GameManager>::Set(*this);
    LoadPrefs();
    GetEngine().DontDestroyOnLoad(Object());
    LoadGame();
    // Also here, not only at the end: a game that is always killed never reaches its end.
    DeleteOldLevelFiles();
}

void GameManager::Start() {
    if (Instance() != this) {
        return; // a second manager that removed itself
    }
    EnsureSubscribed();
    SetMasterVolume();
}

void GameManager::Update() {
    if (Instance() != this) {
        return;
    }
    EnsureSubscribed();
    // Only a running match needs every frame the display offers.
    const LevelController* controller = Controller();
    GetEngine().GetPlatform().SetMenuShown(controller == nullptr ||
                                           controller->GetGameState() != GameState::Started);
}

void GameManager::FollowReloadedScene(LevelController& controller) {
    _levelController = &controller;
    GetEngine().GetTime().timeScale = _gameSpeed;
}

void GameManager::EnsureSubscribed() {
    LevelController* live = Controller();
    // This runs on each frame of the live manager, so it connects once per controller and returns
    // early afterwards. Without the check, the handler would be connected anew on each frame.
    if (live == nullptr || _subscribedTo.Refers(live)) {
        return;
    }
    _subscribedTo = live;
    _gameStateConnection = live->OnGameStateChange.Connect([this] { OnGameStateChange(); });
}

LevelController* GameManager::Controller() const {
    // The live controller of the current scene; one destroyed with an earlier scene is never followed.
    return LevelController::Instance();
}

void GameManager::OnDestroy() {
    // A copy that removed itself never ran LoadPrefs, so its SoundMuted is still false; saving
    // from it would overwrite the player's mute setting. The slot is given up last, after the live
    // manager has saved.
    if (Instance() != this) {
        return;
    }
    SavePrefs();
    DeleteOldLevelFiles();
    SingleInstance<GameManager>::ClearIf(*this);
}

void GameManager::DeleteOldLevelFiles() {
    engine::Engine& engine = GetEngine();
    // An empty data folder means there is nowhere to keep files, so there is nothing to delete.
    if (engine.DataFolder().empty()) {
        return;
    }
    try {
        const LevelStorage storage{engine.DataFolder(), &engine.GetResources(), &engine.GetSettings(),
                                   &engine.Writer()};
        LevelPersister::DeleteOldLevelFiles(storage, Profile.UnlockedMaxLevel);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

// ----- preferences

void GameManager::LoadPrefs() {
    engine::Engine& engine = GetEngine();
    const engine::Settings& settings = engine.GetSettings();
    // This is a reference to the engine's clock, so each assignment below takes effect on the
    // clock at once. A stored speed above the maximum is lowered to it and one below the minimum
    // is raised to it.
    float& timeScale = engine.GetTime().timeScale;
    if (settings.HasKey(Constants::GameSpeedPref)) {
        timeScale = settings.GetFloat(Constants::GameSpeedPref);
        timeScale = std::min(Constants::MaxGameSpeed, timeScale);
        timeScale = std::max(Constants::MinGameSpeed, timeScale);
    } else {
        timeScale = Constants::DefaultGameSpeed;
    }
    _gameSpeed = timeScale;
    if (settings.HasKey(Constants::SoundMutedPref)) {
        SoundMuted = settings.GetInt(Constants::SoundMutedPref) > 0;
    }
}

void GameManager::SavePrefs() {
    engine::Engine& engine = GetEngine();
    engine::Settings& settings = engine.GetSettings();
    // The speed is stored while a match exists that has not ended. After the end the clock may be
    // slowed for a lost match, and that value must not replace the player's chosen speed. The mute
    // setting is written in either case.
    if (LevelController* controller = Controller();
        controller != nullptr && controller->GetGameState() != GameState::Ended) {
        settings.SetFloat(Constants::GameSpeedPref, engine.GetTime().timeScale);
        _gameSpeed = engine.GetTime().timeScale;
    }
    settings.SetInt(Constants::SoundMutedPref, SoundMuted ? 1 : 0);
}

void GameManager::SetGameSpeed(float value) {
    GetEngine().GetTime().timeScale = value;
    SavePrefs();
}

// ----- sound

void GameManager::SetMixer(const char* parameter, float decibels) {
    if (audioMixer) {
        audioMixer->SetFloat(parameter, decibels);
    }
}

void GameManager::MuteSounds() {
    SoundMuted = true;
    SetMixer("MasterVolume", MutedVolume);
    SavePrefs();
}

void GameManager::UnmuteSounds() {
    SoundMuted = false;
    SetMasterVolume();
    SavePrefs();
}

void GameManager::SetMasterVolume() {
    LevelController* controller = Controller();
    // Without a controller the volumes are those of Init: master at -6 dB and background at 0 dB.
    // A started match has both at 0 dB, and an ended one has master at -6 dB and background at -5
    // dB.
    const GameState state = controller != nullptr ? controller->GetGameState() : GameState::Init;
    SetMixer("MasterVolume", state == GameState::Started ? 0.0f : QuietMasterVolume);
    SetMixer("BackgroundVolume", state == GameState::Ended ? EndedBackgroundVolume : 0.0f);
}

void GameManager::OnGameStateChange() {
    // SetMasterVolume does not look at SoundMuted and would lift the master from -80 dB, so a
    // muted game skips it here.
    if (!SoundMuted) {
        SetMasterVolume();
    }
    // A running match never waits for the disk; changed settings are written once it stops.
    const LevelController* controller = Controller();
    GetEngine().HoldSettingsWrites(controller != nullptr && controller->GetGameState() == GameState::Started);
}

// ----- profile

bool GameManager::HasSaveFolder() const {
    return !GetEngine().DataFolder().empty();
}

void GameManager::LoadGame() {
    // Starting from a fresh GameSave means that a run without a save folder begins at level 1
    // instead of keeping old values.
    Profile = GameSave{};
    if (HasSaveFolder()) {
        Profile = GameSaveFile(GetEngine().DataFolder()).Load().Profile;
    }
    // The level is clamped before it is used as the selected level, and a changed value is logged.
    // A stored 0 is read as 1, for example, and 2,000,000 as 1,000,000.
    if (const std::int32_t clamped = GameSave::ClampUnlockedLevel(Profile.UnlockedMaxLevel);
        clamped != Profile.UnlockedMaxLevel) {
        engine::Log::Warning("The profile's unlocked level " + std::to_string(Profile.UnlockedMaxLevel) +
                             " is outside 1 to " + std::to_string(GameSave::MaxUnlockedLevel) +
                             "; it is read as " + std::to_string(clamped) + ".");
        Profile.UnlockedMaxLevel = clamped;
    }
    SetSelectedLevel(Profile.UnlockedMaxLevel);
}

void GameManager::SaveGame() {
    // The authenticator is looked up when this runs, not when the save is requested, since the
    // local write may finish later. If there is none by then, the cloud copy is skipped.
    const auto saveToCloud = [] {
        if (GpgsAuthenticator* authenticator = GpgsAuthenticator::Instance()) {
            authenticator->SaveGame();
        }
    };
    if (!HasSaveFolder()) {
        saveToCloud();
        return;
    }
    // The profile as it stands now goes to the disk after the writes handed over before it; the
    // cloud gets it once the local save went through.
    GetEngine().Writer().Run(
        [file = GameSaveFile(GetEngine().DataFolder()), profile = Profile] { file.Save(profile); },
        [saveToCloud](const std::optional<std::string>& failure) {
            if (failure) {
                // The profile in memory keeps its values and goes to disk with the next save.
                engine::Log::Error("The profile could not be saved: " + *failure);
                return;
            }
            saveToCloud();
        });
}

void GameManager::UnlockNextLevel() {
    // Replaying a lower level unlocks nothing: with level 7 unlocked, winning level 5 returns
    // here, while winning level 7 goes on to unlock 8.
    if (ActualLevel.Id < Profile.UnlockedMaxLevel) {
        return;
    }
    // The event is sent before the increment, so it carries the level just finished. It is also
    // sent for a win at the highest possible level.
    Analytics::SendLevelFinishedEvent(Profile.UnlockedMaxLevel);
    if (Profile.UnlockedMaxLevel >= GameSave::MaxUnlockedLevel) {
        return; // the last level there is: won, with nothing left to unlock
    }
    Profile.UnlockedMaxLevel += 1;
    if (_playGames != nullptr) {
        _playGames->AddTopLevelUnlocked();
        _playGames->UnlockLevelMasteredAchievement();
    }
    SaveGame();
}

void GameManager::SkipLevel() {
    if (LevelController* controller = Controller()) {
        controller->SkipLevel();
    }
}

void GameManager::IncrementAchievementToSync() {
    Profile.TarvelleMasterPintsToSync += 1;
    SaveGame();
}

void GameManager::OnGPGSAuthenticate() {
    // The same instant is used for the time and for its offset, so a clock change between two
    // readings cannot make them disagree.
    const auto now = GetEngine().GetTime().WallNow();
    Profile.LastGPGSLogin = DotNetDateTime::FromLocalTime(now, LocalUtcOffset(now));
    // The count gathered by IncrementAchievementToSync starts again from zero at each sign-in, and
    // SaveGame stores that zero together with the login time.
    Profile.TarvelleMasterPintsToSync = 0;
    SaveGame();
}

void GameManager::OnLoadSaveFromCloud(std::int32_t cloudMaxLevelUnlocked) {
    // The cloud record is outside data as much as the local file.
    cloudMaxLevelUnlocked = GameSave::ClampUnlockedLevel(cloudMaxLevelUnlocked);
    // Cloud progress can raise the local level but never lower it: with 9 here, a cloud value of
    // 12 is taken over, while 9 or 5 changes nothing and saves nothing.
    if (Profile.UnlockedMaxLevel >= cloudMaxLevelUnlocked) {
        return;
    }
    Profile.UnlockedMaxLevel = cloudMaxLevelUnlocked;
    // The selection must be updated before PlayLevel, which is passed SelectedLevel() and would
    // otherwise open the old level.
    SetSelectedLevel(cloudMaxLevelUnlocked);
    SaveGame();
    if (LevelController* controller = Controller()) {
        controller->PlayLevel(SelectedLevel());
    }
}

} // namespace tarvelle
