// The music's pitch follows the game speed in the real game scene, and its steps are hidden by
// silencing the background group for half a second of game time.
#include "presentation/Playlist.h"

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/SceneObject.h"
#include "match/MatchFixture.h"
#include "scenes/GameScene.h"
#include "scenes/MusicLoop.h"
#include "scenes/MusicTemplate.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// In decibels, as the mixer's parameters are. The background group is back at full volume at 0.
constexpr float Silence = -80.0f;

// The game scene on a two-node level, with the music's source and the mixer at hand.
struct MusicScene {
    void Open(float gameSpeed, bool storedMute = false) {
        match.AddLevel(MakeLevel(1, {{0.0f, 0.0f, Human, 0, {1}}, {3.0f, 0.0f, Computer, 0, {0}}}));
        MatchFixture::Options options;
        options.gameSpeed = gameSpeed;
        // The mute has to be in the settings before Start, as a player's stored choice would be.
        if (storedMute) {
            options.intSettings.emplace_back("SOUND_MUTED_PREF", 1);
        }
        match.Start(options);
    }
    [[nodiscard]] engine::AudioSource& Music() const {
        engine::SceneObject* object = match.engine->Find(MusicObjectName);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<engine::AudioSource>();
    }
    [[nodiscard]] float Volume(const char* parameter) const {
        float decibels = 0.0f;
        EXPECT_TRUE(match.Manager().audioMixer->GetFloat(parameter, decibels)) << parameter;
        return decibels;
    }
    // Takes one step after the change, so what a test reads next is the state one frame later.
    void SetSpeed(float speed) {
        match.Manager().SetGameSpeed(speed);
        match.Step();
    }
    // Game time, because the half second of silence is counted in it too.
    [[nodiscard]] double Now() const { return match.engine->GetTime().GameTime(); }

    MatchFixture match;
};

class PlaylistTest : public ::testing::Test, public MusicScene {};

TEST_F(PlaylistTest, PitchStepsWithTheGameSpeed) {
    Open(1.0f);
    struct Case {
        float speed;
        float pitch;
    };
    // Steps of a fifth of the range above normal speed: the pitch rises at 1.4, 1.8, 2.2, 2.6, 3.0.
    const Case cases[] = {{0.75f, 1.0f}, {1.0f, 1.0f},  {1.25f, 1.0f}, {1.39f, 1.0f},
                          {1.41f, 1.1f}, {1.5f, 1.1f},  {1.79f, 1.1f}, {2.0f, 1.2f},
                          {2.5f, 1.3f},  {2.75f, 1.4f}, {3.0f, 1.5f},  {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SetSpeed(c.speed);
        EXPECT_FLOAT_EQ(Music().pitch, c.pitch);
    }
}

TEST_F(PlaylistTest, BackToNormalSpeedAndUpAgainToTheSameStepIsNeverSilenced) {
    Open(2.0f);
    EXPECT_FLOAT_EQ(Music().pitch, 1.2f);
    EXPECT_EQ(Volume("BackgroundVolume"), Silence) << "the first step from pitch 1 is hidden";
    // Just past the half second, so the first step's silence is over. The check below must hold,
    // or the later ones would say nothing about new silences.
    match.RunGameSeconds(0.6);
    ASSERT_EQ(Volume("BackgroundVolume"), 0.0f);

    SetSpeed(1.0f);
    EXPECT_FLOAT_EQ(Music().pitch, 1.0f);
    EXPECT_EQ(Volume("BackgroundVolume"), 0.0f);
    SetSpeed(2.0f);
    // The pitch does change from 1.0 to 1.2 here, but silence depends on the last step above
    // normal speed, not on the pitch just left.
    EXPECT_FLOAT_EQ(Music().pitch, 1.2f);
    EXPECT_EQ(Volume("BackgroundVolume"), 0.0f) << "the last step above normal speed was 1.2 already";
}

TEST_F(PlaylistTest, DraggingThroughSeveralStepsStaysSilentUntilHalfASecondAfterTheLast) {
    Open(1.0f);
    const double firstChange = Now();
    SetSpeed(2.0f);
    for (const float speed : {2.5f, 3.0f}) {
        // Past the half second of the first step: a routine left running would unmute here.
        while (Now() < firstChange + (speed == 2.5f ? 0.3 : 0.6)) {
            match.Step();
            ASSERT_EQ(Volume("BackgroundVolume"), Silence) << "at " << Now() - firstChange << " s";
        }
        SetSpeed(speed);
    }
    const double lastChange = Now();
    EXPECT_FLOAT_EQ(Music().pitch, 1.5f);
    // Stops short of the half second to leave room for the length of a frame; the 0.1 s after the
    // loop then carries the time past it.
    while (Now() < lastChange + 0.45) {
        match.Step();
        ASSERT_EQ(Volume("BackgroundVolume"), Silence) << "at " << Now() - lastChange << " s after the last";
    }
    match.RunGameSeconds(0.1);
    EXPECT_EQ(Volume("BackgroundVolume"), 0.0f);
    EXPECT_EQ(Volume("MasterVolume"), GameManager::QuietMasterVolume) << "the volumes of the init panel";
}

TEST_F(PlaylistTest, WhileMutedTheEndOfAPitchStepLeavesTheMixerAlone) {
    Open(1.0f);
    match.Manager().MuteSounds();
    SetSpeed(2.5f);
    // Well past the half second, so the step's end has come and gone while muted. Had it restored
    // the background group, the volumes below would show it.
    match.RunGameSeconds(1.0);
    EXPECT_EQ(Volume("MasterVolume"), Silence);
    EXPECT_EQ(Volume("BackgroundVolume"), Silence);
    EXPECT_EQ(Music().EffectiveVolume(), 0.0f);

    match.Manager().UnmuteSounds();
    // Unmuting brings back both groups, including the background one that the pitch step had also
    // silenced.
    EXPECT_EQ(Volume("MasterVolume"), GameManager::QuietMasterVolume);
    EXPECT_EQ(Volume("BackgroundVolume"), 0.0f);
    EXPECT_GT(Music().EffectiveVolume(), 0.4f);
}

TEST_F(PlaylistTest, ASceneLoadedAgainWhileAStepIsHiddenGetsItsMusicBack) {
    Open(1.0f);
    SetSpeed(2.0f);
    // Returning to normal does not end the silence the first step began. The new scene then starts
    // at pitch 1 with no step of its own to hide, so nothing but its start can lift the silence
    // left in the mixer.
    SetSpeed(1.0f);
    ASSERT_EQ(Volume("BackgroundVolume"), Silence);
    match.engine->LoadScene(GameSceneName);
    match.Step(2);
    match.RunGameSeconds(0.6);
    EXPECT_FLOAT_EQ(Music().pitch, 1.0f);
    EXPECT_EQ(Volume("BackgroundVolume"), 0.0f);
}

TEST(PlaylistStartTest, AStoredMuteIsInForceFromTheFirstFrame) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored muted" : "not stored");
        MusicScene fresh;
        fresh.Open(1.0f, stored);
        EXPECT_EQ(fresh.match.Manager().SoundMuted, stored);
        EXPECT_EQ(fresh.Volume("MasterVolume"), stored ? Silence : GameManager::QuietMasterVolume);
        // Compares two truth values, so it checks both passes: silent when the mute is stored,
        // audible when it is not.
        EXPECT_EQ(fresh.Music().EffectiveVolume() == 0.0f, stored);
    }
}

