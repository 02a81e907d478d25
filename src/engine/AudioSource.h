// Plays a clip, looped or once, with a volume and a pitch, through a group of a mixer. Playback
// advances on real frame time times the pitch, so a headless run knows when a clip ends; the
// platform's audio device follows the state kept here.
#pragma once

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Component.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarvelle::engine {

// A clip started by PlayOneShot: it plays once beside the source's own clip.
struct OneShotVoice {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    double position = 0.0; // seconds into the clip
    std::uint64_t serial = 0;
};

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    // Playback speed; 1 is normal, 1.5 plays half as fast again and higher. Negative counts as 0.
    float pitch = 1.0f;
    bool loop = false;
    // Silent but still advancing.
    bool mute = false;
    // Plays the clip whenever the object becomes active.
    bool playOnAwake = true;
    std::shared_ptr<AudioMixer> outputMixer;
    std::string outputGroup;

    // Starts the clip from its beginning.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    // The own clip is playing (not paused, not ended); one-shots do not count.
    [[nodiscard]] bool IsPlaying() const { return _playing && !_paused; }
    [[nodiscard]] bool IsPaused() const { return _playing && _paused; }
    // Seconds into the own clip.
    [[nodiscard]] double PlaybackTime() const { return _position; }
    void SetPlaybackTime(double seconds);
    // Grows with every Play, so a device can tell a restart from a clip that goes on.
    [[nodiscard]] std::uint64_t PlaySerial() const { return _playSerial; }
    [[nodiscard]] std::span<const OneShotVoice> OneShots() const { return _oneShots; }
    // volume times the mixer group's gain; 0 when muted.
    [[nodiscard]] float EffectiveVolume() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    [[nodiscard]] bool CanPlay(const char* what) const;

    double _position = 0.0;
    bool _playing = false;
    bool _paused = false;
    std::uint64_t _playSerial = 0;
    std::vector<OneShotVoice> _oneShots;
};

} // namespace tarvelle::engine
