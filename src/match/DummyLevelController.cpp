/*
 * Answers the menu commands by storing a state and raising OnGameStateChange, while the commands
 * that pick the first, last, next or previous level only write a log line and leave the state
 * alone.
 */
#include "match/DummyLevelController.h"

#include "engine/Log.h"

namespace tarvelle {

// The state is stored before the event fires, so a listener that calls GetGameState reads the new
// value.
void DummyLevelController::Enter(GameState state) {
    _gameState = state;
    OnGameStateChange.Invoke();
}

void DummyLevelController::PauseGame() {
    Enter(GameState::Paused);
}

void DummyLevelController::ContinueGame() {
    Enter(GameState::Started);
}

void DummyLevelController::PlayLevel() {
    Enter(GameState::Started);
}

void DummyLevelController::RestartLevel() {
    engine::Log::Info("Restart level");
    Enter(GameState::Started);
}

void DummyLevelController::PlayFirstLevel() {
    engine::Log::Info("First level");
}

void DummyLevelController::PlayLastLevel() {
    engine::Log::Info("Last level");
}

void DummyLevelController::PlayNextLevel() {
    engine::Log::Info("Next level");
}

void DummyLevelController::PlayPreviousLevel() {
    engine::Log::Info("Previous level");
}

} // namespace tarvelle
