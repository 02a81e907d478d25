// The game window left alone on its init panel, played in real time (no script): once it has
// rested, its frames draw nothing; a scripted run of the same length draws what moves.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

class StillScreenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    json Run(std::vector<std::string> args) {
        const auto report = _temp.Path() / "report.json";
        args.insert(args.end(), {"--window", "640x360", "--seed", "1", "--data-dir", (_temp.Path() / "data").string(),
                                 "--report", report.string()});
        const SimResult result = RunProgram(TARVELLE_GAME_PATH, args, _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(engine::files::ReadText(report));
    }

    TempFolder _temp;
};

TEST_F(StillScreenWindowTest, AnIdleMenuRestsAndItsRestingFramesDrawNothing) {
    // At most 30 frames a second on a menu, so about 150 frames come before the rest begins after
    // 5 s, however slow the machine; the frames after it draw nothing but those redrawn when other
    // tests' windows uncover this one (some dozens on a busy display). A window that never rested
    // would draw all 250.
    constexpr int Frames = 250;
    const json played = Run({"--frames", std::to_string(Frames)});
    EXPECT_EQ(played["state"], "Init");
    EXPECT_EQ(played["frames"], Frames);
    EXPECT_LE(played["framesDrawn"].get<int>(), 215) << played.dump();
    EXPECT_GE(played["framesDrawn"].get<int>(), 1);

    // A script of the same length never rests: the init panel's scene moves, so each frame draws.
    const auto script = _temp.Path() / "input.json";
    engine::files::WriteTextAtomic(script, R"({"events": []})");
    const json scripted = Run({"--input", script.string(), "--frames", std::to_string(Frames)});
    EXPECT_EQ(scripted["frames"], Frames);
    EXPECT_GT(scripted["framesDrawn"].get<int>(), 230) << scripted.dump();
}

// Scripted, the paused match draws its panel's opening and then nothing, frame after frame; a
// press on the panel is drawn in its very frame.
TEST_F(StillScreenWindowTest, APausedMatchDrawsNothingUntilAPress) {
    json events = json::array();
    events.push_back({{"frame", 20}, {"press", {{"widget", "StartButton"}}}});
    events.push_back({{"frame", 22}, {"release", {{"widget", "StartButton"}}}});
    events.push_back({{"frame", 60}, {"press", {{"widget", "PauseButton"}}}});
    events.push_back({{"frame", 62}, {"release", {{"widget", "PauseButton"}}}});
    const auto script = _temp.Path() / "pause.json";
    const auto drawnBy = [&](int frames, const json& extra) {
        json all = events;
        for (const json& event : extra) {
            all.push_back(event);
        }
        engine::files::WriteTextAtomic(script, json{{"events", all}}.dump());
        const json report = Run({"--input", script.string(), "--frames", std::to_string(frames)});
        EXPECT_EQ(report["state"], "Paused");
        EXPECT_EQ(report["frames"], frames);
        return report["framesDrawn"].get<int>();
    };
    const int at300 = drawnBy(300, json::array());
    EXPECT_LT(at300, 200) << "the pause panel stands still once it has opened";
    EXPECT_EQ(drawnBy(400, json::array()), at300) << "no frame from 300 to 400 drew anything";
    const json press = {{"frame", 400}, {"press", {{"widget", "ResumeButton"}}}};
    EXPECT_EQ(drawnBy(400, json::array({press})), at300 + 1);
}

} // namespace
} // namespace tarvelle::testing
