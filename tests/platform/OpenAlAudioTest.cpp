// Plays sources through OpenAL into memory (a loopback device) and measures what comes out.
#include "platform/audio/OpenAlAudio.h"

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace tarvelle::platform {
namespace {

using namespace engine;

constexpr int Rate = OpenAlAudio::LoopbackRate;

std::shared_ptr<const AudioClip> Sine(float frequency, float seconds, float amplitude = 0.5f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) / Rate);
    }
    return std::make_shared<AudioClip>("Sine", std::move(samples), Rate);
}

float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

int Crossings(std::span<const float> samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        count += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    }
    return count;
}

class OpenAlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = std::make_unique<OpenAlAudio>(AudioOutput::Loopback);
        if (!audio->HasDevice()) {
            GTEST_SKIP() << "This OpenAL has no loopback device.";
        }
        mixer->ExposeParameter("MasterVolume", 0.0f);
        mixer->ExposeParameter("BackgroundVolume", 0.0f);
        mixer->AddGroup("Master", {}, "MasterVolume");
        mixer->AddGroup("Background", "Master", "BackgroundVolume");
    }
    AudioSource& AddSource(const std::shared_ptr<const AudioClip>& clip, bool loop = true) {
        auto& source = engine.CreateObject("Source").AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        source.playOnAwake = false;
        source.outputMixer = mixer;
        source.outputGroup = "Background";
        return source;
    }
    // One frame of the engine, then the sound of that frame.
    std::vector<float> Frame(float seconds = 0.05f) {
        engine.Step(seconds);
        audio->Sync(engine);
        std::vector<float> out(static_cast<std::size_t>(seconds * Rate));
        audio->RenderLoopback(out);
        return out;
    }

    Engine engine;
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
    std::unique_ptr<OpenAlAudio> audio;
};

TEST_F(OpenAlAudioTest, LoudnessFollowsTheSourceVolumeAndTheMixersDecibels) {
    AudioSource& source = AddSource(Sine(440.0f, 1.0f));
    source.Play();
    Frame();
    const float reference = Peak(Frame());
    ASSERT_GT(reference, 0.1f);
    struct Case {
        float volume;
        float master;
        float background;
    };
    const std::vector<Case> cases = {{0.5f, 0.0f, 0.0f},
                                     {1.0f, -6.0f, 0.0f},
                                     {1.0f, -6.0f, -14.0f},
                                     {0.25f, 0.0f, -20.0f},
                                     {1.0f, -80.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " " + std::to_string(c.master) + " " +
                     std::to_string(c.background));
        source.volume = c.volume;
        mixer->SetFloat("MasterVolume", c.master);
        mixer->SetFloat("BackgroundVolume", c.background);
        Frame(); // let OpenAL's gain ramp settle
        const float expected =
            c.volume * AudioMixer::DecibelsToGain(c.master) * AudioMixer::DecibelsToGain(c.background);
        EXPECT_NEAR(Peak(Frame()) / reference, expected, 0.02f);
    }
}

TEST_F(OpenAlAudioTest, PitchSpeedsTheClipUpAndShortensIt) {
    AudioSource& source = AddSource(Sine(300.0f, 0.3f), false);
    source.pitch = 2.0f;
    source.Play();
    constexpr float frame = 1.0f / 60.0f;
    std::vector<float> sound;
    for (int i = 0; i < 20; ++i) {
        const auto out = Frame(frame);
        sound.insert(sound.end(), out.begin(), out.end());
    }
    std::size_t first = sound.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (std::abs(sound[i]) > 1e-3f) {
            first = std::min(first, i);
            last = i;
        }
    }
    EXPECT_LT(first, 30u) << "the clip starts with the frame that played it";
    // Half the clip's length; the engine's clock, a frame ahead of the sound, ends it one frame early.
    const auto heard = static_cast<float>(last - first) / Rate;
    EXPECT_GT(heard, 0.15f - 1.5f * frame);
    EXPECT_LT(heard, 0.15f + 0.002f);
    // Twice as many zero crossings per second as the clip holds.
    const std::span<const float> early(sound.data() + Rate / 100, Rate / 10);
    EXPECT_NEAR(static_cast<float>(Crossings(early)), 2.0f * 300.0f * 2.0f / 10.0f, 3.0f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(OpenAlAudioTest, LoopsPlayOnPausesHoldAndStoppedOrDestroyedSourcesFallSilent) {
    AudioSource& looped = AddSource(Sine(500.0f, 0.1f), true);
    looped.Play();
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_GT(Peak(Frame()), 0.1f) << "still sounding long after the clip's length";
    looped.Pause();
    Frame();
    EXPECT_LT(Peak(Frame()), 1e-3f);
    looped.UnPause();
    Frame();
    EXPECT_GT(Peak(Frame()), 0.1f);
    EXPECT_EQ(audio->ActiveVoices(), 1);
    looped.PlayOneShot(Sine(900.0f, 0.2f));
    Frame();
    EXPECT_EQ(audio->ActiveVoices(), 2) << "a one-shot plays beside the clip";
    engine.Destroy(looped.Object());
    Frame();
    EXPECT_EQ(audio->ActiveVoices(), 0);
    EXPECT_LT(Peak(Frame()), 1e-3f);
}

TEST(OpenAlAudioDeviceTest, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    ScopedLogCapture log;
    Engine engine;
    OpenAlAudio audio(AudioOutput::Device, "No such sound device");
    EXPECT_FALSE(audio.HasDevice());
    auto& source = engine.CreateObject("Music").AddComponent<AudioSource>();
    source.clip = Sine(440.0f, 0.5f);
    source.Play();
    for (int i = 0; i < 5; ++i) {
        engine.Step(0.1f);
        audio.Sync(engine);
    }
    EXPECT_EQ(audio.ActiveVoices(), 0);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        warnings += line.text.find("runs silently") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

} // namespace
} // namespace tarvelle::platform
