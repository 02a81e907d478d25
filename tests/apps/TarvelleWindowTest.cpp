// The game program as a player drives it: a window under a display, input replayed through the
// window's own event queue, and the report it writes when it ends.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// Scripted runs step frames of 1/60 s; the default game speed is 1.5.
constexpr double GameSecondsPerFrame = 1.5 / 60.0;

int FrameAt(double gameSeconds, int startFrame) {
    return startFrame + static_cast<int>(gameSeconds / GameSecondsPerFrame);
}

// A drag from one node to the next, as a finger makes it: press, a few moves, release.
void AddDrag(json& events, int frame, int from, int to) {
    events.push_back({{"frame", frame}, {"press", {{"node", from}}}});
    events.push_back({{"frame", frame + 1}, {"move", {{"node", from}, {"offset", {0.6, 0.0}}}}});
    events.push_back({{"frame", frame + 2}, {"move", {{"node", to}, {"offset", {0.3, 0.0}}}}});
    events.push_back({{"frame", frame + 3}, {"move", {{"node", to}}}});
    events.push_back({{"frame", frame + 4}, {"release", {{"node", to}}}});
}

class TarvelleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    // Runs the game on a fresh data folder with the script; returns the report.
    json Play(const json& events, const std::string& window, int frames = 0) {
        const auto script = _temp.Path() / "input.json";
        const auto report = _temp.Path() / "report.json";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        std::vector<std::string> args = {"--window",   window,
                                         "--seed",     "1",
                                         "--data-dir", (_temp.Path() / "data").string(),
                                         "--input",    script.string(),
                                         "--report",   report.string()};
        if (frames > 0) {
            args.push_back("--frames");
            args.push_back(std::to_string(frames));
        }
        const SimResult result = RunProgram(TARVELLE_GAME_PATH, args, _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(engine::files::ReadText(report));
    }

    static const json& NodeOf(const json& report, int id) {
        for (const json& node : report["nodes"]) {
            if (node["id"] == id) {
                return node;
            }
        }
        throw std::out_of_range("no node " + std::to_string(id));
    }

    TempFolder _temp;
};

// Level 1: the player's node 1 beside the computer's node 0, which holds 1 unit behind 3 shields.
TEST_F(TarvelleWindowTest, OneDragOnTheFirstLevelStartsTheMatchAndGivesTheOrder) {
    json events = json::array();
    AddDrag(events, 20, 1, 0);
    const json report = Play(events, "720x1280", FrameAt(1.0, 20));
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["state"], "Started") << "the first drag starts the match";
    EXPECT_EQ(NodeOf(report, 1)["target"], 0);
    EXPECT_EQ(NodeOf(report, 0)["owner"], 1) << "still the computer's after a second";
    EXPECT_EQ(NodeOf(report, 1)["screen"].size(), 2u);
}

TEST_F(TarvelleWindowTest, TheStartControlShowsTheFirstLevelsHintOverTheRunningMatch) {
    json events = json::array();
    events.push_back({{"frame", 20}, {"press", {{"widget", "StartButton"}}}});
    events.push_back({{"frame", 22}, {"release", {{"widget", "StartButton"}}}});
    const json report = Play(events, "720x1280", 60);
    EXPECT_EQ(report["state"], "Started");
    const json& panels = report["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "Hint Card"), panels.end()) << panels.dump();
}

TEST_F(TarvelleWindowTest, LevelOneIsPlayedFromTheInitPanelToTheWinPanelAndTheNextLevel) {
    json events = json::array();
    events.push_back({{"frame", 20}, {"press", {{"widget", "StartButton"}}}});
    events.push_back({{"frame", 22}, {"release", {{"widget", "StartButton"}}}});
    const int start = 22;
    AddDrag(events, FrameAt(1.0, start), 1, 0);
    // The order takes the enemy node within about 10 s; the win panel shows 1.5 s of game time
    // after the end, and the next level follows its button.
    const int next = FrameAt(16.0, start);
    events.push_back({{"frame", next}, {"press", {{"widget", "WinNextLevelButton"}}}});
    events.push_back({{"frame", next + 2}, {"release", {{"widget", "WinNextLevelButton"}}}});
    const json report = Play(events, "1280x720", next + 10);
    EXPECT_EQ(report["unlockedMaxLevel"], 2);
    EXPECT_EQ(report["level"], 2);
    EXPECT_EQ(report["state"], "Init");
    const json& panels = report["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "Init Panel"), panels.end()) << panels.dump();
}

} // namespace
} // namespace tarvelle::testing
