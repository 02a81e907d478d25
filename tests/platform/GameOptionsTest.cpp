/*
 * Checks how command line arguments become game options. Each argument list goes through one
 * helper to the parser, which hands back either the filled options or a message saying why it
 * refused. The first test reads values and defaults from the options side; the second expects the
 * message side for each bad list.
 */
#include "tarvelle/GameOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvelle::app {
namespace {

// The vector lives only for this call, but the views in it point at string literals, which last
// for the whole run.
std::variant<GameOptions, std::string> Parse(std::vector<std::string_view> args) {
    return ParseGameOptions(args);
}

TEST(GameOptionsTest, EveryOptionIsReadAndAScreenshotRunsOneFrameUnlessTold) {
    const auto parsed = Parse({"--data-dir", "/tmp/save", "--seed", "42", "--window", "720x1280",
                               "--fullscreen", "--screenshot", "shot.png", "--frames", "30", "--input",
                               "drag.json", "--report", "report.json", "--fps", "--service",
                               "http://games.example:8080"});
    // The message is read only when the check fails; reading it from a successful result would
    // throw.
    ASSERT_TRUE(std::holds_alternative<GameOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& o = std::get<GameOptions>(parsed);
    EXPECT_EQ(o.dataDir, "/tmp/save");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.input, "drag.json");
    EXPECT_EQ(o.report, "report.json");
    EXPECT_TRUE(o.fps);
    EXPECT_EQ(o.service, "http://games.example:8080");
    EXPECT_EQ(std::get<GameOptions>(Parse({"--service", "local"})).service, "local");
    // A screenshot alone sets one frame, while the 30 given beside a screenshot above was kept.
    EXPECT_EQ(std::get<GameOptions>(Parse({"--screenshot", "a.png"})).frames, 1);
    const auto defaults = std::get<GameOptions>(Parse({}));
    EXPECT_FALSE(defaults.seed.has_value());
    EXPECT_EQ(defaults.frames, 0) << "runs until closed";
    EXPECT_EQ(defaults.windowWidth, 1280);
    EXPECT_FALSE(defaults.service.has_value()) << "the stored choice stays";
}

TEST(GameOptionsTest, BadArgumentsAreRefusedWithTheReason) {
    // Each message is a part to be found in the answer, so "--window needs" matches whatever
    // follows it.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
        {{"--window", "1280"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "--window needs"},
        {{"--window", "800x600x2"}, "--window needs"},
        {{"--seed", "-3"}, "--seed needs"},
        {{"--seed"}, "--seed needs"},
        {{"--frames", "0"}, "--frames needs"},
        {{"--screenshot"}, "--screenshot needs"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--input"}, "--input needs a file name"},
        {{"--report", ""}, "--report needs a file name"},
        {{"--speed", "2"}, "Unknown argument '--speed'"},
        {{"--service"}, "--service needs a server address"},
        {{"--service", "games.example:8080"}, "--service needs a server address"},
        {{"--service", "http://a b"}, "--service needs a server address"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = Parse(args);
        // A list that is wrongly accepted ends the test here, before the message is read, and
        // later cases do not run.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << message;
        EXPECT_NE(std::get<std::string>(parsed).find(message), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

} // namespace
} // namespace tarvelle::app
