// The scene's background music: a looping source on the mixer's background group and the
// playlist that keeps its pitch in step with the game speed.
#pragma once

#include "engine/AudioMixer.h"
#include "engine/EngineFwd.h"

#include <memory>

namespace tarvelle {

// The music object's name in the scene.
inline constexpr const char* MusicObjectName = "Music";

// Builds the music object; its source plays from the scene's start and goes with the scene.
engine::SceneObject& BuildMusic(engine::Engine& engine, const std::shared_ptr<engine::AudioMixer>& mixer);

} // namespace tarvelle
