// The background music: a calm loop on a soft pad, a bass and a simple melody, synthesised once
// per process and shared by every scene. Its end flows into its start, so it loops seamlessly.
#pragma once

#include "engine/AudioClip.h"

#include <memory>

namespace tarvelle {

struct MusicLoop {
    static constexpr int SampleRate = 22050;
    // About 81 beats a minute; a whole number of samples keeps every note on the sample grid.
    static constexpr int BeatSamples = 16384;
    static constexpr int BeatsPerBar = 4;
    static constexpr int Bars = 12;
    static constexpr int LengthSamples = BeatSamples * BeatsPerBar * Bars;
    // Loudest sample of the finished loop: quiet enough to sit under the effects.
    static constexpr float PeakLevel = 0.5f;

    // Made on first use (from any thread), then the same immutable clip for everyone; its samples
    // are synthesised when they are first played.
    [[nodiscard]] static const std::shared_ptr<const engine::AudioClip>& Shared();
    // A fresh synthesis of the same loop.
    [[nodiscard]] static std::shared_ptr<const engine::AudioClip> Synthesise();
};

} // namespace tarvelle
