/*
 * Plays short matches on small hand-made levels in a headless game scene and checks what the match
 * controller does on set-up, win, loss, skip, pause and loss of focus. Most tests call StartOn
 * first, because the engine and the controller do not exist before it; WinDuel or LoseDuel then
 * orders an attack and steps frames until the match has ended. The results are read from the
 * controller, the engine's clock, the audio source and the profile. The focus test builds a new
 * match for every case, and the dummy controller runs in a bare engine without a game scene.
 */
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "match/Constants.h"
#include "match/DummyLevelController.h"
#include "match/MatchFixture.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"

#include <gtest/gtest.h>

namespace tarvelle {
namespace {

using testing::FixtureNode;
using testing::MakeLevel;
using testing::MatchFixture;

// A human node between two neutral nodes and a computer node at the far end.
LevelData LineLevel(std::int32_t id = 1) {
    // Fields run x, y, owner, shields, links, and a node's id is its place in the list. Links
    // named from both ends are harmless, since MakeLevel adds a neighbour only once.
    return MakeLevel(id,
                     {{-6, 0, 1, 0, {1}}, {-2, 0, 0, 3, {0, 2}}, {2, 0, 0, 3, {1, 3}}, {6, 0, 2, 0, {2}}});
}

// The human at node 0 and a computer player at node 1, joined directly and through neutral node 2.
LevelData DuelLevel(std::int32_t id = 1) {
    // Each link is named from one end only and MakeLevel adds the other, so node 2 ends up with
    // neighbours 0 and 1 although its own list is empty.
    return MakeLevel(id, {{-2, 0, 1, 0, {1, 2}}, {2, 0, 2, 0, {2}}, {0, 3, 0, 2, {}}});
}

class MatchControllerTest : public ::testing::Test {
protected:
    // The human's node 0 sends huge units at the computer's node 1 until the match ends.
    void WinDuel() {
        match.Node(0).SetUnitsCount(40);
        match.Node(0).SetTarget(&match.Node(1));
        match.Controller().PlayLevel();
        // A failed assertion leaves only this helper, not the test that called it, so the calling
        // test goes on to its own checks. RunUntil gives up after 60 game seconds.
        ASSERT_TRUE(match.RunUntil([&] { return match.Controller().GetGameState() == GameState::Ended; }));
    }
    // The attack is ordered by hand because the options leave computer players switched off by
    // default.
    void LoseDuel() {
        match.Node(1).SetUnitsCount(40);
        match.Node(1).SetTarget(&match.Node(0));
        match.Controller().PlayLevel();
        ASSERT_TRUE(match.RunUntil([&] { return match.Controller().GetGameState() == GameState::Ended; }));
    }
    // Sets the level to open whatever the options say, and raises the unlocked level only where it
    // is lower: DuelLevel(4) with default options starts with 4 unlocked, while a higher value
    // stays. The level has to be added before Start, which writes the added levels to files and
    // then opens the scene.
    void StartOn(const LevelData& level, MatchFixture::Options options = {}) {
        options.openLevel = level.Id;
        options.unlocked = std::max(options.unlocked, level.Id);
        match.AddLevel(level);
        match.Start(options);
    }
    MatchFixture match;
};

TEST_F(MatchControllerTest, SetsUpTheSelectedLevelInInitWithTheGameSpeedAsTimeScale) {
    MatchFixture::Options options;
    // Differs from the fixture's default of 1.5, so the time scale checked below can only come
    // from this setting.
    options.gameSpeed = 2.0f;
    StartOn(LineLevel(), options);
    LevelController& controller = match.Controller();
    EXPECT_EQ(controller.GetGameState(), GameState::Init);
    EXPECT_EQ(controller.GetActualLevelId(), 1);
    EXPECT_EQ(match.Manager().ActualLevel.Id, 1);
    ASSERT_EQ(controller.Graph().Nodes.size(), 4u);
    // Owners are numbered differently in a level and in a match: level player 1 has ID 0 here and
    // player 2 has ID 1, while OwnerId gives -1 for a node without an owner.
    EXPECT_EQ(match.OwnerId(0), 0);
    EXPECT_EQ(match.OwnerId(3), 1);
    EXPECT_EQ(match.OwnerId(1), -1);
    EXPECT_EQ(match.Node(1).Shields(), 3);
    EXPECT_FLOAT_EQ(match.engine->GetTime().timeScale, 2.0f);
    EXPECT_EQ(match.engine->GetPlatform().TargetFrameRate(), 60);
    EXPECT_FALSE(match.engine->GetPlatform().ScreenSleepAllowed());
}

TEST_F(MatchControllerTest, ConquestOfTheLastComputerNodeWinsWhileNeutralNodesRemain) {
    // Past the tutorial levels: level 1's tutorial would block the human's node 0.
    StartOn(DuelLevel(4));
    WinDuel();
    LevelController& controller = match.Controller();
    EXPECT_EQ(controller.GetEndReason(), EndReason::Win);
    EXPECT_EQ(match.OwnerId(2), -1) << "the neutral node is left as it was";
    // The win on level 4 opens level 5, one above the 4 that StartOn unlocked.
    EXPECT_EQ(match.Manager().Profile.UnlockedMaxLevel, 5);
    // Two missing clips would compare equal, so the clip must exist before the next check means
    // anything.
    ASSERT_NE(controller._audioSource->clip, nullptr);
    EXPECT_EQ(controller._audioSource->clip, controller._victory);
    EXPECT_TRUE(controller._audioSource->IsPlaying());
    EXPECT_TRUE(controller.IsGamPaused());
    EXPECT_EQ(controller._unitsPool->ActiveCount(), 0u) << "a win removes every unit";
}

TEST_F(MatchControllerTest, AfterALossTheTimeScaleSinksToAboutAHalfAndAnyStateChangeRestoresIt) {
    MatchFixture::Options options;
    options.gameSpeed = 2.5f;
    // Level 1 serves here despite its tutorial, since the loss needs only the computer's node to
    // attack.
    StartOn(DuelLevel(), options);
    LoseDuel();
    LevelController& controller = match.Controller();
    EXPECT_EQ(controller.GetEndReason(), EndReason::Fail);
    EXPECT_EQ(controller._audioSource->clip, controller._fail);
    EXPECT_FALSE(controller.IsGamPaused()) << "the level keeps running after a loss";
    EXPECT_TRUE(controller.ShouldSlowDown());
    // Two seconds in, the scale must lie strictly between 0.5 and 2.5, which shows a gradual fall
    // rather than a jump.
    match.RunGameSeconds(2.0);
    const float falling = match.engine->GetTime().timeScale;
    EXPECT_LT(falling, 2.5f);
    EXPECT_GT(falling, 0.5f);
    match.RunGameSeconds(10.0);
    const float settled = match.engine->GetTime().timeScale;
    EXPECT_LE(settled, 0.5f);
    EXPECT_GT(settled, 0.45f) << "the last step may go a little below a half, no further";
    match.RunGameSeconds(3.0);
    // Compared exactly, since even a tiny further step would mean that the slowdown is still
    // running.
    EXPECT_EQ(match.engine->GetTime().timeScale, settled) << "nothing moves it once below a half";
    EXPECT_EQ(match.Manager().Profile.UnlockedMaxLevel, 1);

    controller.PauseGame();
    // A pause sets the scale back to the game speed and not to zero, so a paused match cannot be
    // recognised by its time scale.
    EXPECT_FLOAT_EQ(match.engine->GetTime().timeScale, 2.5f);
    EXPECT_FALSE(controller.ShouldSlowDown());
}

TEST_F(MatchControllerTest, ConquestsAfterALossRaiseTheOwnerEventButNeverEndTheMatchAgain) {
    StartOn(DuelLevel());
    LoseDuel();
    int ownerEvents = 0;
    int stateEvents = 0;
    // Connected only after the loss, so the events of the lost match itself are not counted.
    auto owners = match.Controller().OnNodeOwneChange.Connect([&](NodeController&) { ++ownerEvents; });
    auto states = match.Controller().OnGameStateChange.Connect([&] { ++stateEvents; });
    // The computer keeps conquering: the neutral node falls to it.
    match.Node(1).SetUnitsCount(30);
    match.Node(1).SetTarget(&match.Node(2));
    ASSERT_TRUE(match.RunUntil([&] { return match.OwnerId(2) == 1; }));
    // One conquest gives exactly one owner event, while the ended state and its reason stay as the
    // loss left them.
    EXPECT_EQ(ownerEvents, 1);
    EXPECT_EQ(stateEvents, 0);
    EXPECT_EQ(match.Controller().GetEndReason(), EndReason::Fail);
}

// Four calls give four events, although the second PauseGame finds the match already paused. A
// listener therefore cannot take the event as proof that the state differs from before.
TEST_F(MatchControllerTest, EveryStateChangeRaisesTheEventEvenWhenTheStateStaysTheSame) {
    StartOn(DuelLevel());
    int stateChanges = 0;
    auto counting = match.Controller().OnGameStateChange.Connect([&] { ++stateChanges; });
    match.Controller().PlayLevel();
    match.Controller().ContinueGame();
    match.Controller().PauseGame();
    match.Controller().PauseGame();
    EXPECT_EQ(stateChanges, 4);
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Paused);
}

TEST_F(MatchControllerTest, SkippingGivesEveryNodeToTheHumanAndUnlocksLikeAWin) {
    StartOn(DuelLevel());
    int ownerEvents = 0;
    auto owners = match.Controller().OnNodeOwneChange.Connect([&](NodeController&) { ++ownerEvents; });
    // Called while the match is still in Init, so a skip needs no running match.
    match.Manager().SkipLevel();
    // Includes neutral node 2, which a win by conquest would leave without an owner.
    for (const NodeController* node : match.Controller().Graph().Nodes) {
        EXPECT_EQ(node->Player(), &match.Player(0)) << node->ToString();
    }
    EXPECT_EQ(ownerEvents, 0) << "a skip is no conquest";
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Ended);
    EXPECT_EQ(match.Controller().GetEndReason(), EndReason::Win);
    EXPECT_EQ(match.Controller()._audioSource->clip, match.Controller()._victory);
    EXPECT_EQ(match.Manager().Profile.UnlockedMaxLevel, 2);
}

