// Matches played in the game window, driven through its own event queue, are kept in the data
// folder's replay folder and play back headless exactly: a win, a loss, a match after a restart, a
// speed change, the colour-blind palette, dual start with bonus nodes, and a match after the win
// panel's "Next level" or "Replay" in the same window.
#include "engine/Files.h"
#include "engine/Settings.h"
#include "platform/sdl/SdlWindow.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "replay/ReplayStore.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

constexpr double GameSecondsPerFrame = 1.5 / 60.0;

int FrameAt(double gameSeconds, int startFrame) {
    return startFrame + static_cast<int>(gameSeconds / GameSecondsPerFrame);
}

void Click(json& events, int frame, const std::string& widget) {
    events.push_back({{"frame", frame}, {"press", {{"widget", widget}}}});
    events.push_back({{"frame", frame + 2}, {"release", {{"widget", widget}}}});
}

void AddDrag(json& events, int frame, int from, int to) {
    events.push_back({{"frame", frame}, {"press", {{"node", from}}}});
    events.push_back({{"frame", frame + 1}, {"move", {{"node", from}, {"offset", {0.6, 0.0}}}}});
    events.push_back({{"frame", frame + 2}, {"move", {{"node", to}, {"offset", {0.3, 0.0}}}}});
    events.push_back({{"frame", frame + 3}, {"move", {{"node", to}}}});
    events.push_back({{"frame", frame + 4}, {"release", {{"node", to}}}});
}

struct Case {
    const char* name;
    const char* window;
    int level;
    std::vector<std::pair<std::string, int>> settings;
    std::function<json()> events;
    int frames;
    const char* endReason; // as the headless playback reports it
    // A level of the player's own beyond the packaged ones, stored in the data folder; null for none.
    std::function<json()> storedLevel = nullptr;
    // Matches played one after another in the same window; the last one is at endLevel (0: level).
    std::size_t matches = 1;
    int endLevel = 0;
};

class ReplayWindowTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }
    TempFolder _temp;
};

TEST_P(ReplayWindowTest, TheMatchPlayedInTheWindowPlaysBackHeadlessExactly) {
    const Case& c = GetParam();
    const auto data = _temp.Path() / "data";
    engine::files::CreateDirectories(data);
    GameSave profile;
    profile.UnlockedMaxLevel = c.level;
    GameSaveFile(data).Save(profile);
    if (c.storedLevel) {
        engine::files::CreateDirectories(data / "Levels");
        engine::files::WriteTextAtomic(data / "Levels" / ("level_" + std::to_string(c.level) + ".json"),
                                       c.storedLevel().dump());
        // Signed in to the game service already, so no prompt waits over the level.
        const json account = {{"signedIn", true},
                              {"player", {{"id", "player-1"}, {"name", "Player"}}},
                              {"achievements", json::object()},
                              {"leaderboards", json::object()},
                              {"savedGames", json::object()}};
        engine::files::CreateDirectories(data / "GameService");
        engine::files::WriteTextAtomic(data / "GameService" / "account.json", account.dump());
    }
    engine::Settings settings(data / engine::Settings::FileName);
    for (const auto& [key, value] : c.settings) {
        settings.SetInt(key, value);
    }
    settings.Save();

    const auto script = _temp.Path() / "input.json";
    engine::files::WriteTextAtomic(script, json{{"events", c.events()}}.dump());
    const SimResult played = RunProgram(TARVELLE_GAME_PATH,
                                        {"--window", c.window, "--seed", "7", "--data-dir", data.string(), "--input",
                                         script.string(), "--frames", std::to_string(c.frames)},
                                        _temp.Path());
    ASSERT_EQ(played.exitCode, 0) << played.err;

    const auto replays = replay::ReplayStore::List(data); // the newest first
    ASSERT_EQ(replays.size(), c.matches) << "the matches played";
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const SimResult verified = RunProgram(TARVELLE_SIM_PATH, {"replay", replays[i].string(), "--verify"}, _temp.Path());
        EXPECT_EQ(verified.exitCode, 0) << "match " << replays.size() - i << ": " << verified.err << verified.out;
        const json end = json::parse(verified.out);
        EXPECT_EQ(end["verified"], true) << "match " << replays.size() - i;
        if (i == 0) {
            EXPECT_EQ(end["level"], c.endLevel != 0 ? c.endLevel : c.level);
            EXPECT_EQ(end["endReason"], c.endReason);
        }
    }
}

json WinLevelOne() {
    json events = json::array();
    Click(events, 20, "StartButton");
    AddDrag(events, FrameAt(1.0, 22), 1, 0);
    return events;
}

