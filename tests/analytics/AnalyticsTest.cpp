/*
 * Checks which analytics events the game sends, with which parameters, and how the sink writes
 * them to disk. The event tests start a scene, put a recording sink into the running service and
 * compare the recorded events after a played match or a direct call to Analytics. The sink tests
 * give JsonLinesAnalyticsSink a clock of their own and compare the lines of its file as text, so
 * the order of keys and the time format count too. The last test joins both halves by letting a
 * scene write through its own sink.
 */
#include "analytics/Analytics.h"

#include "analytics/JsonLinesAnalyticsSink.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "match/MatchFixture.h"
#include "support/RecordingAnalyticsSink.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using testing::MakeLevel;
using testing::MatchFixture;
using testing::RecordedEvent;
using testing::RecordingAnalyticsSink;

// The human's node beside a computer node: one strong group wins the match.
LevelData DuelLevel(std::int32_t id) {
    // Neither node starts with units, so the test decides the outcome by the units it gives to
    // node 0.
    return MakeLevel(id, {{-3, 0, 1, 0, {1}}, {3, 0, 2, 0, {0}}});
}

RecordedEvent Event(std::string name, std::vector<AnalyticsParameter> parameters) {
    return {std::move(name), std::move(parameters)};
}

// Starts the game scene on one fixture level; its analytics go to the returned recording sink.
RecordingAnalyticsSink& StartScene(MatchFixture& match, const LevelData& level, std::int32_t unlocked,
                                   std::vector<std::pair<std::string, int>> settings = {}) {
    match.AddLevel(level);
    MatchFixture::Options options;
    options.openLevel = level.Id;
    options.unlocked = unlocked;
    options.intSettings = std::move(settings);
    match.Start(options);
    // The recording sink goes in after Start, so events sent while the scene opens are not
    // recorded and tests begin with an empty list.
    return RecordingAnalyticsSink::InstallOnLiveService();
}

// Node 0 takes node 1 with one strong group.
void Win(MatchFixture& match) {
    match.Node(0).SetUnitsCount(30);
    match.Node(0).SetTarget(&match.Node(1));
    match.Controller().PlayLevel();
    // The limit on frames turns a match that never ends into a failed check below instead of an
    // endless loop.
    for (int frame = 0; frame < 3600 && match.Controller().GetGameState() != GameState::Ended; ++frame) {
        match.Step();
    }
    // A failed ASSERT leaves only this helper; the calling test goes on and compares its events
    // all the same.
    ASSERT_EQ(match.Controller().GetGameState(), GameState::Ended);
    ASSERT_EQ(match.Controller().GetEndReason(), EndReason::Win);
}

class AnalyticsTest : public ::testing::Test {
protected:
    void StartOn(const LevelData& level, std::int32_t unlocked,
                 std::vector<std::pair<std::string, int>> settings = {}) {
        analytics = &StartScene(match, level, unlocked, std::move(settings));
    }

    MatchFixture match;
    // Refers to the sink installed by StartOn and is null until then, so each test calls StartOn
    // first. The fixture does not own it.
    RecordingAnalyticsSink* analytics = nullptr;
};

