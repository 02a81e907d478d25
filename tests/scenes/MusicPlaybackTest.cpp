// The game scene's music heard through the audio device (rendered into memory): it starts
// after the hidden first pitch step, falls silent when muted, and plays as one voice after the
// scene is loaded again.
#include "engine/AudioMixer.h"
#include "match/MatchFixture.h"
#include "platform/audio/OpenAlAudio.h"
#include "scenes/GameScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tarvelle::testing {
namespace {

class MusicPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = std::make_unique<platform::OpenAlAudio>(platform::AudioOutput::Loopback);
        if (!audio->HasDevice()) {
            GTEST_SKIP() << "This OpenAL has no loopback device.";
        }
        match.AddLevel(MakeLevel(1, {{0.0f, 0.0f, Human, 0, {1}}, {3.0f, 0.0f, Computer, 0, {0}}}));
        match.Start({});
        audio->Sync(*match.engine);
    }
    // Loudest sample heard over the given seconds of real time.
    float Listen(float seconds) {
        constexpr float frame = 1.0f / 60.0f;
        std::vector<float> out(static_cast<std::size_t>(frame * platform::OpenAlAudio::LoopbackRate));
        float peak = 0.0f;
        for (float t = 0.0f; t < seconds; t += frame) {
            match.engine->Step(frame);
            audio->Sync(*match.engine);
            audio->RenderLoopback(out);
            for (const float s : out) {
                peak = std::max(peak, std::abs(s));
            }
        }
        return peak;
    }

    MatchFixture match;
    std::unique_ptr<platform::OpenAlAudio> audio;
};

TEST_F(MusicPlaybackTest, StartsAfterTheHiddenPitchStepAndFallsSilentWhenMuted) {
    // At game speed 1.5 the first frame steps the pitch to 1.1: half a second of game time,
    // a third of a second of real time, without music.
    EXPECT_LT(Listen(0.25f), 1e-4f);
    const float playing = Listen(1.5f);
    EXPECT_GT(playing, 0.05f);
    EXPECT_LT(playing, 0.5f * engine::AudioMixer::DecibelsToGain(GameManager::QuietMasterVolume) + 0.01f)
        << "the loop's peak, quietened by the init panel's master volume";
    match.Manager().MuteSounds();
    Listen(0.05f);
    EXPECT_LT(Listen(0.5f), 1e-4f);
    match.Manager().UnmuteSounds();
    Listen(0.05f);
    EXPECT_GT(Listen(0.5f), 0.05f);
}

TEST_F(MusicPlaybackTest, OneVoicePlaysTheMusicAfterTheSceneIsLoadedAgain) {
    Listen(1.0f);
    ASSERT_EQ(audio->ActiveVoices(), 1);
    for (int load = 0; load < 2; ++load) {
        match.engine->LoadScene(GameSceneName);
        Listen(1.0f);
        EXPECT_EQ(audio->ActiveVoices(), 1);
    }
    EXPECT_GT(Listen(0.5f), 0.05f);
}

} // namespace
} // namespace tarvelle::testing
