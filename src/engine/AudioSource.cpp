/*
 * Keeps the playback state of a source: one position for its own clip and a list of one-shot
 * voices. Play and PlayOneShot add to that state, Update moves it on by unscaled frame time and
 * drops what has ended, and disabling the source clears it through Stop. The pause flag holds both
 * the own clip and the one-shots.
 */
#include "engine/AudioSource.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace tarvelle::engine {

bool AudioSource::CanPlay(const char* what) const {
    if (!IsActiveAndEnabled()) {
        Log::Warning(std::string(what) + " on '" + Object().name +
                     "' was ignored: the audio source is disabled or its object inactive. Enable it first.");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) {
        return;
    }
    if (!clip) {
        Log::Warning("Play on '" + Object().name +
                     "' was ignored: the audio source has no clip. Set its clip first.");
        return;
    }
    _position = 0.0;
    _playing = true;
    _paused = false;
    ++_playSerial;
}

void AudioSource::Stop() {
    _playing = false;
    _paused = false;
    _position = 0.0;
    _oneShots.clear();
}

void AudioSource::Pause() {
    _paused = true;
}

void AudioSource::UnPause() {
    _paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) {
        return;
    }
    if (!oneShot) {
        Log::Warning("PlayOneShot on '" + Object().name + "' was given no clip.");
        return;
    }
    if (_oneShots.capacity() == 0) {
        _oneShots.reserve(8);
    }
    // Draws its serial from the same counter as Play, so it differs from that of every earlier
    // start on this source.
    _oneShots.push_back({std::move(oneShot), volumeScale, 0.0, ++_playSerial});
}

void AudioSource::SetPlaybackTime(double seconds) {
    const double length = clip ? clip->Length() : 0.0;
    _position = std::clamp(seconds, 0.0, length);
}

float AudioSource::EffectiveVolume() const {
    if (mute) {
        return 0.0f;
    }
    const float groupGain = outputMixer ? outputMixer->GroupGain(outputGroup) : 1.0f;
    return std::clamp(volume, 0.0f, 1.0f) * groupGain;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (_paused) {
        return;
    }
    // A negative pitch counts as 0: a clip then holds its place and goes on counting as playing.
    const double advance =
        static_cast<double>(GetEngine().GetTime().UnscaledDeltaTime()) * std::max(pitch, 0.0f);
    if (_playing) {
        const double length = clip ? clip->Length() : 0.0;
        _position += advance;
        if (_position >= length) {
            if (loop && length > 0.0) {
                // Keeps the overshoot so a loop holds its timing: in a 4 s clip, 3.9 s plus 0.3 s
                // gives 4.2 s, which wraps to 0.2 s. The length test above keeps fmod from a zero
                // divisor.
                _position = std::fmod(_position, length);
            } else {
                _playing = false;
                _position = 0.0;
            }
        }
    }
    for (OneShotVoice& voice : _oneShots) {
        voice.position += advance;
    }
    std::erase_if(_oneShots, [](const OneShotVoice& v) { return v.position >= v.clip->Length(); });
}

} // namespace tarvelle::engine
