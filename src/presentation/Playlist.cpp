#include "presentation/Playlist.h"

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/SceneObject.h"
#include "match/Constants.h"
#include "profile/GameManager.h"

#include <stdexcept>

namespace tarvelle {

float Playlist::PitchFor(float gameSpeed) const {
    if (gameSpeed <= 1.0f) {
        return 1.0f;
    }
    // Five steps between normal and the highest speed, counted in single precision as the
    // speed slider's values are.
    const float fraction = (gameSpeed - 1.0f) / (Constants::MaxGameSpeed - 1.0f);
    const auto step = static_cast<int>(fraction / 0.2f);
    return _minPitch + _pitchStep * static_cast<float>(step);
}

void Playlist::Start() {
    if (_controlledAudioSource == nullptr) {
        throw std::logic_error("The playlist on '" + Object().name +
                               "' has no music source; set _controlledAudioSource when building the scene.");
    }
    _previousPitch = _controlledAudioSource->pitch;
    // After the manager's own first volumes, so that a game stored as muted starts muted.
    GameManager& manager = GameManager::Require();
    if (manager.SoundMuted && !MuteInForce(manager)) {
        manager.MuteSounds();
    }
}

bool Playlist::MuteInForce(const GameManager& manager) {
    // A scene loaded again finds the kept mixer muted already. Muting once more would store the
    // settings, and after a lost match the clock still runs slowed down then: that slowed clock
    // would be stored as the player's game speed.
    float master = 0.0f;
    return manager.audioMixer && manager.audioMixer->GetFloat("MasterVolume", master) &&
           master <= GameManager::MutedVolume;
}

void Playlist::Update() {
    const float speed = GameManager::Require().GameSpeed();
    if (speed <= 1.0f) {
        // The last step above normal speed is kept, so coming back to it needs no silence.
        _controlledAudioSource->pitch = 1.0f;
        return;
    }
    const float pitch = PitchFor(speed);
    if (pitch != _previousPitch) {
        HidePitchChange();
        _previousPitch = pitch;
    }
    _controlledAudioSource->pitch = pitch;
}

void Playlist::OnDestroy() {
    // A scene loaded again while a step was being hidden would otherwise inherit the silenced
    // background group of the kept mixer, and a new playlist at normal speed never restores it.
    GameManager* manager = GameManager::Instance();
    if (_unmuteRoutine.IsSet() && manager != nullptr && !manager->SoundMuted) {
        manager->SetMasterVolume();
    }
}

void Playlist::HidePitchChange() {
    if (const auto& mixer = GameManager::Require().audioMixer) {
        mixer->SetFloat("BackgroundVolume", SilencedBackgroundVolume);
    }
    // One routine at a time: a further step starts the half second again.
    StopRoutine(_unmuteRoutine);
    _unmuteRoutine = WaitThen(PitchChangeSilenceSeconds, [this] { Unmute(); });
}

void Playlist::Unmute() {
    _unmuteRoutine = {};
    GameManager& manager = GameManager::Require();
    if (!manager.SoundMuted) {
        manager.SetMasterVolume();
    }
}

} // namespace tarvelle
