// The end cards' summary in the real window, driven through its input script: a match that is won
// and one that is lost, on a portrait and a landscape screen, show the summary whole on screen and
// clear of the card's buttons; and the window and `tarvelle-sim run` tell the same match alike.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// The values of a level's node as the level file spells them. Player 1 is the human, 2 and up are
// computer players and 0 is neutral. Links are node ids, and the levels below name each link from
// both of its ends: node 0 lists 1 and node 1 lists 0.
json Node(int id, double x, double y, json links, int shields, int player) {
    return {{"Id", id},          {"Position", {{"x", x}, {"y", y}}}, {"Neighbours", std::move(links)},
            {"StartUnitsCount", shields}, {"Player", player},        {"Disabled", false},
            {"Bonus", 0}};
}

// The id does more than label the level: PrepareData names the level's file after it and unlocks
// the profile up to it. The explicit json::array() writes an empty list, where an empty pair of
// braces would write null.
json Level(int id, json nodes) {
    return {{"Id", id},
            {"Nodes", std::move(nodes)},
            {"CameraPosition", {{"x", 0}, {"y", 0}, {"z", -10}}},
            {"CameraSize", 7.5},
            {"AiDifficulty", 4},
            {"AdditionalStartNodes", json::array()}};
}

// Lost within two seconds: the player's empty node between three strong computer nodes. Each
// computer node has only the player's node to go for, so the match is the same however the
// computer's random draws fall.
const json QuickDefeat = Level(51, {Node(0, 0, 0, {1, 2, 3}, 0, 1), Node(1, -2, 1.5, {0}, 200, 2),
                                    Node(2, 2, 1.5, {0}, 200, 3), Node(3, 0, -3, {0}, 200, 2)});
// Won by one drag from the player's node onto the only computer node, which a neutral node beside
// it keeps busy.
const json QuickVictory = Level(81, {Node(0, -1.5, -1.5, {1, 2}, 60, 1), Node(1, 1.5, 1.5, {0, 3}, 0, 2),
                                     Node(2, -2.5, 3, {0}, 3, 0), Node(3, 2.5, -2.5, {1}, 3, 0)});

// A press and, two frames later, the release on the same widget: Tap(20, ...) presses at frame 20
// and lets go at frame 22. The result is an array, so StartAndDrag can append its own events to
// it.
json Tap(int frame, const char* widget) {
    return json::array({{{"frame", frame}, {"press", {{"widget", widget}}}},
                        {{"frame", frame + 2}, {"release", {{"widget", widget}}}}});
}

// The whole input of a match: the start button, then, if asked, one drag from node 0 to node 1.
// The same start frames serve both kinds of match, and the simulation test counts on the release
// at frame 22.
json StartAndDrag(bool drag) {
    json events = Tap(20, "StartButton");
    if (drag) {
        // The pointer goes down on node 0, moves off it to the right, comes near node 1, then
        // rests on it for a frame before the release. The frames rise through the list, and the
        // first is 18 frames after the start button is let go.
        events.push_back({{"frame", 40}, {"press", {{"node", 0}}}});
        events.push_back({{"frame", 41}, {"move", {{"node", 0}, {"offset", {0.6, 0.0}}}}});
        events.push_back({{"frame", 42}, {"move", {{"node", 1}, {"offset", {0.3, 0.0}}}}});
        events.push_back({{"frame", 43}, {"move", {{"node", 1}}}});
        events.push_back({{"frame", 44}, {"release", {{"node", 1}}}});
    }
    return events;
}

// A rectangle by its two opposite corners, which lets Overlap and Inside compare edges directly.
// Both need x0 <= x1 and y0 <= y1.
struct Box {
    double x0, y0, x1, y1;
};

// The report gives a rectangle as position and size, so the far corner is a sum: [10, 20, 100, 40]
// becomes the corners (10, 20) and (110, 60).
Box BoxOf(const json& rect) {
    const double x = rect[0].get<double>();
    const double y = rect[1].get<double>();
    return {x, y, x + rect[2].get<double>(), y + rect[3].get<double>()};
}

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 10 and one starting at x = 10 are clear of each other.
bool Overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// An edge may lie up to half a unit outside and still count as inside. On a 720 wide screen a
// right edge at 720.4 passes and one at 720.6 does not.
bool Inside(const Box& inner, const Box& outer) {
    constexpr double Slack = 0.5;
    return inner.x0 >= outer.x0 - Slack && inner.y0 >= outer.y0 - Slack && inner.x1 <= outer.x1 + Slack &&
           inner.y1 <= outer.y1 + Slack;
}

class SummaryWindowTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so without a display no game is launched.
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    // A data folder at the level, signed in to the game service already (so no prompt comes).
    std::filesystem::path PrepareData(const json& level) {
        // The counter rises before it is used, giving data1, data2 and so on. A test that plays
        // several matches thus starts each from a fresh folder, with no progress left from the
        // match before.
        const auto data = _temp.Path() / ("data" + std::to_string(++_runs));
        engine::files::CreateDirectories(data / "Levels");
        engine::files::CreateDirectories(data / "GameService");
        const int id = level["Id"].get<int>();
        // The simulation program writes the profile into the folder made above. The check is an
        // EXPECT because a fatal ASSERT can only stand in a function returning void, and this one
        // returns the path.
        const SimResult profile = RunProgram(
            TARVELLE_SIM_PATH, {"profile", "write", (data / "sdata1.mrvs").string(), "--unlocked", std::to_string(id)},
            _temp.Path());
        EXPECT_EQ(profile.exitCode, 0) << profile.err;
        engine::files::WriteTextAtomic(data / "Levels" / ("level_" + std::to_string(id) + ".json"), level.dump());
        const json account = {{"signedIn", true},
                              {"player", {{"id", "player-1"}, {"name", "Player"}}},
                              {"achievements", json::object()},
                              {"leaderboards", json::object()},
                              {"savedGames", json::object()}};
        engine::files::WriteTextAtomic(data / "GameService" / "account.json", account.dump());
        return data;
    }

    // Runs the game once over fresh data and returns its report. The script and report paths are
    // the same for every run in a test, so the report is parsed into memory before another call
    // overwrites it. The seed is fixed at 1, which the simulation test repeats.
    json Play(const json& level, const json& events, int frames, const std::string& window) {
        const auto data = PrepareData(level);
        const auto script = _temp.Path() / "input.json";
        const auto report = _temp.Path() / "report.json";
        engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());
        const SimResult result = RunProgram(TARVELLE_GAME_PATH,
                                            {"--window", window, "--seed", "1", "--data-dir", data.string(),
                                             "--input", script.string(), "--report", report.string(),
                                             "--frames", std::to_string(frames)},
                                            _temp.Path());
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return json::parse(engine::files::ReadText(report));
    }

    TempFolder _temp;
    int _runs = 0;
};