json RestartThenWin() {
    json events = json::array();
    Click(events, 20, "StartButton");
    AddDrag(events, FrameAt(1.0, 22), 1, 0);
    const int pause = FrameAt(3.0, 22);
    Click(events, pause, "PauseButton");
    Click(events, pause + 20, "RestartButton");
    Click(events, pause + 50, "StartButton");
    AddDrag(events, pause + 90, 1, 0);
    return events;
}

json SpeedChangeThenWin() {
    json events = json::array();
    Click(events, 20, "StartButton");
    AddDrag(events, FrameAt(1.0, 22), 1, 0);
    const int pause = FrameAt(2.0, 22);
    Click(events, pause, "PauseButton");
    // The slider's knob is taken from its middle to its right end: the fastest speed.
    events.push_back({{"frame", pause + 20}, {"press", {{"widget", "SpeedSlider"}}}});
    events.push_back({{"frame", pause + 24}, {"move", {{"widget", "SpeedValueLabel"}}}});
    events.push_back({{"frame", pause + 26}, {"release", {{"widget", "SpeedValueLabel"}}}});
    Click(events, pause + 40, "ResumeButton");
    return events;
}

// Level 1 won, then the win panel's "Next level" (or "Replay") in the same window, and the level
// that opens played to its end.
json WinThenGoOn(bool nextLevel) {
    json events = WinLevelOne();
    Click(events, FrameAt(15.0, 22), nextLevel ? "WinNextLevelButton" : "WinRestartButton");
    const int start = FrameAt(17.0, 22);
    Click(events, start, "StartButton");
    if (nextLevel) {
        // Level 2: the neutral node between the player and the computer, then the computer's.
        AddDrag(events, start + 40, 0, 1);
        AddDrag(events, start + 220, 1, 2);
    } else {
        AddDrag(events, start + 40, 1, 0);
    }
    return events;
}

json Node(int id, double x, double y, json links, int units, int player) {
    return {{"Id", id},         {"Position", {{"x", x}, {"y", y}}}, {"Neighbours", std::move(links)},
            {"StartUnitsCount", units}, {"Player", player},        {"Disabled", false},
            {"Bonus", 0}};
}

// The player's node between two strong computer nodes, each with only the player's node to go for.
json LosingLevel() {
    return {{"Id", 51},
            {"Nodes", {Node(0, 0, 0, {1, 2}, 12, 1), Node(1, -2.5, 1.5, {0}, 120, 2), Node(2, 2.5, 1.5, {0}, 120, 3)}},
            {"CameraPosition", {{"x", 0}, {"y", 0}, {"z", -10}}},
            {"CameraSize", 7.5},
            {"AiDifficulty", 4},
            {"AdditionalStartNodes", json::array()}};
}

// The player throws its units at one of the computer nodes and loses its only node.
json StartThenLose() {
    json events = json::array();
    Click(events, 20, "StartButton");
    AddDrag(events, 60, 0, 1);
    return events;
}

json DualStartPlay() {
    json events = json::array();
    Click(events, 30, "StartButton");
    AddDrag(events, 120, 1, 0);
    AddDrag(events, 200, 2, 12);
    return events;
}

INSTANTIATE_TEST_SUITE_P(
    Matches, ReplayWindowTest,
    ::testing::Values(Case{"Win", "1280x720", 1, {}, WinLevelOne, FrameAt(14.0, 22), "Win"},
                      Case{"AfterARestart", "720x1280", 1, {}, RestartThenWin, FrameAt(22.0, 22), "Win"},
                      Case{"SpeedChange", "1280x720", 1, {}, SpeedChangeThenWin, FrameAt(14.0, 22), "Win"},
                      Case{"ColourBlindPalette", "720x1280", 1, {{"COLOR_BLIND_PALETTE_PREF", 1}}, WinLevelOne,
                           FrameAt(14.0, 22), "Win"},
                      Case{"Loss", "720x1280", 51, {}, StartThenLose, 600, "Fail", LosingLevel},
                      // Cut short by the end of the run: the match so far is kept.
                      Case{"DualStartWithBonusNodes",
                           "1280x720",
                           30,
                           {{"PREF_GAME_MODE", 1}, {"DualModeUnlockedLevel", 30}, {"BONUS_NODE_ACTIV_PREFS", 1}},
                           DualStartPlay,
                           600,
                           "None"},
                      Case{"NextLevelInTheSameWindow", "1280x720", 1, {}, [] { return WinThenGoOn(true); },
                           FrameAt(38.0, 22), "Win", nullptr, 2, 2},
                      Case{"ReplayInTheSameWindow", "720x1280", 1, {}, [] { return WinThenGoOn(false); },
                           FrameAt(32.0, 22), "Win", nullptr, 2}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tarvelle::testing
