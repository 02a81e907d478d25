/*
 * Checks how the game manager keeps the player's progress, game speed and mute setting in step
 * with the running match. Two set-ups are used: MatchFixture starts with chosen values, while
 * FreshGame starts on whatever the test has put into its data folder. The tests then change the
 * match state or call the manager, and compare its answers with what really took effect: the
 * engine's time scale, the mixer's volumes, the stored settings and the save file read back from
 * disk. Level files and stored profiles have to be in place before the start, since that is when
 * the manager reads them.
 */
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "match/Constants.h"
#include "match/MatchFixture.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"
#include "support/RecordingAnalyticsSink.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::ScopedLogCapture;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::RecordingAnalyticsSink;

// The human's node beside a computer node, with a neutral node off to the side: one strong
// group conquers the computer node and wins.
LevelData DuelLevel(std::int32_t id) {
    // Node 0 is linked to both others, but they are not linked to each other, so anything passing
    // between the computer and the neutral node has to go through the human's node.
    return MakeLevel(id, {{-3, 0, 1, 0, {1, 2}}, {3, 0, 2, 0, {0}}, {0, 3, 0, 4, {0}}});
}

float MixerValue(const std::shared_ptr<engine::AudioMixer>& mixer, const char* parameter) {
    // The odd starting value matches no volume expected here. If the mixer is null or does not
    // know the parameter, the caller's comparison fails too, instead of passing by chance on 0.
    float value = 12345.0f;
    EXPECT_TRUE(mixer != nullptr && mixer->GetFloat(parameter, value)) << parameter;
    return value;
}

std::int32_t UnlockedOnDisk(const fs::path& dataFolder) {
    // A new GameSaveFile reads the folder each time, so the answer comes from disk and not from
    // the manager's memory. It is the stored number as it stands: the manager applies the limits,
    // not this load.
    return GameSaveFile(dataFolder).Load().Profile.UnlockedMaxLevel;
}

// Gives node 0 a group strong enough to take node 1 at once, starts and runs to the end.
void WinByConquest(MatchFixture& match) {
    // The units and the target are set before the match starts, so the group can leave from the
    // first frame on.
    match.Node(0).SetUnitsCount(30);
    match.Node(0).SetTarget(&match.Node(1));
    match.Controller().PlayLevel();
    // The limit of 3600 frames turns a match that never ends into a failure instead of an endless
    // loop.
    for (int frame = 0; frame < 60 * 60 && match.Controller().GetGameState() != GameState::Ended; ++frame) {
        match.Step();
    }
    // A failed ASSERT leaves just this helper, not the test that called it, so a caller still runs
    // its own checks afterwards.
    ASSERT_EQ(match.Controller().GetGameState(), GameState::Ended);
    ASSERT_EQ(match.Controller().GetEndReason(), EndReason::Win);
}

// The game scene on a data folder the test prepares itself, with no preset profile or settings,
// opening on whatever level the profile selects.
class FreshGame {
public:
    FreshGame() = default;
    // The engine's shutdown writes settings into the data folder, so it ends before the folder goes.
    ~FreshGame() { engine.reset(); }
    // Deleting the copy operations also stops moves from being generated, so the engine stays in
    // one object with the folders it was configured with.
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    // Call it before Start, which loads the scene at once. The level goes into the overlay folder
    // for assets, not into the data folder that holds the player's save. The file name comes from
    // the id, so the same id means the same file.
    void AddLevel(const LevelData& level) {
        const fs::path folder = _overlay.Path() / "Levels";
        fs::create_directories(folder);
        engine::files::WriteTextAtomic(folder / ("level_" + std::to_string(level.Id) + ".json"),
                                       LevelJson::Serialize(level));
    }
    void Start() {
        engine::EngineConfig config;
        config.dataFolder = _data.Path();
        config.assetsOverlay = _overlay.Path();
        // The config is complete before the engine is built from it, so both folders are known
        // when the scene loads.
        engine = std::make_unique<engine::Engine>(config);
        engine->LoadSceneNow(RegisterGameScene(*engine));
        // One frame is run so that the scene has been updated once before a test looks at it.
        engine->Step(1.0f / 60.0f);
    }
    // Needs Start first, as the engine pointer is empty until then.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(1.0f / 60.0f);
        }
    }
    [[nodiscard]] const fs::path& DataFolder() const { return _data.Path(); }
    [[nodiscard]] GameManager& Manager() const { return GameManager::Require(); }
    // The manager and the controller are found through their global instances and looked up on
    // each call. After a scene load this returns the new controller, while a reference taken
    // before the load points to a destroyed one.
    [[nodiscard]] LevelController& Controller() const { return *LevelController::Instance(); }

    // Declared before the two folders, so the automatic destruction of members, which runs
    // backwards, would end it after them. That is why the destructor resets it explicitly.
    std::unique_ptr<engine::Engine> engine;

