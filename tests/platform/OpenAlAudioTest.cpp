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

// Clips from Sine, blocks of output and all times computed from sample counts use this one rate.
constexpr int Rate = OpenAlAudio::LoopbackRate;

// The default amplitude of 0.5 is the full strength that the fixed limits in the tests are
// measured against.
std::shared_ptr<const AudioClip> Sine(float frequency, float seconds, float amplitude = 0.5f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * Rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            amplitude * std::sin(2.0f * std::numbers::pi_v<float> * frequency * static_cast<float>(i) / Rate);
    }
    return std::make_shared<AudioClip>("Sine", std::move(samples), Rate);
}

// An empty or silent block gives 0.
float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

// Counts changes of sign, with zero taken as positive, so pure silence gives none. A sine changes
// sign twice per period, so one of 300 Hz gives about 600 a second.
int Crossings(std::span<const float> samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        count += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    }
    return count;
}

// Shares one engine, one mixer and one loopback output. Tests change sources and mixer levels and
// hear the result through Frame, which has to run before a change shows in the sound or in
// ActiveVoices.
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
        // Background sits under Master, so a source in it is scaled by both levels. Both start at
        // 0 dB, which leaves the sound as it is.
        mixer->AddGroup("Background", "Master", "BackgroundVolume");
    }
    AudioSource& AddSource(const std::shared_ptr<const AudioClip>& clip, bool loop = true) {
        auto& source = engine.CreateObject("Source").AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        // Sources sound only once a test calls Play.
        source.playOnAwake = false;
        source.outputMixer = mixer;
        source.outputGroup = "Background";
        return source;
    }
    // One frame of the engine, then the sound of that frame.
    std::vector<float> Frame(float seconds = 0.05f) {
        // The order matters: the step moves the sources on, Sync passes their state to OpenAL, and
        // only then is the block rendered, so a change made before the call is heard in this very
        // block.
        engine.Step(seconds);
        audio->Sync(engine);
        std::vector<float> out(static_cast<std::size_t>(seconds * Rate));
        audio->RenderLoopback(out);
        return out;
    }

    Engine engine;
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
    // Declared last and so destroyed first, while the engine and mixer it was synchronised with
    // still exist.
    std::unique_ptr<OpenAlAudio> audio;
};

