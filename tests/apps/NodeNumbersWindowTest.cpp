// The numbers on the nodes in the game window, switched through the options by the window's own
// input script: what the report says each node shows, and what the screenshot shows there.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// A press and a release, two frames apart.
void AddTap(json& events, int frame, const std::string& widget) {
    events.push_back({{"frame", frame}, {"press", {{"widget", widget}}}});
    events.push_back({{"frame", frame + 2}, {"release", {{"widget", widget}}}});
}

// The screenshot as rows of RGB from the top.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    [[nodiscard]] bool White(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return std::min({rgb[i], rgb[i + 1], rgb[i + 2]}) > 200;
    }
};

// The tallest unbroken run of rows with white ink in a narrow band around a node's centre: the
// height of its digits in pixels. The band reaches past the bobbing of the drawn node and stops
// short of its shield marks, which a gap keeps apart from the digits anyway.
int DigitHeight(const Shot& shot, double screenX, double screenYFromBottom, double pixelsPerUnit) {
    const int cx = static_cast<int>(screenX);
    const int cy = shot.height - 1 - static_cast<int>(screenYFromBottom);
    const int halfWidth = static_cast<int>(0.25 * pixelsPerUnit);
    const int halfHeight = static_cast<int>(0.6 * pixelsPerUnit);
    int best = 0;
    int run = 0;
    for (int y = cy - halfHeight; y <= cy + halfHeight; ++y) {
        bool lit = false;
        for (int x = cx - halfWidth; x <= cx + halfWidth && !lit; ++x) {
            lit = shot.White(x, y);
        }
        run = lit ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

class NodeNumbersWindowTest : public ::testing::Test {
protected:
    static constexpr int Width = 720;
    static constexpr int Height = 1280;
    // The legible size on a phone held upright.
    static constexpr int MinDigitPixels = 28;

    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
        // Level 12: owned and neutral nodes side by side, and the speed slider in the options' way.
        GameSave profile;
        profile.UnlockedMaxLevel = 12;
        GameSaveFile(_temp.Path() / "data").Save(profile);
    }

    // Runs the game on the test's data folder with the script, the match started at its end and
    // the camera closed in; returns the report and keeps the last frame.
    json Play(json events, int lastFrame) {
        AddTap(events, lastFrame, "StartButton");
        const auto script = _temp.Path() / "input.json";
        const auto report = _temp.Path() / "report.json";
        const auto shot = _temp.Path() / "shot.png";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        // The zoom to the playing view takes 1.33 s.
        const int frames = lastFrame + 2 + 110;
        const SimResult result = RunProgram(
            TARVELLE_GAME_PATH,
            {"--window", std::to_string(Width) + "x" + std::to_string(Height), "--seed", "1", "--data-dir",
             (_temp.Path() / "data").string(), "--input", script.string(), "--report", report.string(),
             "--screenshot", shot.string(), "--frames", std::to_string(frames)},
            _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        int channels = 0;
        unsigned char* pixels = stbi_load(shot.string().c_str(), &_shot.width, &_shot.height, &channels, 3);
        EXPECT_NE(pixels, nullptr);
        if (pixels != nullptr) {
            _shot.rgb.assign(pixels, pixels + static_cast<std::size_t>(_shot.width) * _shot.height * 3);
            stbi_image_free(pixels);
        }
        return json::parse(engine::files::ReadText(report));
    }

    [[nodiscard]] std::vector<int> DigitHeights(const json& report) const {
        const double pixelsPerUnit = Height / (2.0 * report["cameraHalfHeight"].get<double>());
        std::vector<int> heights;
        for (const json& node : report["nodes"]) {
            heights.push_back(DigitHeight(_shot, node["screen"][0].get<double>(), node["screen"][1].get<double>(),
                                          pixelsPerUnit));
        }
        return heights;
    }

    // With the numbers on: every node tells its strength, large enough to read.
    void ExpectStrengthShown(const json& report) const {
        ASSERT_EQ(report["state"], "Started");
        ASSERT_GE(report["nodes"].size(), 10u);
        const std::vector<int> heights = DigitHeights(report);
        for (std::size_t i = 0; i < heights.size(); ++i) {
            const json& node = report["nodes"][i];
            SCOPED_TRACE(node.dump());
            EXPECT_EQ(node["number"], node["owner"].is_null() ? node["shields"] : node["units"]);
            EXPECT_GE(heights[i], MinDigitPixels);
        }
    }

    TempFolder _temp;
    Shot _shot;
};

TEST_F(NodeNumbersWindowTest, OnAtFirstTheNodesShowTheirStrengthWithTheSoundOn) {
    const json report = Play(json::array(), 20);
    ExpectStrengthShown(report);
}

TEST_F(NodeNumbersWindowTest, SwitchedOffInTheOptionsTheCountShowsOnlyWhileMutedAndTheChoiceIsKept) {
    json off = json::array();
    AddTap(off, 20, "OptionsButton");
    AddTap(off, 30, "NumbersOffButton");
    AddTap(off, 40, "OptionsCloseButton");
    const json hidden = Play(off, 50);
    ASSERT_EQ(hidden["state"], "Started");
    for (const json& node : hidden["nodes"]) {
        EXPECT_TRUE(node["number"].is_null()) << node.dump();
    }
    // What white ink is left is a neutral node's ring crossing the band, far thinner than a digit.
    for (const int height : DigitHeights(hidden)) {
        EXPECT_LT(height, MinDigitPixels / 2) << "no digits drawn";
    }

    // The next run opens with the choice kept: the switch offers to turn the numbers on. Muted,
    // the count of old shows: the units of every node, a neutral one's too.
    json muted = json::array();
    AddTap(muted, 20, "OptionsButton");
    AddTap(muted, 30, "MuteButton");
    AddTap(muted, 40, "OptionsCloseButton");
    const json counted = Play(muted, 50);
    for (const json& node : counted["nodes"]) {
        EXPECT_EQ(node["number"], node["units"]) << node.dump();
    }

    json on = json::array();
    AddTap(on, 20, "OptionsButton");
    AddTap(on, 30, "NumbersOnButton");
    AddTap(on, 40, "UnmuteButton");
    AddTap(on, 50, "OptionsCloseButton");
    ExpectStrengthShown(Play(on, 60));
}

} // namespace
} // namespace tarvelle::testing
