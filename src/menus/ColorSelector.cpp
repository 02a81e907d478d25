/*
 * Turns a colour index into the stored choice, the match's player colour and the marks and
 * swatches on the panels. A press enters at SelectColor, which applies the index at once or, while
 * paused, parks it until SubmitConfirmPanel applies it and restarts the level. The swatches are
 * repainted when the match controller reports a new player colour, whereas the panel's visibility
 * follows the game state.
 */
#include "menus/ColorSelector.h"

#include "analytics/Analytics.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "menus/GameMenuController.h"
#include "menus/ObjectVisibility.h"
#include "profile/GameManager.h"

#include <stdexcept>
#include <string>

namespace tarvelle {

namespace {

// With a table of 6 colours, 0 to 5 pass while -1 and 6 fail; an empty table admits no index, not
// even the default 0.
bool InTable(std::int32_t index, const std::vector<PlayerColor>& table) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size();
}

} // namespace

void ColorSelector::Start() {
    engine::Settings& settings = GetEngine().GetSettings();
    SelectedColorIndex = 0;
    if (settings.HasKey(_prefColor)) {
        const int stored = settings.GetInt(_prefColor);
        if (InTable(stored, PlayerColors)) {
            SelectedColorIndex = stored;
            // The call carries no index, so the member is set before it, here and in
            // SelectColorConfirmed.
            _levelController->OnSelectPlayer(true);
        } else {
            // A damaged settings file must not keep the game from starting: wear the own colour.
            engine::Log::Warning("The stored colour " + std::to_string(stored) +
                                 " is not in the colour table; the player's own colour is used.");
        }
    }
    _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { ReactOnGameStateChange(); });
    _playerColorConnection =
        _levelController->OnPlayerColorChange.Connect([this](const PlayerColor& c) { PaintSwatches(c); });
    // A colour event raised by OnSelectPlayer above came before the subscription, so the first
    // painting is done directly. The check matters for an empty table, where index 0 has no entry.
    if (InTable(SelectedColorIndex, PlayerColors)) {
        PaintSwatches(PlayerColors[static_cast<std::size_t>(SelectedColorIndex)]);
    }
    ShowSelectionMark(SelectedColorIndex);
    SetColorChangePanelsVisibility();
}

void ColorSelector::OnDestroy() {
    // Both handlers capture this, so they must not outlive the component.
    _gameStateConnection.Disconnect();
    _playerColorConnection.Disconnect();
}

bool ColorSelector::ShouldShowColorSelector() const {
    const GameManager* manager = GameManager::Instance();
    return manager != nullptr && manager->ActualLevel.Id > ShownAboveLevel;
}

void ColorSelector::SetColorChangePanelsVisibility() {
    SetShown(_colorSelectorPanel, ShouldShowColorSelector());
}

void ColorSelector::ReactOnGameStateChange() {
    SetColorChangePanelsVisibility();
    if (_levelController->GetGameState() == GameState::Ended &&
        _levelController->GetEndReason() == EndReason::Win) {
        Analytics::SendColor(SelectedColorIndex);
    }
}

void ColorSelector::SelectColor(std::int32_t colorIndex) {
    // Checked before anything is stored or shown, so a wrongly bound button leaves the current
    // choice intact.
    if (!InTable(colorIndex, PlayerColors)) {
        throw std::out_of_range("There is no colour " + std::to_string(colorIndex) +
                                " in the colour table; bind each colour button to an index of the table.");
    }
    if (_levelController->GetGameState() != GameState::Paused) {
        SelectColorConfirmed(colorIndex);
        return;
    }
    // Only remembered: SelectedColorIndex, the settings and the mark keep the old colour, so
    // CloseConfirmPanel has nothing to undo.
    _selectedColorBeforeConfirm = colorIndex;
    SetShown(_colorChangeConfimaPopup, true);
}

void ColorSelector::SelectColorConfirmed(std::int32_t colorIndex) {
    SelectedColorIndex = colorIndex;
    GetEngine().GetSettings().SetInt(_prefColor, colorIndex);
    _levelController->OnSelectPlayer(true);
    ShowSelectionMark(colorIndex);
}

void ColorSelector::SubmitConfirmPanel() {
    // The colour is applied before the restart, so the level starts over with the new choice
    // already set.
    SelectColorConfirmed(_selectedColorBeforeConfirm);
    SetShown(_colorChangeConfimaPopup, false);
    _menu->RestartLevel();
}

void ColorSelector::CloseConfirmPanel() {
    SetShown(_colorChangeConfimaPopup, false);
}

void ColorSelector::ShowSelectionMark(std::int32_t colorIndex) {
    // Clearing all marks first keeps at most one lit; an index without a mark of its own leaves
    // them all off.
    for (engine::Image* mark : _selectedBtnsInitPanel) {
        mark->Object().SetActive(false);
    }
    if (colorIndex >= 0 && static_cast<std::size_t>(colorIndex) < _selectedBtnsInitPanel.size()) {
        _selectedBtnsInitPanel[static_cast<std::size_t>(colorIndex)]->Object().SetActive(true);
    }
}

void ColorSelector::PaintSwatches(const PlayerColor& playerColor) {
    // Stops at the shorter list: 8 swatches and 6 colours leave the last 2 swatches as they were.
    for (std::size_t i = 0; i < _colorSwatches.size() && i < PlayerColors.size(); ++i) {
        _colorSwatches[i]->color = engine::Color(PlayerColors[i].CoreColor);
    }
    for (engine::Image* swatch : _selectedColorSwatches) {
        swatch->color = engine::Color(playerColor.CoreColor);
    }
}

} // namespace tarvelle