private:
    testing::TempFolder _data;
    testing::TempFolder _overlay;
};

class GameManagerTest : public ::testing::Test {
protected:
    // The level and the unlocked value given here replace those in the options; the other options
    // pass through unchanged. Just this one level is added by the test, so a test that moves to
    // other levels needs more than this.
    void StartOn(std::int32_t level, std::int32_t unlocked, MatchFixture::Options options = {}) {
        options.openLevel = level;
        options.unlocked = unlocked;
        match.AddLevel(DuelLevel(level));
        match.Start(options);
    }
    [[nodiscard]] float TimeScale() const { return match.engine->GetTime().timeScale; }
    [[nodiscard]] engine::Settings& Settings() const { return match.engine->GetSettings(); }

    // A new one is made for each test. The tests that run a table of cases build their own fixture
    // for each case and leave this one unstarted.
    MatchFixture match;
};

// ----- start-up

TEST(GameManagerFirstStartTest, OpensOnLevelOneAtTheDefaultSpeedUnmutedWithoutLoggingAnything) {
    // Created before the game, so that lines logged during start-up are caught as well.
    const ScopedLogCapture log;
    FreshGame game;
    game.AddLevel(DuelLevel(1));
    game.Start();
    GameManager& manager = game.Manager();
    EXPECT_FLOAT_EQ(game.engine->GetTime().timeScale, 1.5f);
    EXPECT_FLOAT_EQ(manager.GameSpeed(), 1.5f);
    EXPECT_FALSE(manager.SoundMuted);
    EXPECT_EQ(manager.UnlockedMaxLevel(), 1);
    EXPECT_EQ(manager.SelectedLevel(), 1);
    EXPECT_EQ(manager.ActualLevel.Id, 1);
    EXPECT_EQ(game.Controller().GetActualLevelId(), 1);
    for (const auto& line : log.Lines()) {
        ADD_FAILURE() << "unexpected log line: " << line.text;
    }
    // The save file is first written by the first save, not at start-up.
    EXPECT_FALSE(fs::exists(game.DataFolder() / GameSaveFile::FileName));
}

TEST_F(GameManagerTest, StoredGameSpeedIsClampedOnLoading) {
    struct Case {
        float stored;
        float loaded;
    };
    // The limits are 0.75 and 3. Values outside move to the nearer limit, the limits themselves
    // are allowed, and 2.2 between them comes through unchanged.
    for (const Case c :
         {Case{5.0f, 3.0f}, Case{0.1f, 0.75f}, Case{3.0f, 3.0f}, Case{0.75f, 0.75f}, Case{2.2f, 2.2f}}) {
        SCOPED_TRACE(c.stored);
        MatchFixture fixture;
        fixture.AddLevel(DuelLevel(1));
        MatchFixture::Options options;
        options.gameSpeed = c.stored;
        fixture.Start(options);
        EXPECT_FLOAT_EQ(fixture.Manager().GameSpeed(), c.loaded);
        EXPECT_FLOAT_EQ(fixture.engine->GetTime().timeScale, c.loaded);
        // The match runs at the clamped speed once it starts.
        fixture.Controller().PlayLevel();
        EXPECT_FLOAT_EQ(fixture.engine->GetTime().timeScale, c.loaded);
    }
}

