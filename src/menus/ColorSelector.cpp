#include "menus/ColorSelector.h"

#include "analytics/Analytics.h"
#include "engine/Engine.h"
#include "match/LevelController.h"

namespace tarvelle {

void ColorSelector::Start() {
    engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(_prefColor)) {
        SelectedColorIndex = settings.GetInt(_prefColor);
        _levelController->OnSelectPlayer(true);
    } else {
        SelectedColorIndex = 0;
    }
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
}

void ColorSelector::OnDestroy() {
    _gameStateConnection.Disconnect();
}

void ColorSelector::ReactOnGameStateChange() {
    if (_levelController->GetGameState() == GameState::Ended && _levelController->GetEndReason() == EndReason::Win) {
        Analytics::SendColor(SelectedColorIndex);
    }
}

} // namespace tarvelle
