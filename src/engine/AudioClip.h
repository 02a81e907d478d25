// A sound in memory: mono float samples at a sample rate. Clips are shared, immutable assets.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tarvelle::engine {

class AudioClip {
public:
    // The sample rate must be positive.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] std::span<const float> Samples() const { return _samples; }
    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] std::size_t SampleCount() const { return _samples.size(); }
    // Seconds at pitch 1.
    [[nodiscard]] double Length() const { return static_cast<double>(_samples.size()) / _sampleRate; }

private:
    std::string _name;
    std::vector<float> _samples;
    int _sampleRate;
};

} // namespace tarvelle::engine
