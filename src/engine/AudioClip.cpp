/*
 * Takes over a clip's name and samples and throws unless the sample rate is at least 1, since
 * Length divides by it.
 */
#include "engine/AudioClip.h"

#include <stdexcept>

namespace tarvelle::engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _sampleRate(sampleRate) {
    if (_sampleRate <= 0) {
        throw std::invalid_argument("Audio clip '" + _name + "' needs a positive sample rate, not " +
                                    std::to_string(_sampleRate) + ".");
    }
}

} // namespace tarvelle::engine
