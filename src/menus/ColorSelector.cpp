#include "menus/ColorSelector.h"

#include "analytics/Analytics.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/LevelController.h"

#include <string>

namespace tarvelle {

void ColorSelector::Start() {
    engine::Settings& settings = GetEngine().GetSettings();
    if (settings.HasKey(_prefColor)) {
        const int stored = settings.GetInt(_prefColor);
        if (stored >= 0 && static_cast<std::size_t>(stored) < PlayerColors.size()) {
            SelectedColorIndex = stored;
            _levelController->OnSelectPlayer(true);
        } else {
            // A damaged settings file must not keep the game from starting: wear the own colour.
            engine::Log::Warning("The stored colour " + std::to_string(stored) +
                                 " is not in the colour table; the player's own colour is used.");
            SelectedColorIndex = 0;
        }
    } else {
        SelectedColorIndex = 0;
    }
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
}

void ColorSelector::OnDestroy() {
    _gameStateConnection.Disconnect();
}

void ColorSelector::ReactOnGameStateChange() {
    if (_levelController->GetGameState() == GameState::Ended &&
        _levelController->GetEndReason() == EndReason::Win) {
        Analytics::SendColor(SelectedColorIndex);
    }
}

} // namespace tarvelle
