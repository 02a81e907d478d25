// The hub of the game scene: sets up the selected level, owns its graph and the unit pools,
// drives the match state and the time scale, and decides when the match is won or lost.
#pragma once

#include "engine/EventList.h"
#include "engine/Handle.h"
#include "engine/ObjectTemplate.h"
#include "levels/LevelData.h"
#include "match/LevelControllerBase.h"
#include "match/LevelGraph.h"
#include "match/MatchObservers.h"
#include "match/PlayerColor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tarvelle::engine {
class AudioClip;
class AudioSource;
} // namespace tarvelle::engine

namespace tarvelle {

class AIDifficultyManager;
class BonusNodeTutorialPanel;
class CameraController;
class ColorSelector;
class InputController;
class LevelBuilder;
class LevelPreparation;
class MatchObserver;
class NodeController;
class PlayerController;
class PointerFeed;
class SceneObjectPool;
class UnitController;

class LevelController final : public LevelControllerBase {
public:
    // Time scale taken off per second of DeltaTime after a loss: going from 1.5 to 0.5 takes about
    // 1.0 / 0.65 = 1.54 such seconds.
    static constexpr float SlowDownRate = 0.65f;
    // Update stops lowering the time scale once it is at or under this value.
    static constexpr float MinGameSpeedAfterLoss = 0.5f;

    // Awake registers the instance; before that the result can be null, so test it as Awake does.
    [[nodiscard]] static LevelController* Instance();

    // ----- set when the scene is built
    SceneObjectPool* _unitsPool = nullptr;
    SceneObjectPool* _unitDeadParticlePool = nullptr;
    std::vector<PlayerController*> _players;
    CameraController* _cameraController = nullptr;
    LevelBuilder* _levelBuilder = nullptr;
    std::vector<engine::ObjectTemplate> _tutorialTemplates;
    InputController* _inputController = nullptr;
    engine::AudioSource* _audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> _victory;
    std::shared_ptr<const engine::AudioClip> _fail;
    ColorSelector* _colorSelector = nullptr;
    SceneObjectPool* _nodeConquerAnimPool = nullptr;
    AIDifficultyManager* _aiManager = nullptr;
    BonusNodeTutorialPanel* _bonusNodeTutorialPanel = nullptr;
    // Makes generated levels away from the frame; none makes them at once when they are opened
    // (headless runs, which have no frame to keep smooth).
    LevelPreparation* _levelPreparation = nullptr;

    engine::EventList<NodeController&> OnNodeOwneChange;
    engine::EventList<const PlayerColor&> OnPlayerColorChange;
    // A start, pause or resume asked for through the interface or by the phone leaving the game
    // (not the first drag's start), with the state asked for, before it is set.
    engine::EventList<GameState> OnStateRequested;

    // ----- the match state
    void SetGameState(GameState newState);
    [[nodiscard]] bool IsGamPaused() const;
    void OnNodeOwnerChange(NodeController& node);
    void ShowConquerAnim(NodeController& node);
    void SkipLevel();
    [[nodiscard]] const std::vector<PlayerController*>& Players() const { return _players; }
    [[nodiscard]] const LevelGraph& Graph() const { return _graph; }
    [[nodiscard]] const LevelData& CurrentLevelData() const { return _levelData; }
    [[nodiscard]] bool ShouldSlowDown() const { return _shouldSlowDown; }
    // The selected level is still being made: the board is empty and the match cannot start.
    [[nodiscard]] bool IsPreparingLevel() const override { return _preparingLevel.has_value(); }

    void PauseGame() override;
    void ContinueGame() override;
    void PlayLevel() override;
    [[nodiscard]] std::int32_t GetActualLevelId() const override;

    // ----- units
    UnitController& CreateUnit(NodeController& node);
    // byEnemy only decides whether the particle effect is shown; the unit is deactivated either
    // way.
    void DestroyUnit(UnitController& unit, bool byEnemy);
    void ShowUnitDestroyParticle(UnitController& unit);

    // ----- players, colours and start modes
    void OnSelectPlayer(bool initial);
    void SetDualMode();
    void SetSingleMode();
    [[nodiscard]] bool IsLevelWithAdditionalNodes() const;
    void UpdateBonusNodeFeatureActivation();

    // ----- restart and level change
    void RestartLevel() override;
    void PlayLevel(std::int32_t levelId);
    void PlayNextLevel() override;
    void PlayPreviousLevel() override;
    void PlayFirstLevel() override;
    void PlayLastLevel() override;

    // ----- watching a match: the game's match summary, and the one observer a simulation or a
    // test sets
    void SetObserver(MatchObserver* observer) { _observers.SetPrimary(observer); }
    void AddObserver(MatchObserver& observer) { _observers.Add(observer); }
    void RemoveObserver(MatchObserver& observer) { _observers.Remove(observer); }
    // All of them at once; null while there is none.
    [[nodiscard]] MatchObserver* Observer() const { return _observers.Empty() ? nullptr : &_observers; }
    [[nodiscard]] std::uint64_t NextUnitSerial() { return ++_unitSerial; }
    [[nodiscard]] engine::SceneObject* TutorialObject() const { return _tutorialGo.Get(); }
    // The drag inputs read the pointer from here when set (a replay records or plays it back).
    void SetPointerFeed(PointerFeed* feed) { _pointerFeed = feed; }
    [[nodiscard]] PointerFeed* GetPointerFeed() const { return _pointerFeed; }
    // A recorded match is being played back: its pauses come from the recording, not the device.
    void SetPlayingBack(bool playingBack) { _playingBack = playingBack; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void InitLevel();
    void LoadLevelData();
    void RequestLevel(std::int32_t levelNumber, bool urgent);
    void TakePreparedLevels();
    void ChangeGameSpeed();
    void TryEndGame();
    void WinGame();
    void PlayClip(const std::shared_ptr<const engine::AudioClip>& clip);
    void SetPlayersColor();
    void InitTutorial();
    void HoldBackTutorialOpponent();
    void ClearLevel();
    void ChangeLevel();
    void SetAllNodesColor();
    [[nodiscard]] PlayerController* PlayerByNumber(std::int32_t levelPlayerNumber) const;
    [[nodiscard]] bool IsAndroid() const;

    LevelGraph _graph;
    LevelData _levelData;
    bool _hasLevelData = false;
    engine::Handle<engine::SceneObject> _tutorialGo;
    bool _shouldSlowDown = false;
    float _minGameSpeed = MinGameSpeedAfterLoss;
    mutable MatchObservers _observers;
    PointerFeed* _pointerFeed = nullptr;
    bool _playingBack = false;
    std::uint64_t _unitSerial = 0;
    std::vector<engine::EventConnection> _nodeConnections;
    std::optional<std::int32_t> _preparingLevel;
    // A prepared level handed over while the player waited for it, in case it could not be stored.
    std::optional<LevelData> _handedOverLevel;
};

} // namespace tarvelle
