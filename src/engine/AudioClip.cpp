/*
 * Builds a clip from ready samples or from a function that makes them on demand. Both constructors
 * share one rate check. Samples() fills a deferred clip under the lock and publishes it through
 * _held, after which readers take no lock.
 */
#include "engine/AudioClip.h"

#include <stdexcept>

namespace tarvelle::engine {

namespace {

int CheckedRate(int sampleRate, const std::string& name) {
    if (sampleRate <= 0) {
        throw std::invalid_argument("Audio clip '" + name + "' needs a positive sample rate, not " +
                                    std::to_string(sampleRate) + ".");
    }
    return sampleRate;
}

} // namespace

// Members initialise in declaration order: the count is read before samples is moved from, and
// _name is set before the rate check quotes it.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : _name(std::move(name)), _sampleCount(samples.size()), _sampleRate(CheckedRate(sampleRate, _name)),
      _samples(std::move(samples)) {}

AudioClip::AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Synthesiser synthesise)
    : _name(std::move(name)), _sampleCount(sampleCount), _sampleRate(CheckedRate(sampleRate, _name)),
      _synthesise(std::move(synthesise)), _held(false) {
    if (!_synthesise) {
        throw std::invalid_argument("Audio clip '" + _name + "' is deferred but has nothing to make it with.");
    }
}

std::span<const float> AudioClip::Samples() const {
    if (!_held.load(std::memory_order_acquire)) {
        const std::lock_guard lock(_mutex);
        // Another thread may have made the samples during the wait for the lock.
        if (!_held.load(std::memory_order_relaxed)) {
            std::vector<float> made = _synthesise();
            // Throwing leaves _held false, so the next call synthesises again.
            if (made.size() != _sampleCount) {
                throw std::logic_error("Audio clip '" + _name + "' was to have " + std::to_string(_sampleCount) +
                                       " samples but was made with " + std::to_string(made.size()) + ".");
            }
            _samples = std::move(made);
            // Stored last: a thread that reads true also sees the finished samples.
            _held.store(true, std::memory_order_release);
        }
    }
    return _samples;
}

} // namespace tarvelle::engine
