/*
 * Turns named decibel levels into the gain of a group. Parameters are exposed first, then groups
 * are added that refer to them and to a parent added earlier, and GroupGain walks from a group to
 * its root, multiplying the gains. Groups are linked by index and none is removed, so a stored
 * parent index stays valid. The parameters are read on each call, so a SetFloat takes effect at
 * the next GroupGain.
 */
#include "engine/AudioMixer.h"

#include <cmath>
#include <stdexcept>

namespace tarvelle::engine {

float AudioMixer::DecibelsToGain(float decibels) {
    if (decibels <= SilenceDecibels) {
        return 0.0f;
    }
    // Twenty decibels are a factor of ten: -20 gives 10^-1 = 0.1, and +20 gives 10.
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    static const float silenceGain = std::pow(10.0f, SilenceDecibels / 20.0f);
    // Written as a negated comparison so that NaN, like zero and negative gains, ends in silence
    // instead of reaching log10.
    if (!(gain > silenceGain)) {
        return SilenceDecibels;
    }
    return 20.0f * std::log10(gain);
}

void AudioMixer::ExposeParameter(std::string name, float decibels) {
    // The name is moved into emplace, which may consume it even when nothing is inserted, so the
    // error message needs its own copy.
    const std::string copy = name;
    if (!_parameters.emplace(std::move(name), decibels).second) {
        throw std::invalid_argument("The mixer already exposes a parameter named '" + copy + "'.");
    }
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        return false;
    }
    it->second = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        return false;
    }
    value = it->second;
    return true;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (std::size_t i = 0; i < _groups.size(); ++i) {
        if (_groups[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AudioMixer::AddGroup(std::string name, std::string_view parent, std::string_view volumeParameter) {
    if (name.empty() || HasGroup(name)) {
        throw std::invalid_argument("A mixer group needs a new, non-empty name; '" + name + "' is not one.");
    }
    const int parentIndex = parent.empty() ? -1 : FindGroup(parent);
    if (!parent.empty() && parentIndex < 0) {
        throw std::invalid_argument("Mixer group '" + name + "' names the parent '" + std::string(parent) +
                                    "', which does not exist; add the parent group first.");
    }
    if (!volumeParameter.empty() && _parameters.find(volumeParameter) == _parameters.end()) {
        throw std::invalid_argument("Mixer group '" + name + "' takes its volume from '" +
                                    std::string(volumeParameter) +
                                    "', which is not exposed; call ExposeParameter first.");
    }
    _groups.push_back({std::move(name), parentIndex, std::string(volumeParameter)});
}

float AudioMixer::GroupGain(std::string_view group) const {
    if (group.empty()) {
        return 1.0f;
    }
    int index = FindGroup(group);
    if (index < 0) {
        throw std::invalid_argument("The mixer has no group named '" + std::string(group) + "'.");
    }
    float gain = 1.0f;
    // Parents are always added before their children, so the walk ends.
    for (; index >= 0; index = _groups[static_cast<std::size_t>(index)].parent) {
        const Group& g = _groups[static_cast<std::size_t>(index)];
        if (!g.volumeParameter.empty()) {
            // The lookup cannot miss: AddGroup accepts only exposed parameters and none is
            // removed. With -20 dB here and -20 dB on the parent, the gain is 0.1 * 0.1 = 0.01.
            gain *= DecibelsToGain(_parameters.find(g.volumeParameter)->second);
        }
    }
    return gain;
}

} // namespace tarvelle::engine