TEST_F(SummaryWindowTest, TheEndCardsShowTheSummaryWholeOnScreenAndClearOfTheirButtons) {
    // Each case is played in both windows, four runs in all. The level is held by pointer, which
    // is sound because the level constants outlive the test.
    struct Case {
        const char* name;
        const json* level;
        bool drag;
        const char* panel;
        const char* card;
        const char* endReason;
    };
    const Case cases[] = {
        {"won", &QuickVictory, true, "Win Panel", "Win Panel Card", "Win"},
        {"lost", &QuickDefeat, false, "Fail Panel", "Fail Panel Card", "Fail"},
    };
    const std::set<std::string> parts{"SummaryTime", "SummaryNodesTaken", "SummaryNodesLost",
                                      "SummaryUnitsProduced", "SummaryUnitsLost", "Legend", "Units Graph",
                                      "Nodes Graph", "Start Time", "End Time"};
    for (const Case& c : cases) {
        for (const auto& [window, width, height] : {std::tuple{"720x1280", 720.0, 1280.0},
                                                    std::tuple{"1280x720", 1280.0, 720.0}}) {
            SCOPED_TRACE(std::string(c.name) + " at " + window);
            // A frame is 1.5 / 60 = 0.025 game seconds, so 440 frames last 11 game seconds, of
            // which about 10.4 come after the start. The fatal checks that follow leave the whole
            // test, as the later ones mean nothing without the right end card.
            const json report = Play(*c.level, StartAndDrag(c.drag), 440, window);
            ASSERT_EQ(report["endReason"], c.endReason);
            const json& panels = report["panels"];
            ASSERT_NE(std::find(panels.begin(), panels.end(), c.panel), panels.end()) << panels.dump();

            std::optional<Box> card;
            std::set<std::string> seen;
            // The card is looked up in a pass of its own, because its parts are measured against
            // it and may stand before it in the list.
            for (const json& box : report["summaryBoxes"]) {
                if (box["name"] == c.card) {
                    card = BoxOf(box["rect"]);
                }
            }
            ASSERT_TRUE(card.has_value()) << report["summaryBoxes"].dump();
            EXPECT_TRUE(Inside(*card, {0.0, 0.0, width, height}));
            for (const json& box : report["summaryBoxes"]) {
                const std::string name = box["name"];
                if (!parts.contains(name)) {
                    continue;
                }
                seen.insert(name);
                const Box b = BoxOf(box["rect"]);
                EXPECT_TRUE(Inside(b, *card)) << name << " " << box["rect"].dump();
                // The parts must be clear of every widget reported, not only of those that lie on
                // the card.
                for (const json& widget : report["widgets"]) {
                    EXPECT_FALSE(Overlap(b, BoxOf(widget["rect"])))
                        << name << " " << box["rect"].dump() << " covers " << widget["name"] << " "
                        << widget["rect"].dump();
                }
            }
            // Equality with the full set is what catches a part that was never reported; the loop
            // above only judges the parts it meets.
            EXPECT_EQ(seen, parts);
            // The card's four buttons (the main action, then Replay or Skip, Menu and Watch in a
            // row) are all there, on the card, none over another.
            int buttons = 0;
            for (const json& widget : report["widgets"]) {
                if (!Inside(BoxOf(widget["rect"]), *card)) {
                    continue;
                }
                ++buttons;
                for (const json& other : report["widgets"]) {
                    // Names tell a widget from itself, since a box would overlap its own copy.
                    // Widgets outside the card are left out of both loops.
                    if (other["name"] != widget["name"] && Inside(BoxOf(other["rect"]), *card)) {
                        EXPECT_FALSE(Overlap(BoxOf(widget["rect"]), BoxOf(other["rect"])))
                            << widget["name"] << " over " << other["name"];
                    }
                }
            }
            EXPECT_EQ(buttons, 4) << report["widgets"].dump();

            const json& summary = report["summary"];
            EXPECT_TRUE(summary["finished"].get<bool>());
            // The drag decides the outcome: with it the one computer node is taken and nothing is
            // lost, without it the player's only node is lost and nothing is taken.
            EXPECT_EQ(summary["nodesTaken"], c.drag ? 1 : 0);
            EXPECT_EQ(summary["nodesLost"], c.drag ? 0 : 1);
            EXPECT_GT(summary["unitsProduced"].get<int>(), 0);
            EXPECT_GE(summary["players"].size(), 2u);
        }
    }
}

TEST_F(SummaryWindowTest, TheWindowAndTheSimulationReportTheSameSummaryOfOneMatch) {
    // The window's start control is let go at frame 22, so the scenario starts after 21 frames.
    const json window = Play(QuickDefeat, StartAndDrag(false), 300, "720x1280");
    // Level, seed and screen size repeat those of the window's run. The start is held back and
    // then given at 21 * 0.025 = 0.525 game seconds. The 60 second limit only ends a match that
    // fails to end by itself.
    const json scenario = {{"level", QuickDefeat},
                           {"seed", 1},
                           {"screen", {720, 1280}},
                           {"start", false},
                           {"actions", {{{"at", 21 * 1.5 / 60.0}, {"do", "start"}}}},
                           {"until", {{"end", true}, {"maxGameSeconds", 60}}}};
    const auto file = _temp.Path() / "scenario.json";
    engine::files::WriteTextAtomic(file, scenario.dump());
    const SimResult run = RunProgram(TARVELLE_SIM_PATH, {"run", file.string()}, _temp.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json sim = json::parse(run.out);
    ASSERT_EQ(sim["endReason"], "Fail");
    // A summary taken before the end of the match could differ for that reason alone, so both
    // sides must have ended before they are compared.
    ASSERT_TRUE(window["summary"]["finished"].get<bool>());
    // This compares the whole summary, nested lists included, with no tolerance for numbers. The
    // sample count below it makes sure that the agreement is not between empty series.
    EXPECT_EQ(window["summary"], sim["summary"]);
    EXPECT_GE(sim["summary"]["sampleSeconds"].size(), 3u);
}

} // namespace
} // namespace tarvelle::testing