TEST(AnalyticsEventsTest, WinningTheHighestLevelSendsLevelFinishedAndTheMilestoneOnlyOnMilestones) {
    struct Case {
        std::int32_t level;
        // Empty means that the setting is not stored at all, in which case the event must report
        // mode 0.
        std::optional<int> gameMode;
        std::vector<RecordedEvent> expected;
    };
    const Case cases[] = {
        {20,
         std::nullopt,
         {Event("level_finished", {{"level_id", 20}, {"game_mode", 0}}),
          Event("LEVEL_FINISH_GROUP", {{"level", 20}})}},
        {21, std::nullopt, {Event("level_finished", {{"level_id", 21}, {"game_mode", 0}})}},
        {21, 1, {Event("level_finished", {{"level_id", 21}, {"game_mode", 1}})}},
        {5,
         0,
         {Event("level_finished", {{"level_id", 5}, {"game_mode", 0}}),
          Event("LEVEL_FINISH_GROUP", {{"level", 5}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", game mode " +
                     (c.gameMode ? std::to_string(*c.gameMode) : std::string("not stored")));
        MatchFixture scene;
        std::vector<std::pair<std::string, int>> settings;
        if (c.gameMode) {
            settings.emplace_back("PREF_GAME_MODE", *c.gameMode);
        }
        // The level is also the highest unlocked one, which is the condition for sending
        // level_finished here.
        RecordingAnalyticsSink& recorded = StartScene(scene, DuelLevel(c.level), c.level, settings);
        Win(scene);
        // Compares the whole list, so an additional event of any kind fails the case as well. The
        // levels lie below 50, where a win sends no colour.
        EXPECT_EQ(recorded.Events, c.expected);
    }
}

// Calls the sending method directly, so the level number is free and no match has to be won. The
// tried values include neighbours of several milestones, such as 4 and 6, 49, 299 and 501, and
// 1000 as a round number that is not one.
TEST_F(AnalyticsTest, LevelFinishedMilestonesAreExactlyTheThresholds) {
    StartOn(DuelLevel(1), 1);
    const std::vector<std::int32_t> milestones{0, 5, 10, 20, 50, 100, 150, 200, 300, 500};
    for (const std::int32_t level :
         {0, 1, 4, 5, 6, 10, 20, 49, 50, 100, 150, 200, 299, 300, 500, 501, 1000}) {
        SCOPED_TRACE(level);
        // The events of the previous level must go, because the comparison below covers the full
        // list.
        analytics->Events.clear();
        Analytics::SendLevelFinishedEvent(level);
        std::vector<RecordedEvent> expected{Event("level_finished", {{"level_id", level}, {"game_mode", 0}})};
        if (std::find(milestones.begin(), milestones.end(), level) != milestones.end()) {
            expected.push_back(Event("LEVEL_FINISH_GROUP", {{"level", level}}));
        }
        EXPECT_EQ(analytics->Events, expected);
    }
}

TEST_F(AnalyticsTest, GameModeIsReadEachTimeAnEventIsBuilt) {
    StartOn(DuelLevel(1), 1);
    Analytics::SendEventLevelRestart(1, 2);
    // The same call is repeated after the change, so a mode remembered from the first event would
    // show up as 0 in the second.
    match.engine->GetSettings().SetInt("PREF_GAME_MODE", 1);
    Analytics::SendEventLevelRestart(1, 2);
    // Without the key the mode falls back to 0, also after another value had been stored.
    match.engine->GetSettings().DeleteKey("PREF_GAME_MODE");
    Analytics::SendLevelFinishedEvent(3);
    const std::vector<RecordedEvent> expected{
        Event("level_restart", {{"level_id", 1}, {"nodes_count", 2}, {"game_mode", 0}}),
        Event("level_restart", {{"level_id", 1}, {"nodes_count", 2}, {"game_mode", 1}}),
        Event("level_finished", {{"level_id", 3}, {"game_mode", 0}}),
    };
    EXPECT_EQ(analytics->Events, expected);
}

TEST_F(AnalyticsTest, RestartCountsEveryNodeRecordDisabledOnesIncluded) {
    std::vector<testing::FixtureNode> nodes;
    for (int i = 0; i < 12; ++i) {
        testing::FixtureNode node;
        // Lays the twelve nodes out in three rows of four, with x from -4.5 to 4.5 and y from -3
        // to 3.
        node.x = static_cast<float>(i % 4) * 3.0f - 4.5f;
        node.y = static_cast<float>(i / 4) * 3.0f - 3.0f;
        node.player = i == 0 ? 1 : (i == 11 ? 2 : 0);
        node.disabled = i == 5 || i == 6;
        // Each node links to the one before it, except where either end is disabled: nodes 5 and 6
        // get no link, nor does 7, whose predecessor is 6.
        if (i > 0 && i != 5 && i != 6 && i - 1 != 5 && i - 1 != 6) {
            node.links = {i - 1};
        }
        nodes.push_back(node);
    }
    // Bridges the gap left by 5 and 6, so that the enabled nodes still form one connected chain.
    nodes[7].links = {4};
    StartOn(MakeLevel(8, nodes), 8, {{"PREF_GAME_MODE", 1}});
    // The graph leaves out the two disabled nodes, 12 - 2 = 10. The event below must still report
    // 12, so the count has to come from the level's records and not from the graph.
    ASSERT_EQ(match.Controller().Graph().Nodes.size(), 10u);
    match.Controller().PlayLevel();
    match.Controller().RestartLevel();
    EXPECT_EQ(analytics->Named("level_restart"),
              std::vector<RecordedEvent>{
                  Event("level_restart", {{"level_id", 8}, {"nodes_count", 12}, {"game_mode", 1}})});
}

// ----- the colour of a won match

TEST(AnalyticsEventsTest, WinFromLevelFiftyOnSendsThePlayersColour) {
    struct Case {
        const char* name;
        std::int32_t level;
        // Higher than the level in one case, to show that the colour is also sent for winning a
        // level that is not the latest.
        std::int32_t unlocked;
        // Index into the colour names; if empty, nothing is stored and index 0, Yellow, is
        // expected.
        std::optional<int> color;
        bool lose;
        std::vector<RecordedEvent> expected;
    };
    const Case cases[] = {
        {"level 49", 49, 49, 3, false, {}},
        {"level 50, colour 3", 50, 50, 3, false, {Event("COLOR", {{"Color", std::string("Purple")}})}},
        {"level 50, no colour stored",
         50,
         50,
         std::nullopt,
         false,
         {Event("COLOR", {{"Color", std::string("Yellow")}})}},
        {"older level 50, colour 5", 50, 60, 5, false, {Event("COLOR", {{"Color", std::string("Teal")}})}},
        {"level 60 (generated), colour 1",
         60,
         60,
         1,
         false,
         {Event("COLOR", {{"Color", std::string("Blue")}})}},
        {"loss on level 50", 50, 50, 3, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture scene;
        std::vector<std::pair<std::string, int>> settings;
        if (c.color) {
            settings.emplace_back("PREF_COLOR", *c.color);
        }
        RecordingAnalyticsSink& recorded = StartScene(scene, DuelLevel(c.level), c.unlocked, settings);
        if (c.lose) {
            scene.Controller().PlayLevel();
            // Ends the match without a winner: the end reason is not touched and keeps its value
            // Fail, so no colour may be sent.
            scene.Controller().SetGameState(GameState::Ended); // still Fail
        } else {
            Win(scene);
        }
        // Looks only at the COLOR events, since a win can send level_finished and a milestone as
        // well.
        EXPECT_EQ(recorded.Named("COLOR"), c.expected);
    }
}

// The names are not unique: indices 3 and 7 both give Purple. The last valid index is 8, so 9
// checks the upper edge and -1 the lower one.
TEST_F(AnalyticsTest, SendColorNamesTheEntryOfTheNineColourNamesAndNothingOutsideThem) {
    StartOn(DuelLevel(50), 50);
    struct Case {
        std::int32_t index;
        const char* name; // nullptr: nothing sent
    };
    const Case cases[] = {{0, "Yellow"},    {3, "Purple"}, {6, "Orange"}, {7, "Purple"},
                          {8, "DarkGreen"}, {9, nullptr},  {-1, nullptr}, {1000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        analytics->Events.clear();
        Analytics::SendColor(c.index);
        std::vector<RecordedEvent> expected;
        if (c.name != nullptr) {
            expected.push_back(Event("COLOR", {{"Color", std::string(c.name)}}));
        }
        EXPECT_EQ(analytics->Events, expected);
    }
    // The level is read from the manager at the time of the call. Index 7 was sent on level 50
    // above, so the silence now is due to level 49 alone.
    match.Manager().ActualLevel.Id = 49;
    analytics->Events.clear();
    Analytics::SendColor(7);
    EXPECT_TRUE(analytics->Events.empty());
}

TEST_F(AnalyticsTest, SkipLevelEventCarriesTheResultText) {
    StartOn(DuelLevel(1), 1);
    Analytics::SendSkipLevelEvent(14, "Finished");
    EXPECT_EQ(analytics->Events, std::vector<RecordedEvent>{Event(
                                     "SKIP_LEVEL", {{"level", 14}, {"result", std::string("Finished")}})});
}

// ----- the stand-in sink

std::vector<nlohmann::ordered_json> ReadLines(const fs::path& file) {
    // ordered_json keeps the keys in the order of the file, where the plain json type would sort
    // them; only so can dump() be compared with the expected text. A line that is not valid JSON
    // makes parse throw and fails the test.
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(engine::files::ReadText(file));
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

std::chrono::system_clock::time_point At(long long millisSinceEpoch) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(millisSinceEpoch));
}

TEST(JsonLinesAnalyticsSinkTest, AppendsOneLinePerEventWithOrderedParametersAndTheClocksUtcTime) {
    const testing::TempFolder temp;
    // The test does not create the data folder, so the sink has to do it.
    const fs::path file = temp.Path() / "data" / JsonLinesAnalyticsSink::FileName;
    EXPECT_EQ(file.filename(), "analytics.jsonl");
    long long now = 1772366400250; // 2026-03-01 12:00:00.250 UTC
    {
        // The clock captures now by reference, so the change made before the second event reaches
        // the sink.
        JsonLinesAnalyticsSink sink(file, [&now] { return At(now); });
        sink.CustomEvent("level_restart", {{"level_id", 7}, {"nodes_count", -3}, {"game_mode", 1}});
        // 61,001 ms are 1 min 1.001 s, which takes 12:00:00.250 to 12:01:01.251 in the second
        // line.
        now += 61'001;
        // The result comes before the level, against alphabetical order, and contains quotes, so
        // the line shows both that the order is kept and that text is escaped.
        sink.CustomEvent("SKIP_LEVEL", {{"result", std::string("Skipped \"now\"")}, {"level", 7}});
    }
    {
        // A later run appends to what the earlier one wrote.
        JsonLinesAnalyticsSink sink(file, [] { return At(0); });
        sink.CustomEvent("COLOR", {{"Color", std::string("Purple")}});
    }
    const std::vector<nlohmann::ordered_json> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(
        lines[0].dump(),
        R"({"name":"level_restart","parameters":{"level_id":7,"nodes_count":-3,"game_mode":1},"time":"2026-03-01T12:00:00.250Z"})");
    EXPECT_EQ(
        lines[1].dump(),
        R"({"name":"SKIP_LEVEL","parameters":{"result":"Skipped \"now\"","level":7},"time":"2026-03-01T12:01:01.251Z"})");
    EXPECT_EQ(lines[2].dump(),
              R"({"name":"COLOR","parameters":{"Color":"Purple"},"time":"1970-01-01T00:00:00.000Z"})");
}

TEST(JsonLinesAnalyticsSinkTest, FileThatCannotBeWrittenIsReportedOnceAndEventsAreDropped) {
    const testing::TempFolder temp;
    const fs::path file = temp.Path() / JsonLinesAnalyticsSink::FileName;
    // A path that is a folder cannot be opened for writing, whatever rights the test runs with.
    fs::create_directories(file); // a folder in the file's place
    const engine::ScopedLogCapture log;
    JsonLinesAnalyticsSink sink(file, [] { return At(0); });
    sink.CustomEvent("a", {});
    // The second event fails for the same reason but must not add a second error.
    sink.CustomEvent("b", {});
    int errors = 0;
    for (const auto& line : log.Lines()) {
        errors += line.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    // The sink must not remove the folder to make room for its file.
    EXPECT_TRUE(fs::is_directory(file));
}

TEST(JsonLinesAnalyticsSinkTest, GameSceneWritesItsEventsToTheDataFolderWithTheEnginesWallClock) {
    MatchFixture match;
    match.AddLevel(DuelLevel(3));
    MatchFixture::Options options;
    options.openLevel = 3;
    options.unlocked = 3;
    match.Start(options);
    // Set after the scene has started, so the expected times only come out if the sink asks the
    // engine's clock for each event.
    match.engine->GetTime().SetWallClock([] { return At(1772366400000); });
    match.Controller().RestartLevel();
    match.Manager().SkipLevel();
    const std::vector<nlohmann::ordered_json> lines = ReadLines(match.DataFolder() / "analytics.jsonl");
    // Exactly two lines also means that opening the level wrote no event of its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[0].dump(),
        R"({"name":"level_restart","parameters":{"level_id":3,"nodes_count":2,"game_mode":0},"time":"2026-03-01T12:00:00.000Z"})");
    EXPECT_EQ(
        lines[1].dump(),
        R"({"name":"level_finished","parameters":{"level_id":3,"game_mode":0},"time":"2026-03-01T12:00:00.000Z"})");
}

} // namespace
} // namespace tarvelle
