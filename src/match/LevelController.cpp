/*
 * Turns node captures, menu commands and the phone leaving the game into changes of the match
 * state. InitLevel loads the data, builds the graph and connects to the nodes' owner changes, so a
 * later capture runs through the conquer animation, the end check and the forwarded event. After
 * Awake has set the first state, changes made here go through SetGameState, which handles progress
 * and the time scale before it tells the listeners. Update collects levels finished in the
 * background and slows time after a loss. Units and effects come from pools, and the first entry
 * of _players is the human.
 */
#include "match/LevelController.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "levels/LevelBuilder.h"
#include "match/Constants.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "match/SingleInstance.h"
#include "match/UnitController.h"
#include "presentation/CameraController.h"
#include "presentation/NodeConquerAnimDestruct.h"
#include "profile/GameManager.h"

namespace tarvelle {

LevelController* LevelController::Instance() {
    return SingleInstance<LevelController>::Get();
}

// ----- creation

void LevelController::Awake() {
    // Only one controller may be live. A second one asks for its own destruction and leaves before
    // it registers or loads a level, so the first keeps its match.
    if (LevelController* live = Instance(); live != nullptr && live != this) {
        GetEngine().Destroy(Object());
        return;
    }
    SingleInstance<LevelController>::Set(*this);
    GetEngine().GetPlatform().SetTargetFrameRate(60);
    GetEngine().GetPlatform().SetScreenSleep(false);
    // Set directly rather than through SetGameState, so no state event goes out before a level
    // exists.
    _gameState = GameState::Init;
    InitLevel();
}

void LevelController::Start() {
    if (Object().IsDestroyed()) {
        return; // a second controller that removed itself
    }
    OnSelectPlayer(true);
}

void LevelController::OnDestroy() {
    // Passing itself keeps a duplicate's removal from unregistering the live controller.
    SingleInstance<LevelController>::ClearIf(*this);
}

// The order matters: the camera and the builder both read _levelData, and the connections need the
// nodes that CreateLevel returns. It runs from Awake and again on each level change, when
// ClearLevel must have emptied the old graph first.
void LevelController::InitLevel() {
    LoadLevelData();
    if (_cameraController != nullptr) {
        _cameraController->Init(this, _levelData);
    }
    _graph = _levelBuilder->CreateLevel(_levelData);
    _nodeConnections.clear();
    for (NodeController* node : _graph.Nodes) {
        _nodeConnections.push_back(
            node->OnOwnerChange.Connect([this](NodeController& n) { OnNodeOwnerChange(n); }));
    }
    SetPlayersColor();
    InitTutorial();
    OnPlayerColorChange.Invoke(_players.at(0)->Color);
    engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(Constants::GameModePreffered) && settings.GetInt(Constants::GameModePreffered) == 1) {
        SetDualMode();
    }
    UpdateBonusNodeFeatureActivation();
}

std::int32_t LevelController::GetActualLevelId() const {
    // Zero means that nothing has been loaded yet; playable levels count from 1.
    return _hasLevelData ? _levelData.Id : 0;
}

// ----- the match state

void LevelController::SetGameState(GameState newState) {
    _gameState = newState;
    if (_gameState == GameState::Ended && _endReason == EndReason::Win) {
        GameManager::Require().UnlockNextLevel();
    }
    ChangeGameSpeed();
    OnGameStateChange.Invoke();
}

// A loss leaves the current time scale alone and lets Update lower it. Any other state, Paused
// included, gets the player's chosen speed at once, which also stops a slow-down in progress.
// Pausing therefore does not stop time by itself.
void LevelController::ChangeGameSpeed() {
    if (_gameState == GameState::Ended && _endReason == EndReason::Fail) {
        _shouldSlowDown = true;
        return;
    }
    GetEngine().GetTime().timeScale = GameManager::Require().GameSpeed();
    _shouldSlowDown = false;
}

void LevelController::Update() {
    if (Object().IsDestroyed()) {
        return;
    }
    if (_levelPreparation != nullptr) {
        TakePreparedLevels();
    }
    engine::Time& time = GetEngine().GetTime();
    // With a frame time of 0.1 a step takes off 0.65 * 0.1 = 0.065. The limit is checked before
    // the subtraction, so the last step can end slightly below _minGameSpeed.
    if (_shouldSlowDown && time.timeScale > _minGameSpeed) {
        time.timeScale -= SlowDownRate * time.DeltaTime();
    }
}

// Init, Paused and a won match count as paused. A lost match does not, so the board can keep
// moving while time slows down.
bool LevelController::IsGamPaused() const {
    if (_gameState == GameState::Started) {
        return false;
    }
    return !(_gameState == GameState::Ended && _endReason == EndReason::Fail);
}

void LevelController::PauseGame() {
    OnStateRequested.Invoke(GameState::Paused);
    SetGameState(GameState::Paused);
}

void LevelController::ContinueGame() {
    OnStateRequested.Invoke(GameState::Started);
    SetGameState(GameState::Started);
}

