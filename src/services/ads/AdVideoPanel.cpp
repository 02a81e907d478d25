/*
 * Writes the countdown and forwards the close press; taking the panel down is left to the handler.
 */
#include "services/ads/AdVideoPanel.h"

#include "engine/Text.h"

#include <string>

namespace tarvelle {

void AdVideoPanel::ShowSecondsLeft(int seconds) {
    if (_countdownTxt != nullptr) {
        _countdownTxt->text = std::to_string(seconds);
    }
}

void AdVideoPanel::Close() {
    if (OnCloseClicked) {
        OnCloseClicked();
    }
}

} // namespace tarvelle