TEST(GameManagerFirstStartTest, DamagedSaveWithAGoodBackupOpensOnTheBackupsLevel) {
    FreshGame game;
    game.AddLevel(DuelLevel(1));
    game.AddLevel(DuelLevel(9));
    const GameSaveFile file(game.DataFolder());
    GameSave profile;
    profile.UnlockedMaxLevel = 9;
    file.Save(profile);
    file.Save(profile); // the first save becomes the backup
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    // Only the main file is damaged; the backup from the first save stays readable.
    engine::files::WriteTextAtomic(file.Path(), std::string("\x00\x01\x00\x00\x00\xff", 6));

    // Starts after the two saves, so the warning looked for below must come from the loading at
    // start-up.
    const ScopedLogCapture log;
    game.Start();
    EXPECT_EQ(game.Manager().UnlockedMaxLevel(), 9);
    EXPECT_EQ(game.Manager().SelectedLevel(), 9);
    EXPECT_EQ(game.Controller().GetActualLevelId(), 9);
    EXPECT_TRUE(log.Contains("backup", LogLevel::Warning));
}

TEST(GameManagerFirstStartTest, ProfileThatCannotBeWrittenIsLoggedAndTheGameGoesOnWithTheMemoryProfile) {
    FreshGame game;
    game.AddLevel(DuelLevel(1));
    game.AddLevel(DuelLevel(2));
    // A folder where the save file belongs can be neither opened as a profile nor replaced.
    fs::create_directories(game.DataFolder() / GameSaveFile::FileName);
    const ScopedLogCapture log;
    game.Start();
    EXPECT_TRUE(log.Contains(GameSaveFile::FileName, LogLevel::Info));
    EXPECT_EQ(game.Manager().UnlockedMaxLevel(), 1);

    // Skipping counts as winning. The new level is unlocked in memory first, and the failed write
    // does not take it back.
    game.Manager().SkipLevel();
    EXPECT_EQ(game.Controller().GetGameState(), GameState::Ended);
    EXPECT_EQ(game.Manager().UnlockedMaxLevel(), 2);
    EXPECT_TRUE(log.Contains("could not be saved", LogLevel::Error));
    EXPECT_TRUE(fs::is_directory(game.DataFolder() / GameSaveFile::FileName));

    // The game carries on, and the next save writes what the memory profile holds.
    game.Step(5);
    game.Controller().PlayNextLevel();
    EXPECT_EQ(game.Controller().GetActualLevelId(), 2);
    // Removing a folder this way works only if it is empty, so this also shows that the failed
    // save left nothing inside it.
    fs::remove(game.DataFolder() / GameSaveFile::FileName);
    // Changing the counter saves the whole profile, so the level unlocked earlier reaches the disk
    // along with it.
    game.Manager().IncrementAchievementToSync();
    const GameSave onDisk = GameSaveFile(game.DataFolder()).Load().Profile;
    EXPECT_EQ(onDisk.UnlockedMaxLevel, 2);
    EXPECT_EQ(onDisk.TarvelleMasterPintsToSync, 1);
}

// ----- the unlock rule

