/*
 * Shows the popup with its button handlers gated by _uiEnabled, opens that gate after a delay, and
 * records an answer in the settings before going to the store or closing.
 */
#include "menus/RateGamePopup.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "match/Constants.h"

namespace tarvelle {

void RateGamePopup::Show(bool /*showNeverRateBtn*/) {
    Object().SetActive(true);
    SetUiEnabled(false);
    // A second Show restarts the block: shown at 0 s and again at 1.5 s, the buttons wake at 3.5
    // s, where the first wait would have woken them at 2 s.
    if (_enableUi.IsSet()) {
        StopRoutine(_enableUi);
    }
    _enableUi = WaitThen(_blockUISeconds, [this] { EnableUI(); });
}

void RateGamePopup::RedirectToStore() {
    if (!_uiEnabled) {
        return;
    }
    // Comes before the store opens: the return of focus looks for the flag set here, and the
    // answer is stored even if the player does not come back.
    RememberAnswered();
    GetEngine().GetPlatform().OpenUrl(Constants::RateGameLinkGooglePlay);
}

void RateGamePopup::NoRate() {
    if (!_uiEnabled) {
        return;
    }
    RememberAnswered();
    ClosePopup();
}

void RateGamePopup::ClosePopup() {
    if (!_uiEnabled) {
        return;
    }
    Object().SetActive(false);
}

void RateGamePopup::OnApplicationFocus(bool hasFocus) {
    // Back from the store page: the question is answered, the popup has done its work.
    if (hasFocus && _clickedRateGame) {
        _clickedRateGame = false;
        ClosePopup();
    }
}

void RateGamePopup::EnableUI() {
    SetUiEnabled(true);
}

void RateGamePopup::SetUiEnabled(bool enabled) {
    _uiEnabled = enabled;
    for (engine::Button* button : _buttons) {
        button->interactable = enabled;
    }
}

void RateGamePopup::RememberAnswered() {
    _clickedRateGame = true;
    GetEngine().GetSettings().SetInt(Constants::RatePerformedPref, 1);
}

} // namespace tarvelle
