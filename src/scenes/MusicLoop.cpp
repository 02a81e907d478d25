#include "scenes/MusicLoop.h"

#include "scenes/Wavetable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace tarvelle {

namespace {

constexpr int Length = MusicLoop::LengthSamples;
constexpr float Rate = static_cast<float>(MusicLoop::SampleRate);
constexpr int BeatsPerChord = 2 * MusicLoop::BeatsPerBar;

int BeatStart(float beat) {
    return static_cast<int>(beat * static_cast<float>(MusicLoop::BeatSamples));
}

void Add(std::vector<float>& loop, const Wavetable& table, const Envelope& envelope, const Note& note) {
    AddNote(loop, MusicLoop::SampleRate, table, envelope, note);
}

// A gentle one-pole low-pass run around the loop: the first pass settles the filter on the
// loop's end, the second filters from there, so the start follows on from the end.
void CircularLowPass(std::vector<float>& loop, float cutoffHz) {
    const float coefficient = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoffHz / Rate);
    float state = 0.0f;
    for (const float sample : loop) {
        state += coefficient * (sample - state);
    }
    for (float& sample : loop) {
        state += coefficient * (sample - state);
        sample = state;
    }
}

// Fading echoes of the loop, added to it; the echoes of the end come back at the start.
void CircularEcho(std::vector<float>& loop, int delay, float feedback, float mix) {
    std::vector<float> echo(loop.size(), 0.0f);
    const auto size = loop.size();
    const auto offset = static_cast<std::size_t>(delay);
    // Two rounds: the second starts with the echoes the first left at the loop's end.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t from = (i + size - offset) % size;
            echo[i] = loop[from] + feedback * echo[from];
        }
    }
    for (std::size_t i = 0; i < size; ++i) {
        loop[i] += mix * echo[i];
    }
}

struct Chord {
    int bass = 0;
    std::array<int, 4> tones{};
};

// Two bars each: Cmaj7, Am7, Fmaj7, Em7, Dm9, G9sus, and back to the start.
constexpr std::array<Chord, 6> Progression = {{
    {36, {55, 59, 60, 64}},
    {45, {55, 57, 60, 64}},
    {41, {53, 57, 60, 64}},
    {40, {52, 55, 59, 62}},
    {38, {53, 57, 62, 64}},
    {43, {53, 57, 60, 62}},
}};
static_assert(Progression.size() * BeatsPerChord == MusicLoop::Bars * MusicLoop::BeatsPerBar,
              "the progression fills the loop exactly");

struct MelodyNote {
    float beat = 0.0f;
    int note = 0;
    float beats = 0.0f;
};

// A phrase on each chord; the last long note rings on into the loop's start.
constexpr std::array<MelodyNote, 31> Melody = {{
    {1.0f, 76, 1.0f},  {2.0f, 79, 1.5f},  {3.5f, 76, 0.5f},  {4.0f, 74, 2.0f},  {8.0f, 72, 1.0f},
    {9.0f, 76, 1.0f},  {10.0f, 81, 2.0f}, {12.0f, 79, 1.0f}, {13.0f, 76, 1.5f}, {14.5f, 74, 0.5f},
    {16.5f, 72, 0.5f}, {17.0f, 76, 1.0f}, {18.0f, 77, 1.0f}, {19.0f, 81, 2.0f}, {21.0f, 79, 2.0f},
    {24.0f, 79, 1.0f}, {25.0f, 76, 1.0f}, {26.0f, 74, 1.0f}, {27.0f, 71, 2.0f}, {29.0f, 74, 1.5f},
    {30.5f, 72, 0.5f}, {33.0f, 74, 1.0f}, {34.0f, 77, 1.0f}, {35.0f, 81, 1.5f}, {36.5f, 79, 0.5f},
    {37.0f, 76, 1.5f}, {38.5f, 74, 0.5f}, {40.0f, 74, 2.0f}, {42.0f, 72, 1.0f}, {43.0f, 74, 1.0f},
    {44.0f, 79, 3.0f},
}};

