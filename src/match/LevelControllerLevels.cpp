// The match controller's loading of the selected level, its restart in place and its changes to
// another level.

#include "ai/AIDifficultyManager.h"
#include "ai/RandomTargetAi.h"
#include "analytics/Analytics.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelFileError.h"
#include "levels/LevelPersister.h"
#include "levels/LevelPreparation.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "presentation/EdgeController.h"
#include "profile/GameManager.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvelle {

namespace {

// A stored generated level that cannot be read or breaks the level rules must not leave the
// player stuck on that level: it is reported and made again.
std::optional<LevelData> LoadStoredGeneratedLevel(const LevelStorage& storage, std::int32_t levelNumber) {
    // Only the two file-related errors are turned into a message; any other exception passes
    // through to the caller.
    std::string problem;
    try {
        return LevelPersister::LoadLevel(storage, levelNumber);
    } catch (const LevelFileError& e) {
        problem = e.what();
    } catch (const engine::FileError& e) {
        problem = e.what();
    }
    engine::Log::Error("The stored level " + std::to_string(levelNumber) + " cannot be played (" + problem +
                       "); it is generated anew.");
    // The empty result sends LoadLevelData on to its generating branches, as if no file had been
    // found.
    return std::nullopt;
}

} // namespace

// Sources are tried in order: a level just handed over, a stored or shipped one, then a newly
// generated one. With a preparation object the generating happens away from the frame and an empty
// board stands in; without one it happens here, before the method returns.
void LevelController::LoadLevelData() {
    GameManager& manager = GameManager::Require();
    const std::int32_t n = manager.SelectedLevel();
    engine::Engine& engine = GetEngine();
    const LevelStorage storage{engine.DataFolder(), &engine.GetResources(), &engine.GetSettings(),
                               &engine.Writer()};
    std::optional<LevelData> loaded;
    // The number is compared because the player may have moved to another level since this one was
    // handed over.
    if (_handedOverLevel && _handedOverLevel->Id == n) {
        loaded = std::move(*_handedOverLevel);
    } else if (LevelPersister::CanLoadFromFile(storage, n)) {
        // Only numbers above LevelCount use the forgiving loader. An error in level 50 or lower
        // reaches the caller, as those levels are not replaced by generated ones.
        loaded = n > Constants::LevelCount ? LoadStoredGeneratedLevel(storage, n)
                                           : LevelPersister::LoadLevel(storage, n);
    }
    // A moved-from optional still holds a value, so it is emptied explicitly. This also drops a
    // level handed over for another number.
    _handedOverLevel.reset();
    _preparingLevel.reset();
    if (!loaded && _levelPreparation != nullptr) {
        // The board stays empty until the level is ready; TakePreparedLevels opens it then.
        RequestLevel(n, /*urgent=*/true);
        _preparingLevel = n;
        loaded = LevelData{};
        // The placeholder carries the awaited number, so GetActualLevelId already reports the
        // selected level.
        loaded->Id = n;
    } else if (!loaded) {
        loaded = _levelBuilder->GetRandomLevelData(n);
        StoreGeneratedLevel(storage, *loaded);
    }
    _levelData = std::move(*loaded);
    _hasLevelData = true;
    manager.ActualLevel = _levelData;
    // The level after this one is made while this one is played.
    const std::int32_t following = n + 1;
    // Level 50 asks for 51 in advance, while level 10 asks for nothing because 11 is not above
    // LevelCount. While the current level is itself awaited, this is left until ChangeLevel loads
    // it and comes through here again.
    if (_levelPreparation != nullptr && !_preparingLevel && following > Constants::LevelCount &&
        !LevelPersister::CanLoadFromFile(storage, following)) {
        RequestLevel(following, /*urgent=*/false);
    }
}

void LevelController::RequestLevel(std::int32_t levelNumber, bool urgent) {
    engine::Engine& engine = GetEngine();
    const engine::Settings& settings = engine.GetSettings();
    // A setting that was never stored counts as off. Both switches are read when the request is
    // made, so a later change does not alter a request already sent.
    const auto on = [&settings](std::string_view key) {
        return settings.HasKey(key) && settings.GetInt(key) == 1;
    };
    LevelRequest request;
    request.Level = levelNumber;
    request.ScreenWidth = engine.GetScreen().width;
    request.ScreenHeight = engine.GetScreen().height;
    request.BonusNodes = on(Constants::BonusNodeActivationPreffered);
    request.DualStart = on(Constants::GameModePreffered);
    _levelPreparation->Request(request, urgent);
}

