// The sound switch of the options screen: one button to mute, one to unmute, only the one that
// applies is shown.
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

    void MuteSound();
    void UnmuteSound();
    void UpdateSoundButtons();

protected:
    void Start() override;
};

} // namespace tarvelle
