// The switches of the options screen: sound on or off, the numbers on the nodes on or off, and the
// colour-blind palette on or off.
// Each is a pair of buttons of which only the one that applies is shown.
#pragma once

#include "engine/Component.h"

namespace tarvelle::engine {
class SceneObject;
}

namespace tarvelle {

class OptionsController final : public engine::Component {
public:
    // ----- set when the scene is built
    // Shown while muted.
    engine::SceneObject* _unmuteSoundBtn = nullptr;
    // Shown while not muted.
    engine::SceneObject* _muteSoundBtn = nullptr;
    // Shown while the standard palette is on; switches the colour-blind one on.
    engine::SceneObject* _colorBlindPaletteOnBtn = nullptr;
    // Shown while the colour-blind palette is on; switches back to the standard one.
    engine::SceneObject* _colorBlindPaletteOffBtn = nullptr;
    // Shown while the numbers are off; switches them on.
    engine::SceneObject* _numbersOnBtn = nullptr;
    // Shown while the numbers are on; switches them off.
    engine::SceneObject* _numbersOffBtn = nullptr;

    // Shown while the game service is the network one: opens its account screen (recovery code).
    engine::SceneObject* _accountBtn = nullptr;

    void MuteSound();
    void UnmuteSound();
    void UpdateSoundButtons();

    void UseColorBlindPalette();
    void UseStandardPalette();
    // Neither button shows in a scene without a palette to switch.
    void UpdatePaletteButtons();

    void ShowNumbers();
    void HideNumbers();
    // Neither button shows in a scene without numbers to switch.
    void UpdateNumbersButtons();

    void ShowAccount();
    void UpdateAccountButton();

protected:
    void Start() override;
};

} // namespace tarvelle
