// Watching the last match in the game window, pressed through its own event queue: the replay
// bar shows without the match's own pause button, its clock stands on screen clear of every node
// and of the bar, and leaving the replay brings the win panel back.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// Level 1 won (press node 1, drag to node 0), then Watch.
json WinThenWatch() {
    return json::array({
        {{"frame", 20}, {"press", {{"node", 1}}}},
        {{"frame", 22}, {"move", {{"node", 0}}}},
        {{"frame", 24}, {"release", {{"node", 0}}}},
        {{"frame", 600}, {"press", {{"widget", "WinWatchButton"}}}},
        {{"frame", 602}, {"release", {{"widget", "WinWatchButton"}}}},
    });
}

json Named(const json& list, const std::string& name) {
    for (const json& item : list) {
        if (item["name"] == name) {
            return item;
        }
    }
    return nullptr;
}

// How far a circle lies outside a rectangle [x, y, w, h]; negative when they overlap.
double Clearance(const json& rect, double cx, double cy, double radius) {
    const double x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    const double dx = std::max({x - cx, 0.0, cx - (x + w)});
    const double dy = std::max({y - cy, 0.0, cy - (y + h)});
    return std::hypot(dx, dy) - radius;
}

class WatchWindowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    json Run(const json& events, int frames) {
        const auto script = _temp.Path() / "input.json";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        const auto report = _temp.Path() / "report.json";
        const SimResult run = RunProgram(TARVELLE_GAME_PATH,
                                         {"--window", GetParam(), "--seed", "1", "--data-dir", (_temp.Path() / "data").string(),
                                          "--input", script.string(), "--frames", std::to_string(frames), "--report",
                                          report.string()},
                                         _temp.Path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return json::parse(engine::files::ReadText(report));
    }

    TempFolder _temp;
};

TEST_P(WatchWindowTest, TheReplayBarShowsWithoutThePauseButtonAndItsClockClearsTheBoard) {
    const json report = Run(WinThenWatch(), 700);
    ASSERT_TRUE(report["watching"].is_object()) << "the run ended while watching";
    EXPECT_GT(report["watching"]["framesPlayed"].get<int>(), 0);
    EXPECT_EQ(report["state"], "Started") << "the replay is in its match";
    EXPECT_TRUE(Named(report["widgets"], "PauseButton").is_null()) << "the match's own pause button is hidden";
    for (const char* control : {"ReplayPauseButton", "ReplaySpeed1Button", "ReplaySpeed2Button", "ReplaySpeed4Button",
                                "ReplayExitButton"}) {
        EXPECT_FALSE(Named(report["widgets"], control).is_null()) << control;
    }

    const json clock = Named(report["replayBoxes"], "ReplayStatusLabel");
    const json bar = Named(report["replayBoxes"], "Replay Bar");
    ASSERT_FALSE(clock.is_null());
    ASSERT_FALSE(bar.is_null());
    const json& rect = clock["rect"];
    const std::string size = GetParam();
    const double width = std::stod(size.substr(0, size.find('x')));
    const double height = std::stod(size.substr(size.find('x') + 1));
    EXPECT_GE(rect[0].get<double>(), 0.0);
    EXPECT_GE(rect[1].get<double>(), 0.0);
    EXPECT_LE(rect[0].get<double>() + rect[2].get<double>(), width);
    EXPECT_LE(rect[1].get<double>() + rect[3].get<double>(), height);
    EXPECT_GT(rect[1].get<double>(), bar["rect"][1].get<double>() + bar["rect"][3].get<double>())
        << "the clock stands above the bar";
    // Clear of a phone's rounded corners and its gesture bar, as the game's bottom row is.
    const json& box = bar["rect"];
    const double margin = 0.06 * std::min(width, height);
    EXPECT_GE(box[1].get<double>(), margin) << "the bar's distance from the bottom";
    EXPECT_GE(box[0].get<double>(), margin) << "from the left";
    EXPECT_GE(width - (box[0].get<double>() + box[2].get<double>()), margin) << "from the right";
    for (const json& node : report["nodes"]) {
        ASSERT_TRUE(node["screen"].is_array());
        // Clear of each node's ring by at least a tenth of it.
        const double radius = node["radius"];
        EXPECT_GT(Clearance(rect, node["screen"][0], node["screen"][1], radius), 0.1 * radius)
            << "node " << node["id"] << " at " << GetParam();
    }
}

TEST_P(WatchWindowTest, LeavingTheReplayShowsTheWinPanelAgain) {
    json events = WinThenWatch();
    // The bar answers the press; the finger lifts over the game again.
    events.push_back({{"frame", 700}, {"press", {{"widget", "ReplayExitButton"}}}});
    events.push_back({{"frame", 702}, {"release", json::array({10, 10})}});
    const json report = Run(events, 730);
    EXPECT_TRUE(report["watching"].is_null());
    const auto panels = report["panels"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(panels.begin(), panels.end(), "Win Panel"), panels.end());
    EXPECT_FALSE(Named(report["widgets"], "WinWatchButton").is_null());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WatchWindowTest, ::testing::Values("2400x1080", "720x1280", "1080x2400"),
                         [](const auto& size) {
                             const std::string s(size.param);
                             return s.starts_with("2400") ? "Landscape" : s.starts_with("720") ? "Portrait" : "TallPortrait";
                         });

} // namespace
} // namespace tarvelle::testing