void LevelController::PlayLevel() {
    if (IsPreparingLevel()) {
        return; // nothing to play yet
    }
    OnStateRequested.Invoke(GameState::Started);
    SetGameState(GameState::Started);
}

bool LevelController::IsAndroid() const {
    return GetEngine().GetPlatform().Name() == "Android";
}

// A phone pauses a running match when the game leaves the screen, as the pause button does (a
// recording keeps it with the other pauses). A match being watched follows its recording alone.
void LevelController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && IsAndroid() && _gameState == GameState::Started && !_playingBack) {
        PauseGame();
    }
}

// Losing focus and being paused can both be reported for one exit. Whichever comes second finds
// the state already Paused and does nothing, so the pause is requested once.
void LevelController::OnApplicationPause(bool paused) {
    if (paused && IsAndroid() && _gameState == GameState::Started && !_playingBack) {
        PauseGame();
    }
}

void LevelController::OnNodeOwnerChange(NodeController& node) {
    ShowConquerAnim(node);
    // The end check comes before the forwarded event, so its listeners already see Ended when this
    // capture decided the match.
    TryEndGame();
    OnNodeOwneChange.Invoke(node);
}

void LevelController::ShowConquerAnim(NodeController& node) {
    if (_nodeConquerAnimPool == nullptr) {
        return;
    }
    engine::SceneObject& anim = _nodeConquerAnimPool->GetObject();
    if (auto* sprite = anim.GetComponentInChildren<engine::SpriteRenderer>(true);
        sprite != nullptr && node.Player() != nullptr) {
        sprite->color = node.Player()->Color.CoreColor;
    }
    if (auto* follower = anim.GetComponentInChildren<NodeConquerAnimDestruct>(true)) {
        follower->SetTarget(&node.Object());
    }
    anim.SetPosition(node.Object().Position());
}

// Only node ownership counts: unowned nodes are ignored and units on their way do not help. If the
// human holds 3 nodes and the other 4 have no owner, the match is won; with no human node it is
// lost, whoever holds the rest. Outside Started nothing is decided, so owner changes during setup
// cannot end a match.
void LevelController::TryEndGame() {
    if (_gameState != GameState::Started) {
        return;
    }
    PlayerController* human = _players.at(0);
    bool humanOwnsNode = false;
    bool otherOwnsNode = false;
    for (const NodeController* node : _graph.Nodes) {
        if (node->Player() == human) {
            humanOwnsNode = true;
        } else if (node->Player() != nullptr) {
            otherOwnsNode = true;
        }
    }
    std::shared_ptr<const engine::AudioClip> clip;
    EndReason reason = EndReason::Fail;
    if (!humanOwnsNode) {
        clip = _fail;
        reason = EndReason::Fail;
    } else if (!otherOwnsNode) {
        clip = _victory;
        reason = EndReason::Win;
    } else {
        return;
    }
    PlayClip(clip);
    _endReason = reason;
    SetGameState(GameState::Ended);
}

void LevelController::SkipLevel() {
    for (NodeController* node : _graph.Nodes) {
        node->SetPlayer(_players.at(0));
    }
    // TryEndGame acts only in a started match, so the win is declared directly and skipping also
    // works before the start or during a pause.
    WinGame();
}

void LevelController::WinGame() {
    PlayClip(_victory);
    _endReason = EndReason::Win;
    SetGameState(GameState::Ended);
}

void LevelController::PlayClip(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (_audioSource == nullptr) {
        return;
    }
    _audioSource->clip = clip;
    _audioSource->Play();
}

// ----- units

UnitController& LevelController::CreateUnit(NodeController& node) {
    engine::SceneObject& object = _unitsPool->GetObject();
    object.SetPosition(node.Object().Position());
    object.SetLocalRotation(node.Object().Rotation());
    object.SetActive(true);
    auto* unit = object.GetComponent<UnitController>();
    // A template without the component is a setup mistake, so it is reported at the first unit
    // rather than passed on as null.
    if (unit == nullptr) {
        throw std::logic_error(
            "The unit template has no UnitController; add one to the unit pool's template.");
    }
    return *unit;
}

// The unit's object is switched off, not destroyed, so its position and player can still be read
// for the effect. Without byEnemy it disappears with no effect.
void LevelController::DestroyUnit(UnitController& unit, bool byEnemy) {
    unit.Object().SetActive(false);
    if (byEnemy) {
        ShowUnitDestroyParticle(unit);
    }
}

void LevelController::ShowUnitDestroyParticle(UnitController& unit) {
    if (_unitDeadParticlePool == nullptr) {
        return;
    }
    engine::SceneObject& effect = _unitDeadParticlePool->GetObject();
    effect.SetPosition(unit.Object().Position());
    if (auto* particles = effect.GetComponentInChildren<engine::ParticleSystem>(true);
        particles != nullptr && unit.Player() != nullptr) {
        particles->startColor = unit.Player()->Color.ParticleMainColor;
    }
}

} // namespace tarvelle
