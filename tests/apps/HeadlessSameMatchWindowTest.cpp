// The window and tarvelle-sim play the same match for a seed: what is only drawn (particles,
// decorations, bobbing, the background) takes its random numbers from a source of its own, so a
// window that draws it and a headless run that may draw nothing make the same match draws.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// Scripted windows step frames of 1/60 s at the default game speed of 1.5.
constexpr double GameSecondsPerFrame = 1.5 / 60.0;
// The script releases the start control in this frame; the match runs from there.
constexpr int StartFrame = 22;

// What both reports hold of a node: the state of the match itself.
json MatchState(const json& report) {
    json nodes = json::array();
    for (const json& node : report.at("nodes")) {
        nodes.push_back({{"id", node.at("id")},
                         {"owner", node.at("owner")},
                         {"units", node.at("units")},
                         {"shields", node.at("shields")},
                         {"target", node.at("target")}});
    }
    return nodes;
}

struct SameMatchCase {
    int level;
    int seed;
    int width;
    int height;
    int matchFrames;
};

// Level 12: three computer players fight over twelve nodes while the player waits; by frame
// 3000 a draw of an effect from the match's source has changed the outcome. Small windows keep
// the drawing cheap; the match does not depend on the screen's size or turn.
// Seed 3 once saw a few units produced a frame apart in the window; it is kept as a case.
// Each case is a test of its own, so each has the whole time limit of a test on a busy machine.
const SameMatchCase SameMatchCases[] = {
    {12, 7, 480, 270, 3000}, {12, 7, 270, 480, 3000}, {12, 3, 480, 270, 3000}};

class HeadlessSameMatchWindowTest : public ::testing::TestWithParam<SameMatchCase> {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    TempFolder _temp;
};

TEST_P(HeadlessSameMatchWindowTest, TheWindowAndTheHeadlessRunPlayTheSameMatchForASeed) {
    const SameMatchCase& c = GetParam();
    const auto folder = _temp.Path() / (std::to_string(c.width) + "x" + std::to_string(c.height));
    const auto windowData = folder / "window-data";
    engine::files::CreateDirectories(folder);

    // The window opens the highest unlocked level; a headless run that never starts stores it.
    const auto prepare = folder / "prepare.json";
    engine::files::WriteTextAtomic(
        prepare,
        json{{"level", c.level}, {"unlocked", c.level}, {"start", false}, {"until", {{"gameSeconds", 0.05}}}}
            .dump());
    const SimResult prepared = RunSim({"run", prepare.string(), "--data-dir", windowData.string()}, folder);
    ASSERT_EQ(prepared.exitCode, 0) << prepared.err;

    const auto script = folder / "input.json";
    const auto windowReport = folder / "window-report.json";
    json events = json::array();
    events.push_back({{"frame", StartFrame - 2}, {"press", {{"widget", "StartButton"}}}});
    events.push_back({{"frame", StartFrame}, {"release", {{"widget", "StartButton"}}}});
    engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
    const SimResult window = RunProgram(
        TARVELLE_GAME_PATH,
        {"--window", std::to_string(c.width) + "x" + std::to_string(c.height), "--seed",
         std::to_string(c.seed), "--data-dir", windowData.string(), "--input", script.string(), "--frames",
         std::to_string(StartFrame + c.matchFrames), "--report", windowReport.string()},
        folder);
    ASSERT_EQ(window.exitCode, 0) << window.err;

    // Half a frame short of the window's last frame, so the headless run steps as many frames.
    const auto scenario = folder / "scenario.json";
    engine::files::WriteTextAtomic(
        scenario, json{{"level", c.level},
                       {"seed", c.seed},
                       {"screen", {c.width, c.height}},
                       {"until", {{"gameSeconds", (c.matchFrames - 0.5) * GameSecondsPerFrame}}}}
                      .dump());
    const SimResult headless =
        RunSim({"run", scenario.string(), "--data-dir", (folder / "sim-data").string()}, folder);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;

    const json drawn = json::parse(engine::files::ReadText(windowReport));
    const json simulated = json::parse(headless.out);
    ASSERT_EQ(drawn.at("state"), "Started");
    ASSERT_EQ(simulated.at("frames"), c.matchFrames);
    EXPECT_EQ(drawn.at("level"), simulated.at("level"));
    EXPECT_EQ(MatchState(drawn).dump(1), MatchState(simulated).dump(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessSameMatchWindowTest, ::testing::ValuesIn(SameMatchCases),
                         [](const ::testing::TestParamInfo<SameMatchCase>& param) {
                             const SameMatchCase& c = param.param;
                             return "Level" + std::to_string(c.level) + "Seed" + std::to_string(c.seed) +
                                    "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
                         });

} // namespace
} // namespace tarvelle::testing
