// The game window on a wide level, at a portrait and a landscape size: its report gives the same
// framing as the game scene run headless (which the level walk measures), and a drag given in
// screen points lands on the nodes it was aimed at, also on a turned view.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "support/FramingGoal.h"
#include "support/PlayingView.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

constexpr std::int32_t WideLevel = 12;
constexpr int StartFrame = 22;
// The drag comes once the zoom (1.33 s of wall-clock time) is over; the report a few frames after.
constexpr int DragFrame = StartFrame + 100;
constexpr int ReportFrame = DragFrame + 8;

struct Order {
    int from = -1;
    int to = -1;
};

// The human player's node of the level and its first neighbour, and the headless report of the
// playing view at the frame the window reports.
json HeadlessReport(const ScreenSize& screen, Order& order) {
    MatchFixture match;
    MatchFixture::Options options;
    options.openLevel = WideLevel;
    options.unlocked = WideLevel;
    match.Start(options);
    match.engine->GetScreen() = {screen.width, screen.height, 160.0f};
    match.Step();
    EXPECT_TRUE(StartAndZoomIn(match));
    for (const NodeController* node : match.Controller().Graph().Nodes) {
        if (node->Player() != nullptr && node->Player()->ID == 0 && !node->Neighbours().empty()) {
            order = {node->Id(), node->Neighbours().front()->Id()};
            break;
        }
    }
    return app::GameReport(*match.engine, 0);
}

class PortraitReportWindowTest : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    json PlayWindow(const ScreenSize& screen, const Order& order) {
        const auto data = _temp.Path() / "data";
        std::filesystem::create_directories(data);
        GameSave profile;
        profile.UnlockedMaxLevel = WideLevel;
        GameSaveFile(data).Save(profile);
        json events = json::array();
        events.push_back({{"frame", 20}, {"press", {{"widget", "StartButton"}}}});
        events.push_back({{"frame", StartFrame}, {"release", {{"widget", "StartButton"}}}});
        // Offsets are in the level's own axes: x runs up a turned view.
        events.push_back({{"frame", DragFrame}, {"press", {{"node", order.from}}}});
        events.push_back(
            {{"frame", DragFrame + 1}, {"move", {{"node", order.from}, {"offset", {0.6, 0.0}}}}});
        events.push_back({{"frame", DragFrame + 2}, {"move", {{"node", order.to}, {"offset", {0.3, 0.0}}}}});
        events.push_back({{"frame", DragFrame + 3}, {"move", {{"node", order.to}}}});
        events.push_back({{"frame", DragFrame + 4}, {"release", {{"node", order.to}}}});
        const auto script = _temp.Path() / "input.json";
        const auto report = _temp.Path() / "report.json";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        const SimResult result = RunProgram(TARVELLE_GAME_PATH,
                                            {"--window", screen.Text(), "--seed", "1", "--data-dir",
                                             data.string(), "--input", script.string(), "--report",
                                             report.string(), "--frames", std::to_string(ReportFrame)},
                                            _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(engine::files::ReadText(report));
    }

    TempFolder _temp;
};

TEST_P(PortraitReportWindowTest, TheWindowReportsTheFramingOfTheGameSceneAndTheDragLands) {
    const ScreenSize screen = GetParam();
    Order order;
    const json headless = HeadlessReport(screen, order);
    ASSERT_GE(order.from, 0);
    const json window = PlayWindow(screen, order);
    ASSERT_EQ(window["level"], WideLevel);
    ASSERT_EQ(window["state"], "Started");

    EXPECT_EQ(window["cameraTurn"], screen.Portrait() ? 90.0 : 0.0);
    EXPECT_EQ(window["cameraTurn"], headless["cameraTurn"]);
    EXPECT_NEAR(window["cameraHalfHeight"].get<double>(), headless["cameraHalfHeight"].get<double>(), 1e-4);
    ASSERT_EQ(window["nodes"].size(), headless["nodes"].size());
    for (std::size_t i = 0; i < window["nodes"].size(); ++i) {
        const json& w = window["nodes"][i];
        const json& h = headless["nodes"][i];
        SCOPED_TRACE("node " + std::to_string(w["id"].get<int>()));
        ASSERT_EQ(w["id"], h["id"]);
        EXPECT_NEAR(w["screen"][0].get<double>(), h["screen"][0].get<double>(), 0.02);
        EXPECT_NEAR(w["screen"][1].get<double>(), h["screen"][1].get<double>(), 0.02);
        EXPECT_GT(w["radius"].get<double>(), 0.0);
    }
    const FramingMeasure windowMeasure = MeasureFraming(window, screen);
    const FramingMeasure headlessMeasure = MeasureFraming(headless, screen);
    EXPECT_NEAR(windowMeasure.minEdgeDp, headlessMeasure.minEdgeDp, 0.02);
    EXPECT_TRUE(windowMeasure.covered.empty()) << windowMeasure.covered.front();
    // The running match shows its pause button, and the report places it in the screen's top corner.
    const auto pause = std::find_if(window["widgets"].begin(), window["widgets"].end(),
                                    [](const json& w) { return w["name"] == "PauseButton"; });
    ASSERT_NE(pause, window["widgets"].end()) << window["widgets"].dump();
    const json& rect = (*pause)["rect"];
    EXPECT_GT(rect[0].get<double>() + rect[2].get<double>(), screen.width * 0.8);
    EXPECT_GT(rect[1].get<double>(), screen.height * 0.8);

    for (const json& node : window["nodes"]) {
        if (node["id"] == order.from) {
            EXPECT_EQ(node["target"], order.to) << "the drag lands on the nodes it was aimed at";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WideLevel, PortraitReportWindowTest,
                         ::testing::Values(ScreenSize{720, 1280, 2.0}, ScreenSize{1280, 720, 2.0}),
                         [](const ::testing::TestParamInfo<ScreenSize>& shown) {
                             return "Window" + shown.param.Text();
                         });

} // namespace
} // namespace tarvelle::testing
