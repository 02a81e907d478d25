// The game's modal panels in the real window, driven through its input script: a press on what a
// panel covers does nothing, and a button that is off ignores a press that an active one takes.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <ctime>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// A level that is quickly lost: the human player's empty node between three strong computer nodes.
// Both levels are taller than wide, so a portrait window shows them as they are.
const json QuickDefeat = {
    {"Id", 51},
    {"Nodes",
     {{{"Id", 0}, {"Position", {{"x", 0}, {"y", 0}}}, {"Neighbours", {1, 2, 3}}, {"StartUnitsCount", 0},
       {"Player", 1}, {"Disabled", false}, {"Bonus", 0}},
      {{"Id", 1}, {"Position", {{"x", -2}, {"y", 1.5}}}, {"Neighbours", {0}}, {"StartUnitsCount", 200},
       {"Player", 2}, {"Disabled", false}, {"Bonus", 0}},
      {{"Id", 2}, {"Position", {{"x", 2}, {"y", 1.5}}}, {"Neighbours", {0}}, {"StartUnitsCount", 200},
       {"Player", 2}, {"Disabled", false}, {"Bonus", 0}},
      {{"Id", 3}, {"Position", {{"x", 0}, {"y", -3.0}}}, {"Neighbours", {0}}, {"StartUnitsCount", 200},
       {"Player", 2}, {"Disabled", false}, {"Bonus", 0}}}},
    {"CameraPosition", {{"x", 0}, {"y", 0}, {"z", -10}}},
    {"CameraSize", 7.5},
    {"AiDifficulty", 4},
    {"AdditionalStartNodes", json::array()}};

// A level that is quickly won: one drag from the human player's strong node takes the only
// computer node, which a neutral node beside it keeps busy. Level 80 is one after whose win the
// rate prompt comes.
const json QuickVictory = {
    {"Id", 80},
    {"Nodes",
     {{{"Id", 0}, {"Position", {{"x", -1.5}, {"y", -1.5}}}, {"Neighbours", {1, 2}}, {"StartUnitsCount", 60},
       {"Player", 1}, {"Disabled", false}, {"Bonus", 0}},
      {{"Id", 1}, {"Position", {{"x", 1.5}, {"y", 1.5}}}, {"Neighbours", {0, 3}}, {"StartUnitsCount", 0},
       {"Player", 2}, {"Disabled", false}, {"Bonus", 0}},
      {{"Id", 2}, {"Position", {{"x", -2.5}, {"y", 3.0}}}, {"Neighbours", {0}}, {"StartUnitsCount", 3},
       {"Player", 0}, {"Disabled", false}, {"Bonus", 0}},
      {{"Id", 3}, {"Position", {{"x", 2.5}, {"y", -2.5}}}, {"Neighbours", {1}}, {"StartUnitsCount", 3},
       {"Player", 0}, {"Disabled", false}, {"Bonus", 0}}}},
    {"CameraPosition", {{"x", 0}, {"y", 0}, {"z", -10}}},
    {"CameraSize", 7.5},
    {"AiDifficulty", 4},
    {"AdditionalStartNodes", json::array()}};

json Tap(int frame, const char* widget) {
    return json::array({{{"frame", frame}, {"press", {{"widget", widget}}}},
                        {{"frame", frame + 2}, {"release", {{"widget", widget}}}}});
}

void Append(json& events, const json& more) {
    for (const json& event : more) {
        events.push_back(event);
    }
}

