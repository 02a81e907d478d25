/*
 * Checks how a JSON input script becomes events, how an event's position becomes a point on the
 * screen, and what the game report says of a match. The parsing tests need no engine: they hand
 * text to InputScript::Parse and look at the stored events or at the InputScriptError thrown. The
 * scene tests open a small match and compare ScreenPointOf and GameReport with the camera's own
 * projection or with a layout whose result can be worked out by hand. Objects a test adds to the
 * scene get one Step before they are looked up or reported.
 */
#include "tarvelle/InputScript.h"

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "match/MatchFixture.h"
#include "tarvelle/GameReport.h"

#include <gtest/gtest.h>

namespace tarvelle::app {
namespace {

using testing::Human;
using testing::MakeLevel;
using testing::Neutral;

TEST(InputScriptTest, EventsAreReadByFrameInTheOrderListed) {
    // The frames are listed as 9, 3, 9, 3, so neither the file's order nor its last entry gives
    // the answers below: the last frame is the largest one, and two events of one frame keep their
    // order in the list.
    const InputScript script = InputScript::Parse(R"({"events": [
        {"frame": 9, "release": [10, 20]},
        {"frame": 3, "press": {"node": 2, "offset": [0.5, -1]}},
        {"frame": 9, "key": "Escape"},
        {"frame": 3, "move": {"widget": "StartButton"}}]})");
    EXPECT_EQ(script.Size(), 4u);
    EXPECT_EQ(script.LastFrame(), 9);
    const auto third = script.EventsAt(3);
    // An assertion that stops the test, because the lines after it index both events.
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0].action, ScriptAction::Press);
    EXPECT_EQ(third[0].position.kind, ScriptPosition::Kind::Node);
    EXPECT_EQ(third[0].position.node, 2);
    EXPECT_FLOAT_EQ(third[0].position.point.y, -1.0f);
    EXPECT_EQ(third[1].position.kind, ScriptPosition::Kind::Widget);
    EXPECT_EQ(third[1].position.widget, "StartButton");
    const auto ninth = script.EventsAt(9);
    ASSERT_EQ(ninth.size(), 2u);
    EXPECT_EQ(ninth[0].action, ScriptAction::Release);
    EXPECT_FLOAT_EQ(ninth[0].position.point.x, 10.0f);
    // The "Escape" key arrives as an action of its own, after the release listed before it for the
    // same frame.
    EXPECT_EQ(ninth[1].action, ScriptAction::BackKey);
    EXPECT_TRUE(script.EventsAt(4).empty());
}