// The one place where levels made away from the frame come back to the match.
void LevelController::TakePreparedLevels() {
    std::vector<LevelData> finished = _levelPreparation->TakeFinished();
    if (finished.empty()) {
        return;
    }
    engine::Engine& engine = GetEngine();
    const LevelStorage storage{engine.DataFolder(), &engine.GetResources(), &engine.GetSettings(),
                               &engine.Writer()};
    // The finished levels are held in a local list, so ChangeLevel can make new requests during
    // the loop without disturbing it.
    for (LevelData& level : finished) {
        StoreGeneratedLevel(storage, level);
        // An empty _preparingLevel equals no number, so a level made in advance is stored and the
        // running match goes on. The awaited one is stored before it is moved away, and
        // ChangeLevel then picks it up through LoadLevelData.
        if (_preparingLevel == level.Id) {
            _handedOverLevel = std::move(level);
            ChangeLevel();
        }
    }
}

// Resets the existing graph from _levelData instead of building it again, so the nodes, edges and
// owner-change connections stay in place.
void LevelController::RestartLevel() {
    Analytics::SendEventLevelRestart(_levelData.Id, static_cast<std::int32_t>(_levelData.Nodes.size()));
    if (_aiManager != nullptr) {
        _aiManager->OnRestart();
    }
    // Units go back to the pool before the nodes are reset, so none from the old match is left on
    // the way to a node.
    _unitsPool->ResetPool();
    std::unordered_map<std::int32_t, NodeController*> byId;
    for (NodeController* node : _graph.Nodes) {
        byId.emplace(node->Id(), node);
    }
    for (const NodeData& record : _levelData.Nodes) {
        if (record.Disabled) {
            continue;
        }
        const auto found = byId.find(record.Id);
        if (found == byId.end()) {
            continue;
        }
        // Player numbers in the level data start at 1; 0 or less resets the node to having no
        // owner.
        found->second->Reset(record.Player >= 1 ? PlayerByNumber(record.Player) : nullptr);
    }
    for (EdgeController* edge : _graph.Edges) {
        edge->Reset();
    }
    engine::Settings& settings = GetEngine().GetSettings();
    // The node resets have just put back the recorded owners, so the dual start has to be applied
    // on top again, as InitLevel does.
    if (settings.HasKey(Constants::GameModePreffered) && settings.GetInt(Constants::GameModePreffered) == 1) {
        SetDualMode();
    }
    for (PlayerController* player : _players) {
        if (auto* ai = player->Object().GetComponent<RandomTargetAi>()) {
            ai->Reset();
        }
    }
    SetPlayersColor();
    OnSelectPlayer(true);
    // The tutorial is made anew only if its object still exists; one that is already gone does not
    // return on a restart.
    if (engine::SceneObject* tutorial = _tutorialGo.Get()) {
        GetEngine().Destroy(*tutorial);
        _tutorialGo.Reset();
        InitTutorial();
    }
    // Comes last so that listeners see the reset board. It also restores the chosen game speed if
    // the restart follows a loss.
    SetGameState(GameState::Init);
}

void LevelController::ClearLevel() {
    if (engine::SceneObject* tutorial = _tutorialGo.Get()) {
        GetEngine().Destroy(*tutorial);
    }
    _tutorialGo.Reset();
    // The connections are dropped before the graph they belong to is cleared, so taking the old
    // level down does not count as captures.
    _nodeConnections.clear();
    _graph.ClearLevel();
}

// The old level must be gone before InitLevel fills the graph and the connections again. Both
// events follow the loading, so their listeners read the new level's data.
void LevelController::ChangeLevel() {
    ClearLevel();
    InitLevel();
    SetGameState(GameState::Init);
    OnSelectPlayer(true);
    OnLevelChange.Invoke();
    // The computer players re-initialise on the level change event too.
    HoldBackTutorialOpponent();
}

void LevelController::PlayLevel(std::int32_t levelId) {
    GetEngine().GetSettings().SetInt(Constants::LevelUnlockedPref, levelId);
    ChangeLevel();
}

// No upper limit is checked here, because past the last shipped level LoadLevelData finds or
// generates the next one.
void LevelController::PlayNextLevel() {
    GameManager& manager = GameManager::Require();
    manager.SetSelectedLevel(manager.SelectedLevel() + 1);
    ChangeLevel();
}

void LevelController::PlayPreviousLevel() {
    GameManager& manager = GameManager::Require();
    // On level 1 the call does nothing at all; the level is not even reloaded.
    if (manager.SelectedLevel() <= 1) {
        return;
    }
    manager.SetSelectedLevel(manager.SelectedLevel() - 1);
    ChangeLevel();
}

void LevelController::PlayFirstLevel() {
    GameManager::Require().SetSelectedLevel(1);
    ChangeLevel();
}

void LevelController::PlayLastLevel() {
    GameManager& manager = GameManager::Require();
    manager.SetSelectedLevel(manager.Profile.UnlockedMaxLevel);
    ChangeLevel();
}

} // namespace tarvelle
