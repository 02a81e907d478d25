/*
 * Lowers the difficulty of computer opponents as the player keeps restarting a level. The restart
 * count is read from the settings in Awake and written back in OnDestroy. Each level change halves
 * it into a carried count, and SetAiDifficulty subtracts a step for every few restarts in the sum
 * of both.
 */
#include "ai/AIDifficultyManager.h"

#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "match/LevelController.h"
#include "profile/GameManager.h"

#include <algorithm>
#include <cstdint>

namespace tarvelle {

void AIDifficultyManager::Awake() {
    const engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(_restartCountPrefKey)) {
        // A damaged store must not raise the difficulty above the level's own.
        _restartLevelCount = std::max(settings.GetInt(_restartCountPrefKey), 0);
    }
}

void AIDifficultyManager::Start() {
    _levelController = LevelController::Instance();
    if (_levelController != nullptr) {
        _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { ResetRestartCount(); });
    }
}

void AIDifficultyManager::OnDestroy() {
    GetEngine().GetSettings().SetInt(_restartCountPrefKey, _restartLevelCount);
}

void AIDifficultyManager::SetAiDifficulty(RandomTargetAi& aiScript) {
    aiScript.SetAIDifficulty(GameManager::Require().ActualLevel.AiDifficulty);
    // Only the first opponent after a reset records the base difficulty; later ones are lowered
    // from that same base.
    if (_firstCall) {
        _originalDifficulty = aiScript.Difficulty;
        _firstCall = false;
    }
    const int total = _restartLevelCount + _restartPreviousLevelCount;
    if (total == 0) {
        return;
    }
    // Integer division: 7 restarts at 3 per step lower difficulty 4 to 2, and 2 restarts change
    // nothing.
    const int lowered = static_cast<int>(_originalDifficulty) - total / _restartsToLowerDifficulty;
    aiScript.SetAIDifficulty(static_cast<AIDifficulty>(std::max(lowered, 0)));
}

void AIDifficultyManager::OnRestart() {
    ++_restartLevelCount;
}

void AIDifficultyManager::ResetRestartCount() {
    _firstCall = true;
    // Halve before zeroing: 5 restarts carry 2, replacing the earlier carried count.
    _restartPreviousLevelCount = _restartLevelCount / 2;
    _restartLevelCount = 0;
}

} // namespace tarvelle