TEST_F(PlaylistTest, MusicLoopsOnTheBackgroundGroupAndOneSourcePlaysAfterTheSceneIsLoadedAgain) {
    Open(2.0f);
    // Searches again on each call, because a scene load replaces the sources and earlier pointers
    // must not be used after it.
    auto playingMusic = [this] {
        std::vector<engine::AudioSource*> playing;
        match.engine->ForEachEnabled<engine::AudioSource>([&](engine::AudioSource& source) {
            if (source.clip == MusicLoop::Shared() && source.IsPlaying()) {
                playing.push_back(&source);
            }
        });
        return playing;
    };
    // The first pass sees the scene as started, the next two see it after one and two loads. A
    // source that outlived its scene would make the count 2.
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("scene load " + std::to_string(load));
        const auto playing = playingMusic();
        ASSERT_EQ(playing.size(), 1u);
        const engine::AudioSource& music = *playing.front();
        EXPECT_TRUE(music.loop);
        EXPECT_EQ(music.outputGroup, "Background");
        EXPECT_EQ(music.outputMixer, match.Manager().audioMixer) << "the mixer the manager sets";
        // Speed 2 is kept across the loads, so each new source has to be brought to its pitch
        // again.
        EXPECT_FLOAT_EQ(music.pitch, 1.2f);
        match.engine->LoadScene(GameSceneName);
        match.Step(2);
    }
    match.RunGameSeconds(0.6);
    EXPECT_EQ(Volume("BackgroundVolume"), 0.0f) << "the new scene's playlist unmutes too";
}

TEST(PlaylistStartTest, AMutedGameLoadedAgainAfterALossKeepsItsGameSpeed) {
    // The kept mixer is muted already. Muting again would store the settings while the clock
    // still runs slowed down from the lost match, and that is not the player's game speed.
    MusicScene scene;
    scene.Open(2.0f, true);
    // Ends the match directly, without playing it to a loss. The second that follows gives the
    // slowdown time to take hold, which the next check makes sure of.
    scene.match.Controller().SetGameState(GameState::Ended);
    scene.match.RunGameSeconds(1.0);
    ASSERT_LT(scene.match.engine->GetTime().timeScale, 2.0f) << "the lost match slows down";
    scene.match.engine->LoadScene(GameSceneName);
    scene.match.Step(2);
    EXPECT_TRUE(scene.match.Manager().SoundMuted);
    EXPECT_EQ(scene.Volume("MasterVolume"), Silence);
    // Both the speed in use and the stored one are checked. If the slowed clock had been saved as
    // the player's speed, they would read below 2.
    EXPECT_FLOAT_EQ(scene.match.Manager().GameSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(scene.match.engine->GetSettings().GetFloat("GAME_SPEED_PREF"), 2.0f);
}

} // namespace
} // namespace tarvelle::testing
