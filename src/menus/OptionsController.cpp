/*
 * Holds no switch state of its own: each handler passes the change to the object that owns the
 * setting, then redraws the pair of buttons from what that object reports. Start draws everything
 * once; a setting changed elsewhere shows here only after the matching update method is called.
 * The two sound buttons must be set in the scene, while the other buttons may be left out.
 */
#include "menus/OptionsController.h"

#include "engine/SceneObject.h"
#include "presentation/NodeNumbers.h"
#include "presentation/PlayerPalette.h"
#include "profile/GameManager.h"
#include "services/network/NetworkGameService.h"

namespace tarvelle {

namespace {

void SetShown(engine::SceneObject* button, bool shown) {
    if (button != nullptr) {
        button->SetActive(shown);
    }
}

} // namespace

void OptionsController::Start() {
    UpdateSoundButtons();
    UpdatePaletteButtons();
    UpdateNumbersButtons();
    UpdateAccountButton();
}

namespace {

// Null both when there is no current service and when it is of another type, since dynamic_cast
// passes a null pointer through. It is looked up on each call, so no pointer to an earlier service
// is kept.
NetworkGameService* NetworkService() {
    return dynamic_cast<NetworkGameService*>(GameService::Current());
}

} // namespace

void OptionsController::UpdateAccountButton() {
    SetShown(_accountBtn, NetworkService() != nullptr);
}

void OptionsController::ShowAccount() {
    if (NetworkGameService* service = NetworkService()) {
        service->ShowAccountUI();
    }
}

void OptionsController::UpdateSoundButtons() {
    const bool muted = GameManager::Require().SoundMuted;
    _unmuteSoundBtn->SetActive(muted);
    _muteSoundBtn->SetActive(!muted);
}

void OptionsController::MuteSound() {
    GameManager::Require().MuteSounds();
    UpdateSoundButtons();
}

void OptionsController::UnmuteSound() {
    GameManager::Require().UnmuteSounds();
    UpdateSoundButtons();
}

void OptionsController::UpdatePaletteButtons() {
    const PlayerPalette* palette = PlayerPalette::Instance();
    // Each button offers the opposite of the current state: with ColorBlind() false the "on"
    // button shows and the "off" button hides.
    SetShown(_colorBlindPaletteOnBtn, palette != nullptr && !palette->ColorBlind());
    SetShown(_colorBlindPaletteOffBtn, palette != nullptr && palette->ColorBlind());
}

void OptionsController::UseColorBlindPalette() {
    if (PlayerPalette* palette = PlayerPalette::Instance()) {
        palette->SetColorBlind(true);
    }
    UpdatePaletteButtons();
}

void OptionsController::UseStandardPalette() {
    if (PlayerPalette* palette = PlayerPalette::Instance()) {
        palette->SetColorBlind(false);
    }
    UpdatePaletteButtons();
}

void OptionsController::UpdateNumbersButtons() {
    const NodeNumbers* numbers = NodeNumbers::Instance();
    SetShown(_numbersOnBtn, numbers != nullptr && !numbers->Shown());
    SetShown(_numbersOffBtn, numbers != nullptr && numbers->Shown());
}

void OptionsController::ShowNumbers() {
    if (NodeNumbers* numbers = NodeNumbers::Instance()) {
        numbers->SetShown(true);
    }
    // Runs without a NodeNumbers too, and then hides both buttons.
    UpdateNumbersButtons();
}

void OptionsController::HideNumbers() {
    if (NodeNumbers* numbers = NodeNumbers::Instance()) {
        numbers->SetShown(false);
    }
    UpdateNumbersButtons();
}

} // namespace tarvelle
