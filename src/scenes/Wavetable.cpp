/*
 * Synthesises notes from a single stored cycle. The constructor sums sine harmonics into a table,
 * and AddNote reads it at the note's pitch, shapes it with attack, decay and release, and adds it
 * to a buffer treated as a loop. Notes pile up on what is already there, so NormalisePeak can
 * level the finished mix.
 */
#include "scenes/Wavetable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelle {

namespace {

// Eases from 0 to 1 with no slope at either end, so ramps join without a kink; 0.25 gives about
// 0.156.
float Smooth(float x) {
    return x * x * (3.0f - 2.0f * x);
}

} // namespace

Wavetable::Wavetable(std::initializer_list<float> harmonics) : _table(Size + 1) {
    for (int i = 0; i < Size; ++i) {
        double value = 0.0;
        int harmonic = 1;
        for (const float amplitude : harmonics) {
            value += amplitude * std::sin(2.0 * std::numbers::pi * harmonic * i / Size);
            ++harmonic;
        }
        _table[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
    // Repeats the first sample, so interpolation can read one entry past the last without
    // wrapping.
    _table[Size] = _table[0];
    NormalisePeak(_table, 1.0f);
}

// Note 69 is 440 Hz and 12 notes make an octave: 81 gives 880.
float NoteFrequency(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Needs a non-empty buffer, a starting phase from 0 up to but not including 1, and a frequency
// below the sample rate, since the phase is wrapped by one subtraction per sample.
void AddNote(std::span<float> samples, int sampleRate, const Wavetable& table, const Envelope& envelope,
             const Note& note) {
    const auto length = static_cast<int>(samples.size());
    const auto rate = static_cast<float>(sampleRate);
    const int attack = std::max(1, static_cast<int>(envelope.attack * rate));
    const int release = std::max(1, static_cast<int>(envelope.release * rate));
    const int total = note.held + release;
    const float step = note.frequency / rate;
    // The level falls to 1/e of itself every decay seconds; zero or less means no decay.
    const float decayFactor = envelope.decay > 0.0f ? std::exp(-1.0f / (envelope.decay * rate)) : 1.0f;
    const float* wave = table.Data();
    float* out = samples.data();
    float decay = note.gain;
    float phase = note.phase;
    int index = note.start % length;
    // This runs for every sample of every voice, in debug builds too: the envelope is worked out
    // in stretches between its corners rather than tested sample by sample.
    int i = 0;
    while (i < total) {
        const bool rising = i < attack;
        const bool falling = i >= note.held;
        int corner = falling ? total : note.held;
        if (rising) {
            corner = std::min(corner, attack);
        }
        // Stops at the next envelope corner or the buffer's end. With length 5000, start 4900 and
        // attack 100, the first stretch is 100 samples, then writing resumes at 0.
        const int stretchEnd = std::min(corner, i + (length - index));
        for (; i < stretchEnd; ++i, ++index) {
            float level = decay;
            if (rising) {
                level *= Smooth(static_cast<float>(i) / static_cast<float>(attack));
            }
            if (falling) {
                level *= Smooth(1.0f - static_cast<float>(i - note.held) / static_cast<float>(release));
            }
            const float position = phase * static_cast<float>(Wavetable::Size);
            const auto at = static_cast<int>(position);
            const float a = wave[at];
            out[index] += level * (a + (position - static_cast<float>(at)) * (wave[at + 1] - a));
            decay *= decayFactor;
            phase += step;
            if (phase >= 1.0f) {
                phase -= 1.0f;
            }
        }
        if (index == length) {
            index = 0;
        }
    }
}

void NormalisePeak(std::span<float> samples, float peak) {
    float loudest = 0.0f;
    for (const float s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    // Silence has no peak to scale by and is left as it is.
    if (loudest == 0.0f) {
        return;
    }
    const float scale = peak / loudest;
    for (float& s : samples) {
        s *= scale;
    }
}

} // namespace tarvelle