// Only a running match on the phone platform pauses when the app goes to the background, and it
// is asked for as the pause button asks (a recording keeps it); a match played back from a
// recording takes its pauses from the recording alone.
TEST_F(MatchControllerTest, LosingFocusPausesOnlyARunningMatchOnThePhonePlatform) {
    struct Case {
        const char* platform;
        bool start;
        bool viaPause; // the pause notification instead of the focus one
        GameState expected;
        // Has a default, so the rows without playback can leave it out.
        bool playingBack = false;
    };
    const Case cases[] = {
        {"Android", true, false, GameState::Paused}, {"Android", true, true, GameState::Paused},
        {"Android", false, false, GameState::Init},  {"Linux", true, false, GameState::Started},
        {"Linux", true, true, GameState::Started},   {"Android", true, false, GameState::Started, true},
        {"Android", true, true, GameState::Started, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.start ? " started" : " init") +
                     (c.viaPause ? " pause" : " focus") + (c.playingBack ? " played back" : ""));
        // The platform is chosen when the scene starts, so each case needs a new match. The
        // `match` member is never started here, which leaves one controller alive at a time.
        MatchFixture fresh;
        fresh.AddLevel(DuelLevel());
        MatchFixture::Options options;
        options.platform = c.platform;
        fresh.Start(options);
        if (c.start) {
            fresh.Controller().PlayLevel();
        }
        fresh.Controller().SetPlayingBack(c.playingBack);
        std::vector<GameState> requested;
        // Connected after PlayLevel, so the list holds only what leaving the app asks for.
        const engine::EventConnection listening =
            fresh.Controller().OnStateRequested.Connect([&requested](GameState s) { requested.push_back(s); });
        // The flags are opposite for the same event: going to the background is pause true or
        // focus false.
        c.viaPause ? fresh.engine->NotifyPause(true) : fresh.engine->NotifyFocus(false);
        EXPECT_EQ(fresh.Controller().GetGameState(), c.expected);
        // A pause must have been asked for exactly once, and where the state stays as it was there
        // must be no request at all.
        EXPECT_EQ(requested, c.expected == GameState::Paused ? std::vector<GameState>{GameState::Paused}
                                                              : std::vector<GameState>{});
        // Coming back never resumes by itself.
        c.viaPause ? fresh.engine->NotifyPause(false) : fresh.engine->NotifyFocus(true);
        EXPECT_EQ(fresh.Controller().GetGameState(), c.expected);
    }
}