// Gives valid JSON of arrays inside each other: a depth of 3 makes [[[]]].
std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(InputScriptTest, BadScriptsAreRefusedWithTheReason) {
    const std::string longName(500, 'x');
    // Builds an array of 2000 objects of 514 characters each, over a million in all, so that an
    // error quoting the whole value could not pass the length limit below.
    std::string longList = "[";
    for (int i = 0; i < 2000; ++i) {
        longList += (i == 0 ? "" : ",") + std::string("{\"k\": [1, \"") + longName + "\"]}";
    }
    longList += "]";
    // Each pair holds a script and a part of the message expected for it. Frames count from 1, so
    // 0 is refused. The script itself already nests three levels around a key's value (object,
    // list, event), so MaxInputNesting - 3 brackets just reach the limit and fail only as an
    // unknown key, while MaxInputNesting brackets go past it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[", "not JSON"},
        {R"({"moves": []})", "an \"events\" list"},
        {R"({"events": [{"press": [1, 2]}]})", "Input event 0: \"frame\" must be"},
        {R"({"events": [{"frame": 0, "press": [1, 2]}]})", "\"frame\" must be"},
        {R"({"events": [{"frame": 1}]})", "exactly one of"},
        {R"({"events": [{"frame": 1, "press": [1, 2], "release": [1, 2]}]})", "exactly one of"},
        {R"({"events": [{"frame": 1, "press": [1]}]})", "[x, y] with two numbers"},
        {R"({"events": [{"frame": 1, "press": {"node": "a"}}]})", "\"node\" must be a node id"},
        {R"({"events": [{"frame": 1, "press": {"node": 1, "offset": 3}}]})", "\"offset\" must be"},
        {R"({"events": [{"frame": 1, "press": {"where": 1}}]})", "needs \"node\" or \"widget\""},
        {R"({"events": [{"frame": 1, "key": "Enter"}]})", "the only key is \"Escape\""},
        {R"({"events": [{"frame": 1, "press": {"widget": ")" + longName + R"("}}]})", ""},
        // Ids past 32 bits would wrap round to another node.
        {R"({"events": [{"frame": 1, "press": {"node": 4294967296}}]})", "a 32-bit integer"},
        {R"({"events": [{"frame": 1, "press": {"node": 2147483648}}]})", "a 32-bit integer"},
        {R"({"events": [{"frame": 1, "press": {"node": -2147483649}}]})", "a 32-bit integer"},
        {R"({"events": [{"frame": 1, "press": {"node": 18446744073709551615}}]})", "a 32-bit integer"},
        // Nesting that would exhaust the stack of anything walking it, wherever it sits.
        {R"({"events": [{"frame": 1, "press": )" + Nested(20'000) + "}]}", "deeper than 64 levels"},
        {R"({"events": )" + Nested(200'000) + "}", "deeper than 64 levels"},
        {R"({"events": [{"frame": 1, "key": )" + Nested(MaxInputNesting) + "}]}", "deeper than 64 levels"},
        {R"({"events": [{"frame": 1, "key": )" + Nested(MaxInputNesting - 3) + "}]}", "the only key"},
        // A huge value is quoted from its beginning only.
        {R"({"events": [{"frame": 1, "press": )" + longList + "}]}", "[x, y] with two numbers, not [{\"k\""},
    };
    for (const auto& [text, message] : cases) {
        try {
            const InputScript script = InputScript::Parse(text);
            // An empty message marks a script that may be accepted or refused; if it is refused,
            // only the length of the message matters, since an empty text is found in any string.
            if (!message.empty()) {
                ADD_FAILURE() << "accepted: " << text;
            }
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            EXPECT_LT(std::string(e.what()).size(), 200u) << "quotes a short excerpt only";
        }
    }
}

class InputScriptSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Node 0 is the human player's and node 1 is neutral with 2 shields. Each test gets a
        // fresh match, which must outlive the references taken from its engine.
        match =
            testing::OpenMatch(MakeLevel(1, {{0.0f, 0.0f, Human, 0, {1}}, {4.0f, 2.0f, Neutral, 2, {0}}}));
    }
    std::unique_ptr<testing::MatchFixture> match;
};

TEST_F(InputScriptSceneTest, NodesAndWidgetsAreFoundWhereTheyAreDrawn) {
    engine::Engine& engine = *match->engine;
    const engine::Camera& camera = *engine::Camera::Main(engine);
    ScriptPosition node;
    node.kind = ScriptPosition::Kind::Node;
    node.node = 1;
    node.point = {0.5f, 0.0f};
    // The offset is in world units and is added before the projection, so 0.5 means half a unit in
    // the scene, not half a pixel.
    const engine::Vector3 expected =
        camera.WorldToScreenPoint(match->Node(1).Object().Position() + engine::Vector3{0.5f, 0.0f, 0.0f});
    const engine::Vector2 at = ScreenPointOf(engine, node);
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);

    // The level has only the ids 0 and 1, so there is no node 7 to aim at.
    node.node = 7;
    EXPECT_THROW((void)ScreenPointOf(engine, node), InputScriptError);

    engine::SceneObject& canvas = engine.CreateObject("Script Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& button = engine.CreateObject("ScriptProbe", &canvas);
    auto& rect = button.AddComponent<engine::RectTransform>();
    // With anchors and pivot at zero, the anchored position is the rectangle's corner at its
    // smallest x and y. The centre is then 100 + 80 / 2 = 140 across and 50 + 40 / 2 = 70 up.
    rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
    rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = {100.0f, 50.0f};
    rect.sizeDelta = {80.0f, 40.0f};
    match->Step();
    ScriptPosition widget;
    widget.kind = ScriptPosition::Kind::Widget;
    widget.widget = "ScriptProbe";
    const engine::Vector2 centre = ScreenPointOf(engine, widget);
    EXPECT_NEAR(centre.x, 140.0f, 1e-3);
    EXPECT_NEAR(centre.y, 70.0f, 1e-3);
    // No Step follows, so the lookup must see the object's active state at the time of the call.
    button.SetActive(false);
    EXPECT_THROW((void)ScreenPointOf(engine, widget), InputScriptError) << "hidden widgets cannot be pressed";
}

TEST_F(InputScriptSceneTest, TheReportDescribesTheMatchAndWhereItsNodesAre) {
    engine::Engine& engine = *match->engine;
    engine::SceneObject& canvas = engine.CreateObject("Probe Canvas");
    canvas.AddComponent<engine::Canvas>();
    // The panel sits directly under the canvas and the button one level deeper; only the first
    // belongs in the report's list.
    engine::SceneObject& panel = engine.CreateObject("Probe Panel", &canvas);
    engine.CreateObject("Probe Button", &panel);
    match->Step();
    // The frame count is the caller's number, passed through as given. The match is never started
    // here, hence the "Init" state.
    const auto report = GameReport(engine, 12);
    EXPECT_EQ(report["level"], 1);
    EXPECT_EQ(report["state"], "Init");
    EXPECT_EQ(report["unlockedMaxLevel"], 1);
    EXPECT_EQ(report["frames"], 12);
    EXPECT_FLOAT_EQ(report["timeScale"].get<float>(), engine.GetTime().timeScale);
    EXPECT_FLOAT_EQ(report["cameraHalfHeight"].get<float>(), engine::Camera::Main(engine)->orthographicSize);
    ASSERT_EQ(report["nodes"].size(), 2u);
    EXPECT_EQ(report["nodes"][1]["id"], 1);
    EXPECT_EQ(report["nodes"][1]["shields"], 2);
    // Projected without a Step since the report was made, so both speak of the same node position.
    const engine::Vector3 screen =
        engine::Camera::Main(engine)->WorldToScreenPoint(match->Node(1).Object().Position());
    EXPECT_NEAR(report["nodes"][1]["screen"][0].get<float>(), screen.x, 0.01);
    EXPECT_NEAR(report["nodes"][1]["screen"][1].get<float>(), screen.y, 0.01);
    const auto& panels = report["panels"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "Probe Panel"), panels.end());
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "Probe Button"), panels.end()) << "panels, not their parts";
    panel.SetActive(false);
    // A new report is needed, as the first one is a finished JSON value that does not follow the
    // scene.
    const auto later = GameReport(engine, 13);
    EXPECT_EQ(std::find(later["panels"].begin(), later["panels"].end(), "Probe Panel"),
              later["panels"].end());
}

} // namespace
} // namespace tarvelle::app