TEST_F(GameManagerTest, WinningTheHighestUnlockedLevelUnlocksTheNextAndReplayingAnOlderOneChangesNothing) {
    // The table crosses two questions: whether the level is the highest unlocked one, and whether
    // it was won or skipped. Only the first matters: level 7 of 7 gives 8 both ways, and level 3
    // of 7 leaves 7.
    struct Case {
        const char* name;
        std::int32_t level;
        std::int32_t unlocked;
        bool skip;
        std::int32_t unlockedAfter;
    };
    const Case cases[] = {
        {"win of the highest level", 7, 7, false, 8},
        {"skip of the highest level", 7, 7, true, 8},
        {"win of an older level", 3, 7, false, 7},
        {"skip of an older level", 3, 7, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture fixture;
        fixture.AddLevel(DuelLevel(c.level));
        MatchFixture::Options options;
        options.openLevel = c.level;
        options.unlocked = c.unlocked;
        fixture.Start(options);
        // Put in place after the start, so the record holds what happens from here on and nothing
        // from the opening.
        RecordingAnalyticsSink& analytics = RecordingAnalyticsSink::InstallOnLiveService();
        // State-change subscribers see the level already unlocked.
        std::optional<std::int32_t> unlockedSeenAtEnd;
        const auto connection = fixture.Controller().OnGameStateChange.Connect([&] {
            if (fixture.Controller().GetGameState() == GameState::Ended) {
                unlockedSeenAtEnd = fixture.Manager().UnlockedMaxLevel();
            }
        });
        if (c.skip) {
            fixture.Manager().SkipLevel();
        } else {
            WinByConquest(fixture);
        }
        EXPECT_EQ(fixture.Controller().GetEndReason(), EndReason::Win);
        EXPECT_EQ(fixture.Manager().UnlockedMaxLevel(), c.unlockedAfter);
        EXPECT_EQ(unlockedSeenAtEnd, c.unlockedAfter);
        EXPECT_EQ(UnlockedOnDisk(fixture.DataFolder()), c.unlockedAfter);
        const auto finished = analytics.Named("level_finished");
        if (c.unlockedAfter > c.unlocked) {
            ASSERT_EQ(finished.size(), 1u);
            // The event names the level that was finished and not the one it unlocked: 7 when the
            // profile moves from 7 to 8.
            EXPECT_EQ(finished[0].Parameters.at(0), (AnalyticsParameter{"level_id", c.unlocked}));
        } else {
            EXPECT_TRUE(finished.empty());
        }
    }
}

// ----- game speed

TEST_F(GameManagerTest, SpeedChangeIsStoredUnlessTheMatchHasEnded) {
    // The points in a match at which the speed is changed. Both ways of ending are listed, since
    // neither may store the new speed.
    enum class Reach { Init, Started, Paused, EndedWin, EndedFail };
    struct Case {
        const char* name;
        Reach reach;
        bool stored;
    };
    const Case cases[] = {
        {"Init", Reach::Init, true},
        {"Started", Reach::Started, true},
        {"Paused", Reach::Paused, true},
        {"Ended with a win", Reach::EndedWin, false},
        {"Ended with a loss", Reach::EndedFail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture fixture;
        fixture.AddLevel(DuelLevel(1));
        MatchFixture::Options options;
        options.gameSpeed = 1.5f;
        fixture.Start(options);
        LevelController& controller = fixture.Controller();
        switch (c.reach) {
        case Reach::Init:
            break;
        case Reach::Started:
            controller.PlayLevel();
            break;
        case Reach::Paused:
            controller.PlayLevel();
            controller.PauseGame();
            break;
        case Reach::EndedWin:
            controller.PlayLevel();
            fixture.Manager().SkipLevel();
            break;
        case Reach::EndedFail:
            controller.PlayLevel();
            controller.SetGameState(GameState::Ended); // the end reason is still Fail
            break;
        }
        // A few frames pass, so that the change is made in a settled state and not in the frame of
        // the switch.
        fixture.Step(3);
        fixture.Manager().SetGameSpeed(2.5f);
        // The engine takes the new speed in every case, even after the end. What differs is
        // whether the manager remembers it, as the next lines check in memory and in the settings.
        EXPECT_FLOAT_EQ(fixture.engine->GetTime().timeScale, 2.5f);
        const float expected = c.stored ? 2.5f : 1.5f;
        EXPECT_FLOAT_EQ(fixture.Manager().GameSpeed(), expected);
        EXPECT_FLOAT_EQ(fixture.engine->GetSettings().GetFloat(Constants::GameSpeedPref), expected);
        // The next state change puts the chosen speed back in force.
        controller.RestartLevel();
        EXPECT_FLOAT_EQ(fixture.engine->GetTime().timeScale, expected);
    }
}

TEST_F(GameManagerTest, SlowedTimeScaleAfterALossIsNeverStored) {
    StartOn(1, 1);
    match.Controller().PlayLevel();
    match.Controller().SetGameState(GameState::Ended);
    match.RunGameSeconds(3.0);
    // Makes sure that the slowdown has really set in; at normal speed the checks below would prove
    // nothing.
    ASSERT_LT(TimeScale(), 1.0f);
    // Saving the settings at this moment must write the remembered speed of 1.5 and not the time
    // scale in force.
    match.Manager().MuteSounds(); // saves the settings
    EXPECT_FLOAT_EQ(Settings().GetFloat(Constants::GameSpeedPref), 1.5f);
    EXPECT_FLOAT_EQ(match.Manager().GameSpeed(), 1.5f);
}

// ----- cloud profile

TEST_F(GameManagerTest, CloudProfileIsAdoptedOnlyWhenItIsHigher) {
    struct Case {
        std::int32_t local;
        std::int32_t cloud;
        bool adopted;
    };
    // Equal and lower cloud values are both refused, so the comparison is strict. The last two
    // cases adopt a higher value, near and far.
    for (const Case c : {Case{12, 12, false}, Case{13, 12, false}, Case{5, 12, true}, Case{5, 60, true}}) {
        SCOPED_TRACE(std::to_string(c.local) + " local, " + std::to_string(c.cloud) + " in the cloud");
        MatchFixture fixture;
        fixture.AddLevel(DuelLevel(c.local));
        fixture.AddLevel(DuelLevel(c.cloud));
        MatchFixture::Options options;
        options.openLevel = c.local;
        options.unlocked = c.local;
        fixture.Start(options);
        // The match is running when the cloud value arrives, so the state at the end tells the
        // cases apart: adopting opens a new level in Init, and refusing leaves the match Started.
        fixture.Controller().PlayLevel();
        // Reading the time throws if the file is absent, so a profile must already be on disk
        // here. An unchanged time later proves that a refused value causes no write at all.
        const auto savedBefore = fs::last_write_time(fixture.DataFolder() / GameSaveFile::FileName);
        // The subscription comes after the start, so the opening of the first level does not set
        // the flag.
        bool levelChanged = false;
        const auto connection = fixture.Controller().OnLevelChange.Connect([&] { levelChanged = true; });

        fixture.Manager().OnLoadSaveFromCloud(c.cloud);

        const std::int32_t expected = c.adopted ? c.cloud : c.local;
        EXPECT_EQ(fixture.Manager().UnlockedMaxLevel(), expected);
        EXPECT_EQ(fixture.Manager().SelectedLevel(), expected);
        EXPECT_EQ(UnlockedOnDisk(fixture.DataFolder()), c.adopted ? c.cloud : c.local);
        EXPECT_EQ(fixture.Controller().GetActualLevelId(), expected);
        EXPECT_EQ(fixture.Manager().ActualLevel.Id, expected);
        EXPECT_EQ(levelChanged, c.adopted);
        EXPECT_EQ(fixture.Controller().GetGameState(), c.adopted ? GameState::Init : GameState::Started);
        if (c.adopted) {
            EXPECT_EQ(fixture.engine->GetSettings().GetInt(Constants::LevelUnlockedPref), c.cloud);
        } else {
            EXPECT_EQ(fs::last_write_time(fixture.DataFolder() / GameSaveFile::FileName), savedBefore);
            // The setting is written as part of adopting a cloud value, so after a refusal the key
            // must not exist.
            EXPECT_FALSE(fixture.engine->GetSettings().HasKey(Constants::LevelUnlockedPref));
        }
    }
}

// ----- sound

TEST_F(GameManagerTest, MixerVolumesFollowTheGameState) {
    StartOn(1, 1);
    // The music's first pitch step silences the background group for half a second.
    match.RunGameSeconds(0.6);
    LevelController& controller = match.Controller();
    struct Case {
        const char* name;
        std::function<void()> reach;
        float master;
        float background;
    };
    // The cases form one sequence on a single match: each starts in the state the one before it
    // left, so their order matters. The master volume is 0 while the match runs and -6 otherwise;
    // the background drops to -5 once the match has ended, whether won or lost, and returns to 0
    // with the restart.
    const Case cases[] = {
        {"Init", [] {}, -6.0f, 0.0f},
        {"Started", [&] { controller.PlayLevel(); }, 0.0f, 0.0f},
        {"Paused", [&] { controller.PauseGame(); }, -6.0f, 0.0f},
        {"Started again", [&] { controller.ContinueGame(); }, 0.0f, 0.0f},
        {"Ended with a loss", [&] { controller.SetGameState(GameState::Ended); }, -6.0f, -5.0f},
        {"Init after a restart", [&] { controller.RestartLevel(); }, -6.0f, 0.0f},
        {"Ended with a win", [&] { match.Manager().SkipLevel(); }, -6.0f, -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        EXPECT_FLOAT_EQ(MixerValue(match.Manager().audioMixer, "MasterVolume"), c.master);
        EXPECT_FLOAT_EQ(MixerValue(match.Manager().audioMixer, "BackgroundVolume"), c.background);
    }
}

TEST_F(GameManagerTest, MuteHoldsThroughStateChangesUntilUnmuted) {
    StartOn(1, 1);
    GameManager& manager = match.Manager();
    LevelController& controller = match.Controller();
    controller.PlayLevel();
    manager.MuteSounds();
    EXPECT_TRUE(manager.SoundMuted);
    EXPECT_FLOAT_EQ(MixerValue(manager.audioMixer, "MasterVolume"), -80.0f);
    // The default of -1 tells a missing key from a stored value; with a default of 0, the unmuted
    // check further down would pass even if nothing had been written.
    EXPECT_EQ(Settings().GetInt(Constants::SoundMutedPref, -1), 1);

    // Without the mute, each of these steps would set the master volume to 0 or -6.
    controller.PauseGame();
    controller.ContinueGame();
    controller.RestartLevel();
    controller.PlayLevel();
    EXPECT_FLOAT_EQ(MixerValue(manager.audioMixer, "MasterVolume"), -80.0f);

    manager.UnmuteSounds();
    EXPECT_FALSE(manager.SoundMuted);
    // The match is running, so unmuting goes to 0, the volume of that state, and the pause that
    // follows brings the usual -6.
    EXPECT_FLOAT_EQ(MixerValue(manager.audioMixer, "MasterVolume"), 0.0f);
    EXPECT_EQ(Settings().GetInt(Constants::SoundMutedPref, -1), 0);
    controller.PauseGame();
    EXPECT_FLOAT_EQ(MixerValue(manager.audioMixer, "MasterVolume"), -6.0f);
}

TEST_F(GameManagerTest, StoredMuteIsReadAtStartUp) {
    // A value above 0 counts as muted, so 2 does as well as 1.
    for (const int stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        MatchFixture fixture;
        fixture.AddLevel(DuelLevel(1));
        MatchFixture::Options options;
        options.intSettings = {{"SOUND_MUTED_PREF", stored}};
        fixture.Start(options);
        EXPECT_EQ(fixture.Manager().SoundMuted, stored > 0);
    }
}

// ----- counters and sign-in

TEST_F(GameManagerTest, CountersAndSignInAreSavedAtOnce) {
    const char* oldTz = std::getenv("TZ");
    // Copied into a string, because the pointer from getenv may stop being valid once setenv
    // changes the variable. An empty optional means it was not set, in which case it is removed
    // again at the end.
    const std::optional<std::string> savedTz =
        oldTz != nullptr ? std::optional<std::string>(oldTz) : std::nullopt;
    ::setenv("TZ", "UTC-3", 1); // a clock three hours ahead of UTC
    ::tzset();
    // Started after the time zone is set, so the whole game runs in the changed zone.
    StartOn(1, 1);
    GameManager& manager = match.Manager();
    manager.IncrementAchievementToSync();
    manager.IncrementAchievementToSync();
    EXPECT_EQ(GameSaveFile(match.DataFolder()).Load().Profile.TarvelleMasterPintsToSync, 2);

    // 2026-03-01 12:00:00 UTC.
    const auto wall = std::chrono::system_clock::time_point(std::chrono::seconds(1772366400));
    // The clock stands still at one moment, which makes an exact comparison of ticks possible. The
    // lambda holds its own copy of the time.
    match.engine->GetTime().SetWallClock([wall] { return wall; });
    // Signing in clears the counter of 2 and records the time of the login, and both are on disk
    // by the next line.
    manager.OnGPGSAuthenticate();
    const GameSave onDisk = GameSaveFile(match.DataFolder()).Load().Profile;
    EXPECT_EQ(onDisk.TarvelleMasterPintsToSync, 0);
    EXPECT_EQ(onDisk.LastGPGSLogin.Kind, DateTimeKind::Local);
    // The ticks count local time: three hours, or 10800 seconds, are added to the UTC seconds,
    // giving 1772377200, so the stored value reads 15:00. Storing UTC ticks with the Local kind
    // would be three hours short.
    EXPECT_EQ(onDisk.LastGPGSLogin.Ticks,
              DotNetDateTime::UnixEpochTicks + (1772366400LL + 3 * 3600) * DotNetDateTime::TicksPerSecond);
    EXPECT_EQ(onDisk.UnlockedMaxLevel, 1);

    if (savedTz) {
        ::setenv("TZ", savedTz->c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// ----- scene loads

TEST(GameManagerSceneLoadTest, ManagerSurvivesLoadingTheSceneAgainAndFollowsTheNewMatchController) {
    FreshGame game;
    for (const std::int32_t id : {3, 4}) {
        game.AddLevel(DuelLevel(id));
    }
    GameSave profile;
    profile.UnlockedMaxLevel = 4;
    GameSaveFile(game.DataFolder()).Save(profile);
    game.Start();
    GameManager* manager = &game.Manager();
    ASSERT_EQ(manager->SelectedLevel(), 4);
    // Moves from level 4 to level 3, so that the selected level differs from the highest unlocked
    // one. After the reload this shows which of the two the scene opens.
    game.Controller().PlayPreviousLevel();
    manager->SetGameSpeed(2.0f);
    LevelController* oldController = &game.Controller();
    // The handle can still be asked whether the controller is alive after it is destroyed, which a
    // plain pointer cannot.
    const engine::Handle<LevelController> oldHandle(oldController);

    game.engine->LoadScene(GameSceneName);
    game.Step(2);

    // The same object must survive and stay single: a manager left over beside a new one would
    // show in the counts below.
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(game.engine->FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(game.engine->FindObjectsOfType<AnalyticsService>(true).size(), 1u);
    EXPECT_FALSE(oldHandle.IsAlive()) << "the old match controller is gone with its scene";
    ASSERT_NE(LevelController::Instance(), nullptr);
    LevelController& controller = game.Controller();
    EXPECT_EQ(manager->UnlockedMaxLevel(), 4);
    EXPECT_EQ(manager->SelectedLevel(), 3);
    EXPECT_EQ(controller.GetActualLevelId(), 3) << "the new scene opens the level selected before the load";
    EXPECT_FLOAT_EQ(manager->GameSpeed(), 2.0f);
    // The surviving manager has to drop its old controller and take the new one; otherwise the
    // state changes below would not reach the time scale and the mixer.
    EXPECT_EQ(manager->_levelController, &controller);

    controller.PlayLevel();
    EXPECT_FLOAT_EQ(game.engine->GetTime().timeScale, 2.0f);
    EXPECT_FLOAT_EQ(MixerValue(manager->audioMixer, "MasterVolume"), 0.0f);
    controller.PauseGame();
    EXPECT_FLOAT_EQ(MixerValue(manager->audioMixer, "MasterVolume"), -6.0f);

    // The sounds of the new scene play through the mixer the manager sets.
    manager->MuteSounds();
    ASSERT_NE(controller._audioSource, nullptr);
    EXPECT_EQ(controller._audioSource->outputMixer, manager->audioMixer);
    EXPECT_FLOAT_EQ(MixerValue(controller._audioSource->outputMixer, "MasterVolume"), -80.0f);

    // A win in the new scene unlocks and saves through the surviving manager.
    controller.ContinueGame();
    manager->SkipLevel();
    EXPECT_EQ(manager->UnlockedMaxLevel(), 4) << "level 3 is older than the highest unlocked";
    // Opens level 4, the highest unlocked, so this time the win raises the value to 5 and writes
    // it.
    controller.PlayLastLevel();
    manager->SkipLevel();
    EXPECT_EQ(manager->UnlockedMaxLevel(), 5);
    EXPECT_EQ(UnlockedOnDisk(game.DataFolder()), 5);
}

// ----- stored values from outside

TEST(GameManagerStoredProfileTest, UnlockedLevelIsKeptBetweenOneAndTheHighestLevelThereIs) {
    constexpr std::int32_t Max = GameSave::MaxUnlockedLevel;
    struct Case {
        std::int32_t stored;
        std::int32_t loaded;
    };
    // Covers both ends of the int range, the values just at and beyond the limits, and 5, which
    // passes unchanged.
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::max(), Max}, {Max + 1, Max}, {Max, Max}, {0, 1}, {-7, 1},
        {std::numeric_limits<std::int32_t>::min(), 1},   {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        FreshGame game;
        game.AddLevel(DuelLevel(1));
        game.AddLevel(DuelLevel(2));
        game.AddLevel(DuelLevel(5));
        GameSave stored;
        stored.UnlockedMaxLevel = c.stored;
        // Saving does not limit the number, so the file really holds the out-of-range value for
        // the start to deal with.
        GameSaveFile(game.DataFolder()).Save(stored);
        const ScopedLogCapture log;
        game.Start();
        EXPECT_EQ(game.Manager().UnlockedMaxLevel(), c.loaded);
        EXPECT_EQ(game.Manager().SelectedLevel(), c.loaded);
        EXPECT_EQ(game.Controller().GetActualLevelId(), c.loaded);
        // A warning is expected exactly when the value had to be changed: 0 is read as 1 with a
        // warning, while 5 is read without one.
        EXPECT_EQ(log.Contains("is read as " + std::to_string(c.loaded), LogLevel::Warning),
                  c.stored != c.loaded);

        // Winning the highest level unlocks the next one, up to the last there is; winning that
        // one changes nothing, so nothing is written (and the file is read clamped again).
        game.Manager().SkipLevel();
        ASSERT_EQ(game.Controller().GetGameState(), GameState::Ended);
        // From 5 this gives 6, and from a stored 0, loaded as 1, it gives 2. At the maximum the
        // next level is cut back to the maximum itself.
        const std::int32_t after = std::min(c.loaded + 1, Max);
        EXPECT_EQ(game.Manager().UnlockedMaxLevel(), after);
        // At the maximum nothing is saved, so the file still holds the stored number, even where
        // that lies above the limit.
        EXPECT_EQ(UnlockedOnDisk(game.DataFolder()), c.loaded < Max ? after : c.stored);
    }
}

TEST_F(GameManagerTest, CloudProfileIsAdoptedOnlyUpToTheHighestLevelThereIs) {
    StartOn(5, 5);
    // The limit applies before adopting: the manager, the opened level and the file all end on the
    // highest level and not on the huge number.
    match.Manager().OnLoadSaveFromCloud(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(match.Manager().UnlockedMaxLevel(), GameSave::MaxUnlockedLevel);
    EXPECT_EQ(match.Controller().GetActualLevelId(), GameSave::MaxUnlockedLevel);
    EXPECT_EQ(UnlockedOnDisk(match.DataFolder()), GameSave::MaxUnlockedLevel);
    // The setter also enforces the lower limit, so a negative number becomes 1.
    match.Manager().SetUnlockedMaxLevel(-3);
    EXPECT_EQ(match.Manager().UnlockedMaxLevel(), 1);
}

TEST(GameManagerStoredProfileTest, OldGeneratedLevelsAreDeletedAtStartAsWellAsAtTheEnd) {
    FreshGame game;
    GameSave stored;
    stored.UnlockedMaxLevel = 70;
    GameSaveFile(game.DataFolder()).Save(stored);
    for (std::int32_t id = 51; id <= 70; ++id) {
        // AddLevel is not used here, because it writes into the overlay folder, while the clean-up
        // looks in the data folder.
        engine::files::WriteTextAtomic(game.DataFolder() / "Levels" /
                                           ("level_" + std::to_string(id) + ".json"),
                                       LevelJson::Serialize(DuelLevel(id)));
    }
    game.Start();
    for (std::int32_t id = 51; id <= 70; ++id) {
        // With 70 unlocked, levels 65 to 70 stay and 51 to 64 go. The level being opened is among
        // those kept.
        EXPECT_EQ(fs::exists(game.DataFolder() / "Levels" / ("level_" + std::to_string(id) + ".json")),
                  id >= 65)
            << id;
    }
    // The last id deleted is stored in the settings, and it is the one just below the first level
    // kept.
    EXPECT_EQ(game.engine->GetSettings().GetInt("lastDeletedLevelId"), 64);
    EXPECT_EQ(game.Controller().GetActualLevelId(), 70);
}

} // namespace
} // namespace tarvelle
