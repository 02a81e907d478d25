/*
 * Builds the music object from an audio source and a Playlist that holds a raw pointer to it, so
 * both belong on one object.
 */
#include "scenes/MusicTemplate.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "presentation/Playlist.h"
#include "scenes/MusicLoop.h"

namespace tarvelle {

engine::SceneObject& BuildMusic(engine::Engine& engine, const std::shared_ptr<engine::AudioMixer>& mixer) {
    engine::SceneObject& music = engine.CreateObject(MusicObjectName);
    auto& source = music.AddComponent<engine::AudioSource>();
    // Shared() hands every scene the same clip, where Synthesise() would compute the loop again.
    source.clip = MusicLoop::Shared();
    source.loop = true;
    source.playOnAwake = true;
    source.outputMixer = mixer;
    source.outputGroup = "Background";
    music.AddComponent<Playlist>()._controlledAudioSource = &source;
    return music;
}

} // namespace tarvelle
