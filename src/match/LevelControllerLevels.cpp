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
#include "match/Constants.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "match/PlayerController.h"
#include "match/SceneObjectPool.h"
#include "presentation/EdgeController.h"
#include "profile/GameManager.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace tarvelle {

namespace {

// A stored generated level that cannot be read or breaks the level rules must not leave the
// player stuck on that level: it is reported and made again.
std::optional<LevelData> LoadStoredGeneratedLevel(const LevelStorage& storage, std::int32_t levelNumber) {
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
    return std::nullopt;
}

} // namespace

void LevelController::LoadLevelData() {
    GameManager& manager = GameManager::Require();
    const std::int32_t n = manager.SelectedLevel();
    engine::Engine& engine = GetEngine();
    const LevelStorage storage{engine.DataFolder(), &engine.GetResources(), &engine.GetSettings(),
                               &engine.Writer()};
    std::optional<LevelData> loaded;
    if (LevelPersister::CanLoadFromFile(storage, n)) {
        loaded = n > Constants::LevelCount ? LoadStoredGeneratedLevel(storage, n)
                                           : LevelPersister::LoadLevel(storage, n);
    }
    if (!loaded) {
        loaded = _levelBuilder->GetRandomLevelData(n);
        LevelPersister::SaveLevel(storage, *loaded, [n](const std::optional<std::string>& failure) {
            if (failure) {
                // The level is played from memory; it is generated again, and stored if it can be,
                // the next time it is opened.
                engine::Log::Error("The level " + std::to_string(n) + " could not be stored: " + *failure);
            }
        });
    }
    _levelData = std::move(*loaded);
    _hasLevelData = true;
    manager.ActualLevel = _levelData;
}

void LevelController::RestartLevel() {
    Analytics::SendEventLevelRestart(_levelData.Id, static_cast<std::int32_t>(_levelData.Nodes.size()));
    if (_aiManager != nullptr) {
        _aiManager->OnRestart();
    }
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
        found->second->Reset(record.Player >= 1 ? PlayerByNumber(record.Player) : nullptr);
    }
    for (EdgeController* edge : _graph.Edges) {
        edge->Reset();
    }
    engine::Settings& settings = GetEngine().GetSettings();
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
    if (engine::SceneObject* tutorial = _tutorialGo.Get()) {
        GetEngine().Destroy(*tutorial);
        _tutorialGo.Reset();
        InitTutorial();
    }
    SetGameState(GameState::Init);
}

void LevelController::ClearLevel() {
    if (engine::SceneObject* tutorial = _tutorialGo.Get()) {
        GetEngine().Destroy(*tutorial);
    }
    _tutorialGo.Reset();
    _nodeConnections.clear();
    _graph.ClearLevel();
}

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

void LevelController::PlayNextLevel() {
    GameManager& manager = GameManager::Require();
    manager.SetSelectedLevel(manager.SelectedLevel() + 1);
    ChangeLevel();
}

void LevelController::PlayPreviousLevel() {
    GameManager& manager = GameManager::Require();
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
