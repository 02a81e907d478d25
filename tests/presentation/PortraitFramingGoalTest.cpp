// Every packaged level and the first generated ones, in the playing view of the real game scene at
// two phone sizes of each orientation: on a portrait phone the nodes are large enough to read and
// to hit, away from the edges and clear of the match's controls; landscape keeps its framing.
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "levels/LevelJson.h"
#include "match/MatchFixture.h"
#include "menus/MenuTestSupport.h"
#include "presentation/CameraController.h"
#include "support/FramingGoal.h"
#include "support/PlayingView.h"
#include "tarvelle-sim/GenerateCommand.h"
#include "tarvelle/GameReport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

constexpr std::int32_t FirstGenerated = 51;
constexpr std::int32_t LastLevel = 60;
constexpr double MinNodeDp = 40.0;
constexpr double MinEdgeDp = 24.0;

// The level the game makes for that number on a screen of that size, as `tarvelle-sim generate` prints it.
LevelData GeneratedLevel(std::int32_t level, const ScreenSize& screen) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = sim::RunGenerate(
        {"--level", std::to_string(level), "--seed", "1", "--screen", screen.Text()}, out, err);
    if (status != 0) {
        throw std::runtime_error("generate failed: " + err.str());
    }
    return LevelJson::Parse(out.str(), "generated level " + std::to_string(level));
}

// The playing half-height that the landscape framing gives the level: the nodes' box, room below
// and above for the menus, a margin, fitted by height or, for a wider box, by width.
float LandscapeHalfHeight(const LevelData& level, const ScreenSize& screen) {
    float minX = level.Nodes.front().Position.x;
    float maxX = minX;
    float minY = level.Nodes.front().Position.y;
    float maxY = minY;
    for (const NodeData& node : level.Nodes) {
        minX = std::min(minX, node.Position.x);
        maxX = std::max(maxX, node.Position.x);
        minY = std::min(minY, node.Position.y);
        maxY = std::max(maxY, node.Position.y);
    }
    const float width = maxX - minX + 2.0f;
    const float height = (maxY + 2.0f) - (minY - 4.0f) + 2.0f;
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    return aspect >= width / height ? height * 0.5f : width / height / aspect * height * 0.5f;
}

class PortraitFramingGoalTest : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(PortraitFramingGoalTest, EveryLevelInThePlayingView) {
    const ScreenSize screen = GetParam();
    MatchFixture match;
    for (std::int32_t id = FirstGenerated; id <= LastLevel; ++id) {
        match.AddLevel(GeneratedLevel(id, screen));
    }
    MatchFixture::Options options;
    options.openLevel = 1;
    options.unlocked = LastLevel;
    // Stored generated levels far below the highest unlocked one are deleted at start; these stay.
    options.intSettings.emplace_back("lastDeletedLevelId", LastLevel);
    match.Start(options);
    match.engine->GetScreen() = {screen.width, screen.height, 160.0f};
    match.Step();

    FramingMeasure worst;
    std::vector<std::int32_t> turned;
    for (std::int32_t id = 1; id <= LastLevel; ++id) {
        SCOPED_TRACE("level " + std::to_string(id) + " at " + screen.Text());
        if (id > 1) {
            match.Controller().PlayNextLevel();
        }
        ASSERT_EQ(match.Controller().GetActualLevelId(), id);
        if (screen.Portrait()) {
            // Before the match the init panel takes the screen's top and bottom; the level keeps between.
            AnswerPopups(match);
            const FramingMeasure init = MeasureFraming(app::GameReport(*match.engine, 0), screen);
            EXPECT_TRUE(init.covered.empty()) << "init view: " << init.covered.front();
        }
        ASSERT_TRUE(StartAndZoomIn(match));
        const engine::Camera* camera = engine::Camera::Main(*match.engine);
        const json report = app::GameReport(*match.engine, 0);
        ASSERT_EQ(report["state"], "Started");
        if (report["cameraTurn"].get<double>() != 0.0) {
            turned.push_back(id);
        }
        if (!screen.Portrait()) {
            EXPECT_EQ(report["cameraTurn"].get<double>(), 0.0);
            EXPECT_FLOAT_EQ(camera->orthographicSize,
                            LandscapeHalfHeight(match.Controller().CurrentLevelData(), screen));
            continue;
        }
        const FramingMeasure measure = MeasureFraming(report, screen);
        EXPECT_GE(measure.minNodeDp, MinNodeDp);
        EXPECT_GE(measure.minEdgeDp, MinEdgeDp);
        EXPECT_TRUE(measure.covered.empty()) << measure.covered.front();
        worst.minNodeDp = std::min(worst.minNodeDp, measure.minNodeDp);
        worst.minEdgeDp = std::min(worst.minEdgeDp, measure.minEdgeDp);
    }
    std::string turnedList;
    for (const std::int32_t id : turned) {
        turnedList += " " + std::to_string(id);
    }
    RecordProperty("turned", turnedList);
    if (screen.Portrait()) {
        RecordProperty("minNodeDp", std::to_string(worst.minNodeDp));
        RecordProperty("minEdgeDp", std::to_string(worst.minEdgeDp));
        std::cout << screen.Text() << ": smallest node " << worst.minNodeDp << " dp, closest to an edge "
                  << worst.minEdgeDp << " dp; turned:" << turnedList << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, PortraitFramingGoalTest,
                         ::testing::Values(ScreenSize{720, 1280, 2.0}, ScreenSize{1080, 2400, 2.625},
                                           ScreenSize{1280, 720, 2.0}, ScreenSize{2400, 1080, 2.625}),
                         [](const ::testing::TestParamInfo<ScreenSize>& shown) {
                             return "Screen" + shown.param.Text();
                         });

} // namespace
} // namespace tarvelle::testing