bool Shows(const json& report, const char* panel) {
    const json& panels = report["panels"];
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

class PanelsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    // A data folder whose profile has `unlocked` levels, optionally the stored level the game
    // opens, signed in to the game service already (so no sign-in prompt comes at start).
    void PrepareData(int unlocked, const json* level = nullptr, const json& settings = json::object()) {
        _data = _temp.Path() / ("data" + std::to_string(++_runs));
        engine::files::CreateDirectories(_data / "Levels");
        engine::files::CreateDirectories(_data / "GameService");
        const SimResult profile = RunProgram(
            TARVELLE_SIM_PATH,
            {"profile", "write", (_data / "sdata1.mrvs").string(), "--unlocked", std::to_string(unlocked)},
            _temp.Path());
        ASSERT_EQ(profile.exitCode, 0) << profile.err;
        if (level != nullptr) {
            const std::string name = "level_" + std::to_string((*level)["Id"].get<int>()) + ".json";
            engine::files::WriteTextAtomic(_data / "Levels" / name, level->dump());
        }
        const json account = {{"signedIn", true},
                              {"player", {{"id", "player-1"}, {"name", "Player"}}},
                              {"achievements", json::object()},
                              {"leaderboards", json::object()},
                              {"savedGames", json::object()}};
        engine::files::WriteTextAtomic(_data / "GameService" / "account.json", account.dump());
        engine::files::WriteTextAtomic(_data / "settings.json", settings.dump());
    }

    json Play(const json& events, int frames) {
        const auto script = _temp.Path() / "input.json";
        const auto report = _temp.Path() / "report.json";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        const SimResult result = RunProgram(TARVELLE_GAME_PATH,
                                            {"--window", "720x1280", "--seed", "1", "--data-dir", _data.string(),
                                             "--input", script.string(), "--report", report.string(),
                                             "--frames", std::to_string(frames)},
                                            _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(engine::files::ReadText(report));
    }

    [[nodiscard]] json StoredSettings() const {
        return json::parse(engine::files::ReadText(_data / "settings.json"));
    }

    TempFolder _temp;
    std::filesystem::path _data;
    int _runs = 0;
};

TEST_F(PanelsWindowTest, TheQuitQuestionKeepsAPressFromThePausePanelBeneathIt) {
    json events = Tap(20, "StartButton");
    events.push_back({{"frame", 60}, {"key", "Escape"}});
    // The resume button lies under the question's card.
    Append(events, Tap(80, "ResumeButton"));
    PrepareData(12);
    const json asked = Play(events, 100);
    EXPECT_EQ(asked["state"], "Paused");
    EXPECT_TRUE(Shows(asked, "Quit Game Panel")) << asked["panels"].dump();
    EXPECT_TRUE(Shows(asked, "Pause Panel")) << asked["panels"].dump();

    // Once the question is answered, the same press resumes.
    Append(events, Tap(110, "QuitNoButton"));
    Append(events, Tap(130, "ResumeButton"));
    PrepareData(12);
    const json resumed = Play(events, 150);
    EXPECT_EQ(resumed["state"], "Started");
    EXPECT_FALSE(Shows(resumed, "Quit Game Panel")) << resumed["panels"].dump();
}

TEST_F(PanelsWindowTest, WithNoChargeLeftTheUseButtonOfTheSkipPanelDoesNothing) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const json usedUp = {{"P_DAYOFYEAR", {{"int", local.tm_yday + 1}}}, {"P_SKIPCOUNT", {{"int", 3}}}};
    // The level is lost within 200 frames; its fail panel offers the skip.
    json events = Tap(20, "StartButton");
    Append(events, Tap(300, "FailSkipLevelButton"));
    Append(events, Tap(330, "UseChargeButton"));

    PrepareData(51, &QuickDefeat, usedUp);
    const json refused = Play(events, 360);
    EXPECT_EQ(refused["endReason"], "Fail");
    EXPECT_TRUE(Shows(refused, "SkipLevelPanel")) << refused["panels"].dump();
    EXPECT_EQ(refused["unlockedMaxLevel"], 51);

    // With a charge left the same press skips the level.
    PrepareData(51, &QuickDefeat);
    const json skipped = Play(events, 360);
    EXPECT_FALSE(Shows(skipped, "SkipLevelPanel")) << skipped["panels"].dump();
    EXPECT_EQ(skipped["unlockedMaxLevel"], 52);
}

TEST_F(PanelsWindowTest, TheRatePromptIgnoresAPressInItsFirstTwoSeconds) {
    // The drag wins the level by frame 280; the prompt shows 1.5 s of game time later and its
    // buttons act 2 s after that, by frame 420.
    json events = Tap(20, "StartButton");
    events.push_back({{"frame", 40}, {"press", {{"node", 0}}}});
    events.push_back({{"frame", 41}, {"move", {{"node", 0}, {"offset", {0.6, 0.0}}}}});
    events.push_back({{"frame", 42}, {"move", {{"node", 1}, {"offset", {0.3, 0.0}}}}});
    events.push_back({{"frame", 43}, {"move", {{"node", 1}}}});
    events.push_back({{"frame", 44}, {"release", {{"node", 1}}}});
    Append(events, Tap(365, "NoRateButton"));

    PrepareData(80, &QuickVictory);
    const json early = Play(events, 380);
    EXPECT_EQ(early["endReason"], "Win");
    EXPECT_TRUE(Shows(early, "RateGamePopup")) << early["panels"].dump();
    EXPECT_FALSE(StoredSettings().contains("RATE_PERFORMED_PREF"));

    Append(events, Tap(440, "NoRateButton"));
    PrepareData(80, &QuickVictory);
    const json answered = Play(events, 450);
    EXPECT_FALSE(Shows(answered, "RateGamePopup")) << answered["panels"].dump();
    EXPECT_EQ(StoredSettings()["RATE_PERFORMED_PREF"]["int"], 1);
}

} // namespace
} // namespace tarvelle::testing
