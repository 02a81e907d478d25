/*
 * Checks how sounds are timed and how loud they come out, without needing an audio device: clips
 * are plain sample vectors and playback moves on when the engine is stepped. A mixer turns named
 * decibel parameters into gains that multiply down a tree of groups, and a source scales its own
 * volume by the gain of the group it is routed to. The source tests share one fixture, which owns
 * the engine; they start a source, step a fixed number of frames and then read its state and
 * position.
 */
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvelle::engine {
namespace {

// An eighth of a second is exact in binary, so adding up frames brings no rounding error and
// positions can be compared exactly. Eight frames make one second.
constexpr float Frame = 0.125f;

// One second of silence at 100 samples per second.
std::shared_ptr<const AudioClip> OneSecondClip() {
    return std::make_shared<AudioClip>("tone", std::vector<float>(100, 0.0f), 100);
}

TEST(AudioMixerTest, DecibelsMapToGainAndMinus80IsSilence) {
    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10 to the power of decibels / 20, so -20 gives 0.1. At -79.9 the formula still
    // holds, while -80 and below give exactly 0: the floor is a step, not a fade.
    const std::vector<Case> cases{
        {0.0f, 1.0f},         {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {20.0f, 10.0f},
        {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},   {-80.01f, 0.0f}, {-200.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decibels);
        // The tolerance is 0.1 percent of the expected gain, since a fixed one would hide errors
        // in the tiny gains. The extra 1e-9 leaves some room where the expected gain is 0.
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-3f + 1e-9f);
    }
    for (const float db : {0.0f, -6.0f, -40.0f, 12.0f}) {
        EXPECT_NEAR(AudioMixer::GainToDecibels(AudioMixer::DecibelsToGain(db)), db, 1e-3f);
    }
    // Zero and negative gains have no logarithm, so they map to the -80 floor.
    EXPECT_EQ(AudioMixer::GainToDecibels(0.0f), -80.0f);
    EXPECT_EQ(AudioMixer::GainToDecibels(-1.0f), -80.0f);
}

TEST(AudioMixerTest, ExposedParametersAreSetByNameAndDriveTheGroupGains) {
    AudioMixer mixer;
    mixer.ExposeParameter("MasterVolume", 0.0f);
    mixer.ExposeParameter("BackgroundVolume", 0.0f);
    EXPECT_THROW(mixer.ExposeParameter("MasterVolume"), std::invalid_argument);

    // An arbitrary start value that shows a failed GetFloat leaves its output argument untouched.
    float value = 123.0f;
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 123.0f);
    EXPECT_TRUE(mixer.SetFloat("MasterVolume", -6.0206f));
    EXPECT_TRUE(mixer.GetFloat("MasterVolume", value));
    EXPECT_EQ(value, -6.0206f);

    mixer.AddGroup("Master", {}, "MasterVolume");
    mixer.AddGroup("Music", "Master", "BackgroundVolume");
    mixer.AddGroup("Effects", "Master");
    // A parent group and a volume parameter must exist before a group names them, and a group name
    // can be used once.
    EXPECT_THROW(mixer.AddGroup("Voices", "Nowhere"), std::invalid_argument);
    EXPECT_THROW(mixer.AddGroup("Voices", "Master", "VoiceVolume"), std::invalid_argument);
    EXPECT_THROW(mixer.AddGroup("Music", "Master"), std::invalid_argument);

    // Effects has no parameter of its own, so it takes the gain of Master alone. Music multiplies
    // both: 0.5 * 1.0 = 0.5.
    EXPECT_NEAR(mixer.GroupGain("Effects"), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer.GroupGain("Music"), 0.5f, 1e-4f);
    EXPECT_TRUE(mixer.SetFloat("BackgroundVolume", -80.0f));
    // Silencing Music leaves its sibling Effects at 0.5, whereas silencing Master below reaches
    // its children.
    EXPECT_EQ(mixer.GroupGain("Music"), 0.0f);
    EXPECT_NEAR(mixer.GroupGain("Effects"), 0.5f, 1e-4f);
    EXPECT_TRUE(mixer.SetFloat("MasterVolume", -80.0f));
    EXPECT_EQ(mixer.GroupGain("Effects"), 0.0f);
    // The empty name stands for no group and gives full gain; an unknown name throws instead.
    EXPECT_EQ(mixer.GroupGain(""), 1.0f);
    EXPECT_THROW(static_cast<void>(mixer.GroupGain("Voices")), std::invalid_argument);
}

TEST(AudioClipTest, LengthIsSamplesOverRate) {
    EXPECT_DOUBLE_EQ(AudioClip("c", std::vector<float>(22050), 44100).Length(), 0.5);
    // A clip without samples is allowed and has length 0, but a rate of 0 is refused because the
    // length divides by it.
    EXPECT_DOUBLE_EQ(AudioClip("empty", {}, 44100).Length(), 0.0);
    EXPECT_THROW(AudioClip("bad", {0.0f}, 0), std::invalid_argument);
}

class AudioSourceTest : public testing::Test {
protected:
    // The source comes back idle, so a test has to call Play itself. The engine's object holds the
    // component, so the reference must not outlive the engine.
    AudioSource& MakeSource() {
        AudioSource& source = engine.CreateObject("sound").AddComponent<AudioSource>();
        source.clip = OneSecondClip();
        return source;
    }
    // Frames until the source stops playing, at most limit.
    int FramesUntilSilent(AudioSource& source, int limit = 100) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step(Frame);
            if (!source.IsPlaying()) {
                return frame;
            }
        }
        // No expected count is -1, so a source that plays on past the limit fails the comparison
        // instead of looping forever.
        return -1;
    }

    Engine engine;
};

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthOverThePitchInRealTime) {
    struct Case {
        float pitch;
        float timeScale;
        int frames; // of 0.125 s real time
    };
    // One second at pitch 1.5 lasts 0.667 s: over after the sixth frame (0.75 s).
    const std::vector<Case> cases{
        {1.0f, 1.0f, 8}, {1.5f, 1.0f, 6}, {1.5f, 3.0f, 6}, {0.5f, 0.75f, 16}, {3.0f, 1.0f, 3}};
    // The count is 8 frames / pitch, rounded up: pitch 0.5 gives 16, and pitch 3 gives 2.67, so 3.
    // Time scale plays no part, as the two cases with pitch 1.5 show.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
        AudioSource& source = MakeSource();
        source.pitch = c.pitch;
        engine.GetTime().timeScale = c.timeScale;
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_EQ(FramesUntilSilent(source), c.frames);
        // Reaching the end also puts the position back to 0.
        EXPECT_EQ(source.PlaybackTime(), 0.0);
    }
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndPlaysOn) {
    AudioSource& source = MakeSource();
    source.loop = true;
    source.pitch = 1.5f;
    source.Play();
    for (int i = 0; i < 6; ++i) {
        engine.Step(Frame);
    }
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.PlaybackTime(), 0.125, 1e-9); // 1.125 s into a 1 s clip
    // Play on a source that is already playing starts it again from 0. IsPlaying is true before
    // and after, so the higher serial is what reveals the restart.
    const auto serial = source.PlaySerial();
    source.Play();
    EXPECT_GT(source.PlaySerial(), serial);
    EXPECT_EQ(source.PlaybackTime(), 0.0);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionMuteDoesNotAndStopRewinds) {
    AudioSource& source = MakeSource();
    source.Play();
    engine.Step(Frame);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    // This frame passes while paused and must not count, so the position stays at the 0.125 of the
    // first frame.
    engine.Step(Frame);
    EXPECT_DOUBLE_EQ(source.PlaybackTime(), 0.125);
    source.UnPause();
    // A muted source keeps moving, here from 0.125 to 0.25, although its effective volume is 0.
    source.mute = true;
    engine.Step(Frame);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_DOUBLE_EQ(source.PlaybackTime(), 0.25);
    EXPECT_EQ(source.EffectiveVolume(), 0.0f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.PlaybackTime(), 0.0);
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheClipAndEndOnTheirOwn) {
    AudioSource& source = MakeSource();
    source.PlayOneShot(OneSecondClip(), 0.5f);
    // 25 samples at 100 per second last 0.25 s, which is two frames.
    source.PlayOneShot(std::make_shared<AudioClip>("blip", std::vector<float>(25), 100));
    ASSERT_EQ(source.OneShots().size(), 2u);
    // IsPlaying speaks for the main clip alone; one-shots have to be looked up in OneShots.
    EXPECT_FALSE(source.IsPlaying());
    engine.Step(Frame);
    engine.Step(Frame);
    ASSERT_EQ(source.OneShots().size(), 1u); // the quarter-second blip is over
    EXPECT_EQ(source.OneShots()[0].volumeScale, 0.5f);
    // Six more frames bring the total to eight, the full second of the remaining one-shot.
    for (int i = 0; i < 6; ++i) {
        engine.Step(Frame);
    }
    EXPECT_TRUE(source.OneShots().empty());
}

