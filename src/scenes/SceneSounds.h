// The short clips of a match, synthesised when a sound device first plays them.
#pragma once

#include "engine/AudioClip.h"

#include <memory>

namespace tarvelle {

struct SceneSounds {
    std::shared_ptr<const engine::AudioClip> Victory;
    std::shared_ptr<const engine::AudioClip> Fail;
    std::shared_ptr<const engine::AudioClip> Conquer;
    std::shared_ptr<const engine::AudioClip> Lost;
    // The menu's button click.
    std::shared_ptr<const engine::AudioClip> Click;

    // Made once and shared by every scene.
    [[nodiscard]] static const SceneSounds& Get();
};

} // namespace tarvelle
