#include "scenes/SceneSounds.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace tarvelle {

namespace {

constexpr int SampleRate = 22050;

// Notes (frequency in Hz, seconds) played one after another with a soft attack and release.
std::shared_ptr<const engine::AudioClip> Melody(const char* name,
                                                std::initializer_list<std::pair<float, float>> notes) {
    std::vector<float> samples;
    for (const auto& [frequency, seconds] : notes) {
        const int count = static_cast<int>(seconds * SampleRate);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / SampleRate;
            const float attack = std::min(1.0f, t / 0.01f);
            const float release = std::min(1.0f, (seconds - t) / 0.05f);
            const float tone = std::sin(2.0f * std::numbers::pi_v<float> * frequency * t) +
                               0.3f * std::sin(4.0f * std::numbers::pi_v<float> * frequency * t);
            samples.push_back(0.35f * attack * release * tone);
        }
    }
    return std::make_shared<const engine::AudioClip>(name, std::move(samples), SampleRate);
}

// A short, soft tick: a high tone that dies away within a few milliseconds.
std::shared_ptr<const engine::AudioClip> ClickSound() {
    constexpr float seconds = 0.045f;
    const int count = static_cast<int>(seconds * SampleRate);
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        const float envelope = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.009f);
        samples[static_cast<std::size_t>(i)] =
            0.3f * envelope * std::sin(2.0f * std::numbers::pi_v<float> * 1800.0f * t);
    }
    return std::make_shared<const engine::AudioClip>("click", std::move(samples), SampleRate);
}

} // namespace

const SceneSounds& SceneSounds::Get() {
    thread_local const SceneSounds sounds{
        Melody("victory", {{523.25f, 0.14f}, {659.25f, 0.14f}, {783.99f, 0.14f}, {1046.5f, 0.4f}}),
        Melody("fail", {{392.0f, 0.2f}, {349.23f, 0.2f}, {311.13f, 0.2f}, {261.63f, 0.5f}}),
        Melody("conquer", {{659.25f, 0.07f}, {987.77f, 0.12f}}),
        Melody("lost", {{329.63f, 0.09f}, {220.0f, 0.16f}}),
        ClickSound(),
    };
    return sounds;
}

} // namespace tarvelle
