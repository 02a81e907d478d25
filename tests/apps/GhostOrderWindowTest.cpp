// Orders a player never gave, as the game window shows them: a drag cut off by a pause, a restart
// or the end of a match must end there, and the next drag gives only its own orders.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <filesystem>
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

void Tap(json& events, int frame, const char* widget) {
    events.push_back({{"frame", frame}, {"press", {{"widget", widget}}}});
    events.push_back({{"frame", frame + 2}, {"release", {{"widget", widget}}}});
}

void Move(json& events, int frame, int node, double dx = 0.0) {
    events.push_back({{"frame", frame}, {"move", {{"node", node}, {"offset", {dx, 0.0}}}}});
}

class GhostOrderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    // A copy of level 7 on which the human owns nodes 0, 1, 3 and 8, played as level 51 (levels
    // past the packaged ones are read from the data folder), with a profile that reaches it.
    void PrepareEditedLevelSeven() {
        const auto copy = _temp.Path() / "level_7.json";
        std::filesystem::copy_file(std::filesystem::path(TARVELLE_GAME_PATH).parent_path() / "assets" /
                                       "levels" / "level_7.json",
                                   copy);
        const SimResult edited = RunSim(
            {"edit", copy.string(), "--owner", "1=1", "--owner", "3=1", "--owner", "8=1"}, _temp.Path());
        ASSERT_EQ(edited.exitCode, 0) << edited.err;
        json level = json::parse(engine::files::ReadText(copy));
        level["Id"] = 51;
        std::filesystem::create_directories(Data() / "Levels");
        engine::files::WriteTextAtomic(Data() / "Levels" / "level_51.json", level.dump());
        const SimResult profile =
            RunSim({"profile", "write", (Data() / "sdata1.mrvs").string(), "--unlocked", "51"}, _temp.Path());
        ASSERT_EQ(profile.exitCode, 0) << profile.err;
    }

    [[nodiscard]] std::filesystem::path Data() const { return _temp.Path() / "data"; }

    json Play(const json& events, int frames) {
        const auto script = _temp.Path() / "input.json";
        const auto report = _temp.Path() / "report.json";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        const SimResult result =
            RunProgram(TARVELLE_GAME_PATH,
                       {"--window", "720x1280", "--seed", "1", "--data-dir", Data().string(), "--input",
                        script.string(), "--report", report.string(), "--frames", std::to_string(frames)},
                       _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(engine::files::ReadText(report));
    }

    // The human's targets by node id; nodes without one are left out.
    static std::map<int, int> HumanTargets(const json& report) {
        std::map<int, int> targets;
        for (const json& node : report["nodes"]) {
            if (node["owner"] == 0 && !node["target"].is_null()) {
                targets[node["id"].get<int>()] = node["target"].get<int>();
            }
        }
        return targets;
    }

    TempFolder _temp;
};

// Press 0, drag over 1 and 3, Escape, release, "Stay"; then Resume or Restart, the pointer wanders
// over node 8, and one drag 0 to 2 must give 0 its order and nothing else.
TEST_F(GhostOrderWindowTest, ADragCutOffByThePauseComesBackAsNoOrders) {
    PrepareEditedLevelSeven();
    for (const char* afterPause : {"ResumeButton", "RestartButton"}) {
        SCOPED_TRACE(afterPause);
        json events = json::array();
        // Past the packaged levels the game offers the sign-in at start.
        Tap(events, 10, "SignInDeclineButton");
        Tap(events, 20, "StartButton");
        events.push_back({{"frame", 30}, {"press", {{"node", 0}}}});
        Move(events, 31, 0, 0.6);
        Move(events, 33, 1);
        Move(events, 35, 3);
        events.push_back({{"frame", 37}, {"key", "Escape"}});
        events.push_back({{"frame", 39}, {"release", {{"node", 3}}}});
        Tap(events, 41, "QuitNoButton");
        Tap(events, 47, afterPause);
        Move(events, 52, 8);
        Move(events, 54, 8, 0.2);
        events.push_back({{"frame", 60}, {"press", {{"node", 0}}}});
        Move(events, 61, 0, 0.6);
        Move(events, 63, 2);
        events.push_back({{"frame", 65}, {"release", {{"node", 2}}}});
        const json report = Play(events, 70);
        ASSERT_EQ(report["level"], 51);
        EXPECT_EQ(report["state"], "Started");
        EXPECT_EQ(HumanTargets(report), (std::map<int, int>{{0, 2}})) << report["nodes"].dump();
        EXPECT_EQ(report["dragMarks"], 0);
    }
}

// Level 1: the player's node 1 takes the computer's node 0 within about 10 s. A press held on
// node 1 as the match ends, released on the end screen, then "Replay": the level is set up again
// with no drag mark following the pointer.
TEST_F(GhostOrderWindowTest, ADragHeldAsTheMatchEndsLeavesNoMarkAfterReplay) {
    json events = json::array();
    Tap(events, 20, "StartButton");
    const int start = 22;
    const int order = FrameAt(1.0, start);
    events.push_back({{"frame", order}, {"press", {{"node", 1}}}});
    Move(events, order + 1, 1, 0.6);
    Move(events, order + 2, 0, 0.3);
    events.push_back({{"frame", order + 4}, {"release", {{"node", 0}}}});
    const int hold = FrameAt(3.0, start);
    events.push_back({{"frame", hold}, {"press", {{"node", 1}}}});
    Move(events, hold + 1, 1, 1.0);
    const int replay = FrameAt(16.0, start);
    events.push_back({{"frame", replay - 20}, {"release", {{"node", 1}, {"offset", {1.0, 0.0}}}}});
    Tap(events, replay, "WinRestartButton");
    Move(events, replay + 4, 1, 1.5);
    Move(events, replay + 6, 0, 0.5);
    const json report = Play(events, replay + 10);
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["state"], "Init") << "Replay set the level up again";
    EXPECT_EQ(report["dragMarks"], 0);
}

} // namespace
} // namespace tarvelle::testing
