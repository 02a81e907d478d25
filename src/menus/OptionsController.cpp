#include "menus/OptionsController.h"

#include "engine/SceneObject.h"
#include "profile/GameManager.h"

namespace tarvelle {

void OptionsController::Start() {
    UpdateSoundButtons();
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

} // namespace tarvelle
