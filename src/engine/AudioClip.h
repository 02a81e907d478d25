// A sound in memory: mono float samples at a sample rate. Clips are shared, immutable assets.
// A clip the game synthesises can be deferred: its length is known at once, its samples are made
// when first asked for (by a sound device), so a run without sound makes none.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tarvelle::engine {

class AudioClip {
public:
    // Makes the clip's samples; it must make exactly the count the clip was given.
    using Synthesiser = std::function<std::vector<float>()>;

    // The sample rate must be positive.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);
    // A deferred clip of sampleCount samples.
    AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Synthesiser synthesise);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] const std::string& Name() const { return _name; }
    // Synthesises a deferred clip first (once, from any thread) and keeps its samples.
    [[nodiscard]] std::span<const float> Samples() const;
    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] std::size_t SampleCount() const { return _sampleCount; }
    // False for a deferred clip whose samples have not been made.
    [[nodiscard]] bool HoldsSamples() const { return _held.load(std::memory_order_acquire); }
    // Seconds at pitch 1.
    [[nodiscard]] double Length() const { return static_cast<double>(_sampleCount) / _sampleRate; }

private:
    std::string _name;
    std::size_t _sampleCount;
    int _sampleRate;
    Synthesiser _synthesise;
    mutable std::mutex _mutex;
    mutable std::vector<float> _samples;
    mutable std::atomic<bool> _held{true};
};

} // namespace tarvelle::engine