TEST_F(AudioSourceTest, ActivationPlaysOnAwakeAndInactiveSourcesRefuseToPlay) {
    SceneObject& object = engine.CreateObject("music");
    // The object is switched off before the source is added, so the source starts out inactive and
    // the later activation is what triggers playOnAwake, which is on by default.
    object.SetActive(false);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = OneSecondClip();
    {
        ScopedLogCapture log;
        source.Play();
        source.PlayOneShot(OneSecondClip());
        EXPECT_TRUE(log.Contains("disabled or its object inactive", LogLevel::Warning));
    }
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.OneShots().empty());

    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    engine.Step(Frame);
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());

    // With playOnAwake off, activating the object again stays silent: deactivation stopped the
    // clip and did not merely pause it.
    source.playOnAwake = false;
    object.SetActive(true);
    EXPECT_FALSE(source.IsPlaying());
    // The source is active now, so the missing clip is the reason for refusal. Play logs a warning
    // and does not throw.
    source.clip.reset();
    ScopedLogCapture log;
    source.Play();
    EXPECT_TRUE(log.Contains("has no clip", LogLevel::Warning));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, EffectiveVolumeIsTheSourceVolumeThroughItsMixerGroup) {
    auto mixer = std::make_shared<AudioMixer>();
    mixer->ExposeParameter("MasterVolume", -6.0206f);
    mixer->ExposeParameter("BackgroundVolume", 0.0f);
    mixer->AddGroup("Master", {}, "MasterVolume");
    mixer->AddGroup("Music", "Master", "BackgroundVolume");
    AudioSource& source = MakeSource();
    source.volume = 0.8f;
    // Without a mixer the source's own volume is the result.
    EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.8f);
    source.outputMixer = mixer;
    source.outputGroup = "Music";
    // 0.8 * 0.5 from Master * 1.0 from Music = 0.4.
    EXPECT_NEAR(source.EffectiveVolume(), 0.4f, 1e-4f);
    // The source is not touched here: a change in the mixer shows up the next time the effective
    // volume is read.
    mixer->SetFloat("BackgroundVolume", -80.0f);
    EXPECT_EQ(source.EffectiveVolume(), 0.0f);
}

} // namespace
} // namespace tarvelle::engine
