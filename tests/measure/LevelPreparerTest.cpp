#include "measure/LevelPreparer.h"

#include "engine/Button.h"
#include "engine/Files.h"
#include "levels/LevelJson.h"
#include "levels/LevelPersister.h"
#include "match/MatchFixture.h"
#include "menus/MenuTestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace tarvelle::testing {
namespace {

using sim::LevelPreparer;

// Few matches and candidates, so the sanitizer build calibrates a level in good time; the
// mechanism is the same as with the game's plan.
sim::CalibrationRequest QuickPlan() {
    sim::CalibrationRequest plan;
    plan.Matches = 1;
    plan.Candidates = 2;
    return plan;
}

constexpr std::uint64_t GameSeed = 11;

std::filesystem::path StoredLevel(const MatchFixture& match, std::int32_t level) {
    return match.DataFolder() / "Levels" / ("level_" + std::to_string(level) + ".json");
}

// Steps the game until the level is ready. The worker runs on its own; frames only look for its
// result, so they pause a little between them instead of spinning.
bool WaitForLevel(MatchFixture& match, LevelPreparer::Mode mode) {
    constexpr int MaxFrames = 2'000'000;
    for (int frame = 0; frame < MaxFrames && match.Controller().IsPreparingLevel(); ++frame) {
        match.Step();
        if (mode == LevelPreparer::Mode::WorkerThread) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return !match.Controller().IsPreparingLevel();
}

class LevelPreparerTest : public ::testing::TestWithParam<LevelPreparer::Mode> {};

TEST_P(LevelPreparerTest, APlayerWhoArrivesEarlyWaitsBehindTheIndicatorAndThenPlaysThePreparedLevel) {
    const auto preparer = std::make_shared<LevelPreparer>(GetParam(), GameSeed, QuickPlan());
    MatchFixture match;
    MatchFixture::Options options;
    options.openLevel = 51;
    options.unlocked = 51;
    options.levelPreparation = preparer;
    match.Start(options);

    // Nothing was generated on the frame: the board is empty and Play is off.
    ASSERT_TRUE(match.Controller().IsPreparingLevel());
    EXPECT_TRUE(match.Controller().Graph().Nodes.empty());
    EXPECT_EQ(match.Controller().GetActualLevelId(), 51);
    EXPECT_TRUE(Widget(*match.engine, "Preparing Level").ActiveInHierarchy());
    EXPECT_TRUE(Widget(*match.engine, "Init Panel").ActiveInHierarchy());
    EXPECT_FALSE(Widget(*match.engine, "StartButton").GetComponent<engine::Button>()->IsInteractable());
    match.Controller().PlayLevel();
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Init);
    EXPECT_FALSE(std::filesystem::exists(StoredLevel(match, 51)));

    ASSERT_TRUE(WaitForLevel(match, GetParam()));
    match.Step();
    // The game service's first sign-in question comes up meanwhile, as on any first start, and
    // the level, once there, offers the dual start for the first time.
    for (const char* button : {"SignInDeclineButton", "DualStartPopupOkButton", "BonusNodesPopupOkButton"}) {
        if (Widget(*match.engine, button).ActiveInHierarchy()) {
            Click(match, button);
            match.Step(2);
        }
    }
    EXPECT_FALSE(Widget(*match.engine, "Preparing Level").ActiveInHierarchy());
    EXPECT_TRUE(Widget(*match.engine, "StartButton").GetComponent<engine::Button>()->IsInteractable());
    const LevelData& played = match.Controller().CurrentLevelData();
    EXPECT_EQ(played.Id, 51);
    EXPECT_FALSE(match.Controller().Graph().Nodes.empty());

    // Stored as generated levels are, and the level the calibration chose for this game's seed
    // and screen, whichever way the work was run.
    ASSERT_TRUE(std::filesystem::exists(StoredLevel(match, 51)));
    EXPECT_EQ(
        LevelJson::Serialize(LevelJson::Parse(engine::files::ReadText(StoredLevel(match, 51)), "stored")),
        LevelJson::Serialize(played));
    LevelRequest request;
    request.Level = 51;
    request.ScreenWidth = match.engine->GetScreen().width;
    request.ScreenHeight = match.engine->GetScreen().height;
    const sim::CalibrationResult expected = sim::CalibrateLevel(preparer->CalibrationFor(request));
    EXPECT_EQ(LevelJson::Serialize(played), LevelJson::Serialize(expected.Chosen));

    // The match plays, and the level after it is on its way meanwhile.
    Click(match, "StartButton");
    EXPECT_EQ(match.Controller().GetGameState(), GameState::Started);
    // (the worker may already have finished it, and the match stored it)
    EXPECT_TRUE(preparer->IsPreparing(52) || std::filesystem::exists(StoredLevel(match, 52)));
}

INSTANTIATE_TEST_SUITE_P(WorkerAndSlices, LevelPreparerTest,
                         ::testing::Values(LevelPreparer::Mode::WorkerThread,
                                           LevelPreparer::Mode::FrameSlices),
                         [](const auto& param) {
                             return param.param == LevelPreparer::Mode::WorkerThread
                                        ? std::string("WorkerThread")
                                        : std::string("FrameSlices");
                         });

TEST(LevelPreparerQuitTest, QuittingMidCalibrationStoresNothingAndDoesNotWaitForTheLevel) {
    auto preparer = std::make_shared<LevelPreparer>(LevelPreparer::Mode::WorkerThread, GameSeed);
    auto match = std::make_unique<MatchFixture>();
    MatchFixture::Options options;
    options.openLevel = 51;
    options.unlocked = 51;
    options.levelPreparation = preparer;
    match->Start(options);
    match->Step(3);
    ASSERT_TRUE(match->Controller().IsPreparingLevel());
    const std::filesystem::path levels = match->DataFolder() / "Levels";
    // The game's own plan: 16 matches for each of up to 12 candidates, far from done this early.
    std::weak_ptr<LevelPreparer> watched = preparer;
    match->engine->Shutdown();
    preparer.reset();
    options.levelPreparation.reset();
    match->engine.reset(); // the scene held the last share: the worker stops and is joined here
    EXPECT_TRUE(watched.expired());
    if (std::filesystem::exists(levels)) {
        for (const auto& entry : std::filesystem::directory_iterator(levels)) {
            ADD_FAILURE() << "left behind: " << entry.path();
        }
    }
}

} // namespace
} // namespace tarvelle::testing