TEST_F(OpenAlAudioTest, LoudnessFollowsTheSourceVolumeAndTheMixersDecibels) {
    AudioSource& source = AddSource(Sine(440.0f, 1.0f));
    source.Play();
    Frame();
    // Measured in the second frame, at full volume. Dividing by it cancels the clip's own
    // amplitude. A frame of 0.05 s holds 22 periods of 440 Hz, so every frame contains a true
    // peak.
    const float reference = Peak(Frame());
    ASSERT_GT(reference, 0.1f);
    struct Case {
        float volume;
        float master;
        float background;
    };
    // The levels in decibels add up where gains multiply: -6 and -14 make -20, a tenth of the
    // strength. A volume of 0.25 at -20 dB comes to 0.025.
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
    // At twice the speed the 0.3 s clip lasts 0.15 s. The 20 frames rendered below make a third of
    // a second, well past its end.
    AudioSource& source = AddSource(Sine(300.0f, 0.3f), false);
    source.pitch = 2.0f;
    source.Play();
    constexpr float frame = 1.0f / 60.0f;
    std::vector<float> sound;
    for (int i = 0; i < 20; ++i) {
        const auto out = Frame(frame);
        sound.insert(sound.end(), out.begin(), out.end());
    }
    // Start values are the wrong way round on purpose, so the first audible sample sets both ends.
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
    // The stretch counted starts after 10 ms and lasts 100 ms. 300 Hz at double speed is 600 Hz,
    // with 1200 crossings a second, so about 120 are expected.
    EXPECT_NEAR(static_cast<float>(Crossings(early)), 2.0f * 300.0f * 2.0f / 10.0f, 3.0f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(OpenAlAudioTest, LoopsPlayOnPausesHoldAndStoppedOrDestroyedSourcesFallSilent) {
    AudioSource& looped = AddSource(Sine(500.0f, 0.1f), true);
    looped.Play();
    // Five frames are 0.25 s, two and a half times the clip's length.
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_GT(Peak(Frame()), 0.1f) << "still sounding long after the clip's length";
    looped.Pause();
    // The frame in which the state changes may still carry a short fade, so its sound is dropped
    // and the next one measured.
    Frame();
    EXPECT_LT(Peak(Frame()), 1e-3f);
    looped.UnPause();
    Frame();
    EXPECT_GT(Peak(Frame()), 0.1f);
    EXPECT_EQ(audio->ActiveVoices(), 1);
    looped.PlayOneShot(Sine(900.0f, 0.2f));
    Frame();
    EXPECT_EQ(audio->ActiveVoices(), 2) << "a one-shot plays beside the clip";
    // Destroying the object ends both voices, the loop and the one-shot. The reference looped must
    // not be used after this.
    engine.Destroy(looped.Object());
    Frame();
    EXPECT_EQ(audio->ActiveVoices(), 0);
    EXPECT_LT(Peak(Frame()), 1e-3f);
}

TEST_F(OpenAlAudioTest, ASourceMadeAfterAnotherWasDestroyedIsHeard) {
    // As when a scene is loaded again: its music source goes, and the new scene's takes the voice.
    for (int scene = 0; scene < 3; ++scene) {
        SCOPED_TRACE(scene);
        AudioSource& music = AddSource(Sine(330.0f, 1.0f));
        music.Play();
        Frame();
        // Close to the full 0.5 in the very first frame, so a voice that is used again must not
        // start late or quietly.
        EXPECT_GT(Peak(Frame()), 0.4f);
        engine.Destroy(music.Object());
        Frame();
        EXPECT_LT(Peak(Frame()), 1e-3f);
    }
    AudioSource& once = AddSource(Sine(330.0f, 0.2f), false);
    once.Play();
    // Eight frames are 0.4 s, twice the clip's length, so it ends without being stopped.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_FALSE(once.IsPlaying());
    AudioSource& next = AddSource(Sine(330.0f, 1.0f));
    next.Play();
    Frame();
    EXPECT_GT(Peak(Frame()), 0.4f) << "the voice of a clip that ended by itself is reused too";
}

TEST_F(OpenAlAudioTest, ALongLoopRunsOnWithoutAGapOrClickWhileItsPitchAndTheMixerChange) {
    // Two seconds at the music's sample rate, a whole number of periods, so it loops seamlessly.
    constexpr int clipRate = 22050;
    // Two seconds of 220 Hz are exactly 440 periods, so the last sample leads straight into the
    // first.
    constexpr float tone = 220.0f;
    std::vector<float> samples(2 * clipRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] =
            0.5f * std::sin(2.0f * std::numbers::pi_v<float> * tone * static_cast<float>(i) / clipRate);
    }
    AudioSource& music = AddSource(std::make_shared<AudioClip>("Loop", std::move(samples), clipRate));
    music.Play();
    constexpr float frame = 1.0f / 30.0f;
    struct Stretch {
        const char* name;
        float pitch;
        float master;
        float background;
        int frames;
    };
    // Long enough at each pitch to cross the loop point at least once.
    const std::vector<Stretch> stretches = {{"normal", 1.0f, 0.0f, 0.0f, 75},
                                            {"faster", 1.5f, 0.0f, 0.0f, 60},
                                            {"background silenced", 1.3f, 0.0f, -80.0f, 15},
                                            {"fastest", 1.5f, 0.0f, 0.0f, 45},
                                            {"master muted", 1.5f, -80.0f, 0.0f, 15},
                                            {"back to normal", 1.0f, -6.0f, 0.0f, 75}};
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.name);
        music.pitch = s.pitch;
        mixer->SetFloat("MasterVolume", s.master);
        mixer->SetFloat("BackgroundVolume", s.background);
        // Counts as the first of the stretch's frames, which is why the loop below starts at 1.
        Frame(frame); // the gain and pitch ramps settle
        std::vector<float> sound;
        for (int i = 1; i < s.frames; ++i) {
            const auto out = Frame(frame);
            sound.insert(sound.end(), out.begin(), out.end());
        }
        const float gain = AudioMixer::DecibelsToGain(s.master) * AudioMixer::DecibelsToGain(s.background);
        // A silent stretch has no peaks or pitch to measure. The clip plays on underneath, and the
        // next stretch checks that it comes back whole.
        if (gain == 0.0f) {
            EXPECT_LT(Peak(sound), 1e-4f);
            continue;
        }
        // Every few milliseconds sound at full strength: a gap at the loop point would show here.
        constexpr std::size_t window = Rate / 200;
        // Each window is 5 ms and a period of 220 Hz about 4.5 ms, so even at normal pitch every
        // window holds a whole period and must reach the peak.
        for (std::size_t at = 0; at + window <= sound.size(); at += window) {
            ASSERT_GT(Peak(std::span<const float>(sound).subspan(at, window)), 0.45f * gain)
                << "at " << static_cast<float>(at) / Rate << " s";
        }
        // No click: no step between samples steeper than the sine itself takes.
        const float steepest = 0.5f * gain * 2.0f * std::numbers::pi_v<float> * tone * s.pitch / Rate;
        // The frames were joined into one vector, so steps across the border between two frames
        // are checked too.
        float step = 0.0f;
        for (std::size_t i = 1; i < sound.size(); ++i) {
            step = std::max(step, std::abs(sound[i] - sound[i - 1]));
        }
        EXPECT_LT(step, 1.1f * steepest);
        // Hardly above the clip's own 0.5, so a burst louder than the sine is caught as well.
        EXPECT_LE(Peak(sound), 0.51f * gain);
        const float seconds = static_cast<float>(sound.size()) / Rate;
        // At pitch 1.5 the tone is 330 Hz, which makes 660 crossings a second.
        EXPECT_NEAR(static_cast<float>(Crossings(sound)) / seconds, 2.0f * tone * s.pitch, 4.0f)
            << "the pitch follows the source";
    }
    EXPECT_EQ(audio->ActiveVoices(), 1) << "one voice all along";
}

// Stands apart from the fixture because it needs no loopback device and so runs where the other
// tests are skipped.
TEST(OpenAlAudioDeviceTest, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    // Set up before the audio output, so that a warning logged while the device is being opened is
    // captured.
    ScopedLogCapture log;
    Engine engine;
    OpenAlAudio audio(AudioOutput::Device, "No such sound device");
    EXPECT_FALSE(audio.HasDevice());
    auto& source = engine.CreateObject("Music").AddComponent<AudioSource>();
    source.clip = Sine(440.0f, 0.5f);
    source.Play();
    // Several rounds of Sync, so a warning repeated on every frame would raise the count above
    // one.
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
