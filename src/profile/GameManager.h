// The long-lived holder of the player's profile and preferences: the save file, the game speed,
// the mute setting and mixer volumes, and the rule that winning the highest level unlocks the next.
#pragma once

#include "engine/EventList.h"
#include "engine/Handle.h"
#include "levels/LevelData.h"
#include "profile/GameManagerBase.h"
#include "profile/GameSave.h"

#include <memory>

namespace tarvelle::engine {
class AudioMixer;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;
class PlayGamesScript;

class GameManager final : public GameManagerBase {
public:
    static constexpr float MutedVolume = -80.0f;
    static constexpr float QuietMasterVolume = -6.0f;
    static constexpr float EndedBackgroundVolume = -5.0f;

    [[nodiscard]] static GameManager* Instance();
    // The live manager; a scene without one is a scene put together wrongly.
    [[nodiscard]] static GameManager& Require();

    // ----- set when the scene is built
    PlayGamesScript* _playGames = nullptr;
    LevelController* _levelController = nullptr;
    std::shared_ptr<engine::AudioMixer> audioMixer;

    LevelData ActualLevel;
    GameSave Profile;

    [[nodiscard]] float GameSpeed() const { return _gameSpeed; }
    [[nodiscard]] std::int32_t UnlockedMaxLevel() const override { return Profile.UnlockedMaxLevel; }
    // Kept within 1...GameSave::MaxUnlockedLevel.
    void SetUnlockedMaxLevel(std::int32_t level) override {
        Profile.UnlockedMaxLevel = GameSave::ClampUnlockedLevel(level);
    }
    void SetGameSpeed(float value) override;
    void MuteSounds() override;
    void UnmuteSounds() override;
    void SetMasterVolume();
    void OnGameStateChange();
    void UnlockNextLevel();
    void SkipLevel();
    void SaveGame();
    void IncrementAchievementToSync();
    void OnGPGSAuthenticate();
    void OnLoadSaveFromCloud(std::int32_t cloudMaxLevelUnlocked);
    // The game scene was loaded again and this kept manager goes on with its match controller. The
    // clock a lost match slowed down does not carry over: the new scene runs at the player's speed.
    void FollowReloadedScene(LevelController& controller);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void LoadPrefs();
    void SavePrefs();
    void LoadGame();
    // Guarded: a failure is logged and the game goes on.
    void DeleteOldLevelFiles();
    [[nodiscard]] bool HasSaveFolder() const;
    // A game scene loaded again brings its own match controller; the surviving manager follows it.
    void EnsureSubscribed();
    [[nodiscard]] LevelController* Controller() const;
    void SetMixer(const char* parameter, float decibels);

    float _gameSpeed = 1.5f;
    engine::EventConnection _gameStateConnection;
    engine::Handle<LevelController> _subscribedTo;
};

} // namespace tarvelle
