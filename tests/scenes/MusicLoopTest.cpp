// The synthesised music: long, below full scale, seamless where it loops, and music rather than
// a tone or noise.
#include "scenes/MusicLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <span>
#include <thread>
#include <vector>

namespace tarvelle {
namespace {

const engine::AudioClip& Loop() {
    return *MusicLoop::Shared();
}

// The loop's samples read around its end: index -1 is the last sample.
float At(std::span<const float> samples, long index) {
    const auto size = static_cast<long>(samples.size());
    return samples[static_cast<std::size_t>(((index % size) + size) % size)];
}

// Root mean square of the window [from, from + length), read around the loop.
float Rms(std::span<const float> samples, long from, long length) {
    double sum = 0.0;
    for (long i = from; i < from + length; ++i) {
        const double s = At(samples, i);
        sum += s * s;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(length)));
}

// Strength of one frequency in a stretch of samples (Goertzel).
float Strength(std::span<const float> samples, float frequency, int sampleRate) {
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (const float x : samples) {
        const double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return static_cast<float>(std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) /
                              static_cast<double>(samples.size()));
}

float NoteFrequency(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Strength of each of the twelve pitch classes (0 = C) over five octaves.
std::array<float, 12> Chroma(std::span<const float> samples, int sampleRate) {
    std::array<float, 12> chroma{};
    for (int note = 36; note < 96; ++note) {
        chroma[static_cast<std::size_t>(note % 12)] += Strength(samples, NoteFrequency(note), sampleRate);
    }
    return chroma;
}

TEST(MusicLoopTest, LastsHalfAMinuteAndPeaksBelowFullScaleWithoutBeingQuiet) {
    const engine::AudioClip& loop = Loop();
    EXPECT_GE(loop.Length(), 30.0);
    EXPECT_EQ(loop.SampleRate(), MusicLoop::SampleRate);
    const auto samples = loop.Samples();
    float peak = 0.0f;
    for (const float s : samples) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LT(20.0f * std::log10(peak), -1.0f);
    const auto size = static_cast<long>(samples.size());
    EXPECT_GT(Rms(samples, 0, size), 0.05f) << "quiet is fine; silent is not";
    // Music all the way through: no second of it falls silent.
    for (long second = 0; second + MusicLoop::SampleRate <= size; second += MusicLoop::SampleRate) {
        EXPECT_GT(Rms(samples, second, MusicLoop::SampleRate), 0.02f)
            << "at " << second / MusicLoop::SampleRate;
    }
}

TEST(MusicLoopTest, TheEndFlowsIntoTheStartWithoutAClickOrAJumpInLoudness) {
    const auto samples = Loop().Samples();
    std::vector<float> steps;
    steps.reserve(samples.size());
    for (std::size_t i = 1; i < samples.size(); ++i) {
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    }
    const auto ninetieth = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 9 / 10);
    std::nth_element(steps.begin(), ninetieth, steps.end());
    const float typicalStep = *ninetieth;
    EXPECT_LE(std::abs(samples.front() - samples.back()), typicalStep);

    // No click or drop-out: a short window across the seam is no louder than the loudest and no
    // quieter than the quietest window beside it.
    constexpr long window = MusicLoop::SampleRate / 20;
    const float seam = Rms(samples, -window / 2, window);
    float quietest = seam;
    float loudest = seam;
    for (const long offset : {-2 * window, -window, window, 2 * window}) {
        const float beside = Rms(samples, offset - window / 2, window);
        quietest = std::min(quietest, beside);
        loudest = std::max(loudest, beside);
    }
    EXPECT_GT(seam, 0.8f * quietest);
    EXPECT_LT(seam, 1.25f * loudest);

    // The seam is a chord change like the others: loudness goes on across it as across them.
    constexpr long chordSamples = 8 * MusicLoop::BeatSamples;
    constexpr long span = MusicLoop::SampleRate / 4;
    auto change = [&](long at) { return Rms(samples, at, span) / Rms(samples, at - span, span); };
    const float atSeam = change(0);
    float least = 1e9f;
    float most = 0.0f;
    for (long at = chordSamples; at < static_cast<long>(samples.size()); at += chordSamples) {
        least = std::min(least, change(at));
        most = std::max(most, change(at));
    }
    EXPECT_GT(atSeam, 0.8f * least);
    EXPECT_LT(atSeam, 1.25f * most);
}

TEST(MusicLoopTest, PlaysSeveralPitchesOfOneKeyAndChangesChords) {
    const engine::AudioClip& loop = Loop();
    const auto samples = loop.Samples();
    constexpr std::size_t chordSamples = 8 * MusicLoop::BeatSamples;
    constexpr std::size_t stretch = 16384;
    std::array<float, 12> whole{};
    std::vector<int> strongest;
    for (std::size_t chord = 0; chord * chordSamples < samples.size(); ++chord) {
        // The middle of each chord, away from its cross-fades.
        const auto middle = samples.subspan(chord * chordSamples + chordSamples / 2, stretch);
        const auto chroma = Chroma(middle, loop.SampleRate());
        for (std::size_t c = 0; c < 12; ++c) {
            whole[c] += chroma[c];
        }
        strongest.push_back(
            static_cast<int>(std::max_element(chroma.begin(), chroma.end()) - chroma.begin()));
    }
    const float loudest = *std::max_element(whole.begin(), whole.end());
    int present = 0;
    for (const float c : whole) {
        present += c > 0.2f * loudest ? 1 : 0;
    }
    EXPECT_GE(present, 5) << "a single tone or one chord would show one to four";
    // C sharp, D sharp, F sharp, G sharp and A sharp lie outside the key: little of them sounds.
    for (const int outside : {1, 3, 6, 8, 10}) {
        EXPECT_LT(whole[static_cast<std::size_t>(outside)], 0.2f * loudest) << "pitch class " << outside;
    }
    std::sort(strongest.begin(), strongest.end());
    const auto distinct = std::unique(strongest.begin(), strongest.end()) - strongest.begin();
    EXPECT_GE(distinct, 3) << "the chords change what sounds strongest";
}

TEST(MusicLoopTest, IsMadeOnceAndSharedEvenWhenSeveralThreadsAskFirst) {
    std::array<const engine::AudioClip*, 4> seen{};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = MusicLoop::Shared().get(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const engine::AudioClip* clip : seen) {
        EXPECT_EQ(clip, &Loop());
    }
}

} // namespace
} // namespace tarvelle