TEST_F(MatchControllerTest, ASecondMatchControllerRemovesItselfAndSetsUpNoLevel) {
    StartOn(DuelLevel());
    LevelController& live = match.Controller();
    const std::size_t objects = match.engine->ObjectCount();
    engine::SceneObject& second = match.engine->CreateObject("Second Controller");
    second.AddComponent<LevelController>();
    EXPECT_EQ(LevelController::Instance(), &live);
    // The object is marked destroyed as soon as the component is added, but the count and the
    // search by name wait for the next frame. The reference is not used after that step.
    EXPECT_TRUE(second.IsDestroyed());
    match.Step();
    EXPECT_EQ(match.engine->ObjectCount(), objects) << "no level objects were built for it";
    EXPECT_EQ(match.engine->Find("Second Controller"), nullptr);
}

TEST_F(MatchControllerTest, DummyControllerOnlyStoresItsStateAndLogs) {
    engine::Engine engine;
    // Opened after the engine is made, so lines from its construction are not captured. The list
    // at the end must match exactly, which also shows that pausing and playing log nothing.
    engine::ScopedLogCapture log;
    auto& dummy = engine.CreateObject("Menus").AddComponent<DummyLevelController>();
    int changes = 0;
    auto counting = dummy.OnGameStateChange.Connect([&] { ++changes; });
    dummy.PauseGame();
    EXPECT_EQ(dummy.GetGameState(), GameState::Paused);
    dummy.PlayLevel();
    EXPECT_EQ(dummy.GetGameState(), GameState::Started);
    dummy.RestartLevel();
    dummy.PlayFirstLevel();
    dummy.PlayLastLevel();
    dummy.PlayNextLevel();
    dummy.PlayPreviousLevel();
    // Seven calls raise three events, so at least two of the five calls that log a line raise
    // none.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(dummy.GetActualLevelId(), 0);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
        lines.push_back(line.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Restart level", "First level", "Last level", "Next level",
                                               "Previous level"}));
}

} // namespace
} // namespace tarvelle
