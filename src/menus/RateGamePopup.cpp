/*
 * Show makes the popup visible and starts a wait during which the button handlers return at once;
 * EnableUI ends it. Rating and declining both store the mark that RateGameController checks before
 * prompting, while closing stores nothing and so leaves later prompts possible.
 */
#include "menus/RateGamePopup.h"

#include "engine/Engine.h"
#include "match/Constants.h"

namespace tarvelle {

void RateGamePopup::Show(bool /*showNeverRateBtn*/) {
    Object().SetActive(true);
    _uiEnabled = false;
    // A wait left over from an earlier Show would enable the buttons before the new one is over.
    if (_enableUi.IsSet()) {
        StopRoutine(_enableUi);
    }
    _enableUi = WaitThen(_blockUISeconds, [this] { EnableUI(); });
}

void RateGamePopup::RedirectToStore() {
    if (!_uiEnabled) {
        return;
    }
    RememberAnswered();
    // The popup stays open here; OnApplicationFocus closes it on return.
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
    _uiEnabled = true;
}

void RateGamePopup::RememberAnswered() {
    _clickedRateGame = true;
    GetEngine().GetSettings().SetInt(Constants::RatePerformedPref, 1);
}

} // namespace tarvelle
