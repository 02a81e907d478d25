// Synthesised notes: a tone of harmonics read from one period, shaped by an envelope and added
// into a buffer of mono samples. The music and the short sound clips share this timbre.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

namespace tarvelle {

class Wavetable {
public:
    static constexpr int Size = 2048;

    // Amplitudes of the first, second, ... harmonic; the period is scaled to a peak of 1.
    explicit Wavetable(std::initializer_list<float> harmonics);

    // One period of Size samples and the first repeated, for interpolation past the last.
    [[nodiscard]] const float* Data() const { return _table.data(); }

private:
    std::vector<float> _table;
};

struct Envelope {
    float attack = 0.0f;  // seconds of a smooth rise
    float decay = 0.0f;   // seconds in which a held note falls to 1/e; 0 holds it level
    float release = 0.0f; // seconds of a smooth fall after the note ends
};

struct Note {
    float frequency = 0.0f;
    int start = 0; // sample
    int held = 0;  // samples until the release begins
    float gain = 0.0f;
    float phase = 0.0f; // where in its period the tone begins, in periods
};

// Equal temperament, A4 (note 69) at 440 Hz.
[[nodiscard]] float NoteFrequency(int midiNote);

// Adds a note into the samples. What sounds past their end wraps around into their start, so a
// loop's last notes ring on into its beginning.
void AddNote(std::span<float> samples, int sampleRate, const Wavetable& table, const Envelope& envelope,
             const Note& note);

// Scales the samples so their loudest one has the given level (silence stays silence).
void NormalisePeak(std::span<float> samples, float peak);

} // namespace tarvelle