std::vector<float> Pad() {
    // Soft, rounded partials; three voices a few cents apart give the slow shimmer of a pad.
    const Wavetable table({1.0f, 0.45f, 0.22f, 0.1f, 0.05f, 0.02f});
    const Envelope envelope{1.1f, 0.0f, 1.9f};
    constexpr std::array<float, 3> detuneCents = {-7.0f, 0.0f, 7.0f};
    constexpr std::array<float, 3> voiceGain = {0.8f, 1.0f, 0.8f};
    std::vector<float> pad(Length, 0.0f);
    int voice = 0;
    for (std::size_t c = 0; c < Progression.size(); ++c) {
        const int start = BeatStart(static_cast<float>(c * BeatsPerChord));
        for (const int tone : Progression[c].tones) {
            for (std::size_t d = 0; d < detuneCents.size(); ++d) {
                Note note;
                note.frequency = NoteFrequency(tone) * std::pow(2.0f, detuneCents[d] / 1200.0f);
                note.start = start;
                note.held = BeatStart(BeatsPerChord);
                note.gain = 0.05f * voiceGain[d];
                // Spread starting phases, so the voices do not begin as one louder wave.
                note.phase = std::fmod(0.618034f * static_cast<float>(++voice), 1.0f);
                Add(pad, table, envelope, note);
            }
        }
    }
    CircularLowPass(pad, 1500.0f);
    return pad;
}

std::vector<float> Bass() {
    const Wavetable table({1.0f, 0.3f, 0.08f});
    const Envelope envelope{0.025f, 1.6f, 0.25f};
    std::vector<float> bass(Length, 0.0f);
    for (std::size_t c = 0; c < Progression.size(); ++c) {
        for (int bar = 0; bar < 2; ++bar) {
            const float barBeat = static_cast<float>(c * BeatsPerChord + bar * MusicLoop::BeatsPerBar);
            // The root for three beats, then its fifth leads on to the next bar.
            Add(bass, table, envelope,
                {NoteFrequency(Progression[c].bass), BeatStart(barBeat), BeatStart(2.8f), 0.32f, 0.0f});
            Add(bass, table, envelope,
                {NoteFrequency(Progression[c].bass + 7), BeatStart(barBeat + 3.0f), BeatStart(0.9f), 0.18f,
                 0.0f});
        }
    }
    return bass;
}

std::vector<float> Lead() {
    // Nearly a sine, with a touch of overtones so it reads as a soft bell over the pad.
    const Wavetable table({1.0f, 0.16f, 0.05f, 0.015f});
    const Envelope envelope{0.03f, 1.2f, 0.35f};
    std::vector<float> lead(Length, 0.0f);
    for (const MelodyNote& m : Melody) {
        Add(lead, table, envelope,
            {NoteFrequency(m.note), BeatStart(m.beat), BeatStart(m.beats), 0.2f, 0.0f});
    }
    CircularEcho(lead, BeatStart(0.75f), 0.35f, 0.4f);
    return lead;
}

std::vector<float> MusicSamples() {
    std::vector<float> music = Pad();
    const std::vector<float> bass = Bass();
    const std::vector<float> lead = Lead();
    for (std::size_t i = 0; i < music.size(); ++i) {
        music[i] += bass[i] + lead[i];
    }
    NormalisePeak(music, MusicLoop::PeakLevel);
    return music;
}

} // namespace

std::shared_ptr<const engine::AudioClip> MusicLoop::Synthesise() {
    return std::make_shared<const engine::AudioClip>("music loop", MusicSamples(), SampleRate);
}

const std::shared_ptr<const engine::AudioClip>& MusicLoop::Shared() {
    // Initialised once even when several threads ask first; the clip never changes afterwards.
    // Its samples are made only when a sound device first asks for them.
    static const std::shared_ptr<const engine::AudioClip> clip = std::make_shared<const engine::AudioClip>(
        "music loop", static_cast<std::size_t>(LengthSamples), SampleRate, MusicSamples);
    return clip;
}

} // namespace tarvelle
