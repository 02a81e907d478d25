#include "scenes/SceneSounds.h"

#include "scenes/Wavetable.h"

#include <algorithm>
#include <vector>

namespace tarvelle {

namespace {

constexpr int SampleRate = 22050;

// The music's melody voice: nearly a sine, with a touch of overtones, like a soft bell.
const Wavetable& Bell() {
    static const Wavetable table({1.0f, 0.16f, 0.05f, 0.015f});
    return table;
}

struct PhraseNote {
    int midiNote = 0;
    float start = 0.0f; // seconds
    float held = 0.0f;  // seconds
    float gain = 1.0f;
};

// Notes that ring on into each other, in the music's key and timbre, scaled to the given peak. The
// samples are made when a sound device first plays the clip: a run without sound makes none.
std::shared_ptr<const engine::AudioClip> Phrase(const char* name, const Envelope& envelope, float peak,
                                                std::initializer_list<PhraseNote> notes) {
    const auto rate = static_cast<float>(SampleRate);
    float end = 0.0f;
    for (const PhraseNote& n : notes) {
        end = std::max(end, n.start + n.held + envelope.release);
    }
    // A few samples of silence at the end, so nothing wraps into the start.
    const std::size_t count = static_cast<std::size_t>(end * rate) + 16;
    auto synthesise = [count, envelope, peak, phrase = std::vector<PhraseNote>(notes), rate] {
        std::vector<float> samples(count, 0.0f);
        for (const PhraseNote& n : phrase) {
            const Note note{NoteFrequency(n.midiNote), static_cast<int>(n.start * rate),
                            static_cast<int>(n.held * rate), n.gain, 0.0f};
            AddNote(samples, SampleRate, Bell(), envelope, note);
        }
        NormalisePeak(samples, peak);
        return samples;
    };
    return std::make_shared<const engine::AudioClip>(name, count, SampleRate, std::move(synthesise));
}

} // namespace

const SceneSounds& SceneSounds::Get() {
    // Clips never change, so one set serves every scene and thread.
    static const SceneSounds sounds{
        // Up the major chord of the music's key, the top note over a soft low third.
        Phrase("victory", {0.008f, 0.5f, 0.3f}, 0.4f,
               {{72, 0.0f, 0.16f},
                {76, 0.11f, 0.16f},
                {79, 0.22f, 0.16f},
                {84, 0.33f, 0.6f},
                {60, 0.33f, 0.6f, 0.35f},
                {64, 0.33f, 0.6f, 0.3f}}),
        // Down a minor triad, slower and lower.
        Phrase("fail", {0.012f, 0.6f, 0.35f}, 0.34f,
               {{67, 0.0f, 0.22f}, {63, 0.19f, 0.22f}, {60, 0.38f, 0.7f}, {48, 0.38f, 0.7f, 0.4f}}),
        // A quick rising fifth for a node won, a falling fifth for one lost.
        Phrase("conquer", {0.005f, 0.25f, 0.12f}, 0.3f, {{76, 0.0f, 0.08f}, {83, 0.07f, 0.16f}}),
        Phrase("lost", {0.006f, 0.25f, 0.12f}, 0.28f, {{64, 0.0f, 0.09f}, {57, 0.08f, 0.16f}}),
        // A soft tick: one short, high bell note that is gone within a few hundredths of a second.
        Phrase("click", {0.0015f, 0.012f, 0.02f}, 0.25f, {{88, 0.0f, 0.02f}}),
    };
    return sounds;
}

} // namespace tarvelle
