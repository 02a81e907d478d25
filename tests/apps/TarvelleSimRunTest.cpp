/*
 * Runs scenarios through the headless tool, partly as a program of its own and partly in this
 * process, and checks the reports. Helpers first compare the shape of a report and its events with
 * tables of members and types. ReplayLog then walks through the events in order with a small model
 * of nodes and units, so each logged number is checked against the state the earlier events led
 * to. The tests build levels, write them into scenarios and compare reports, error texts and the
 * files left in data and temporary folders. Runs that share a data folder also share its profile
 * and settings.
 */
#include "engine/Files.h"
#include "engine/Settings.h"
#include "levels/LevelJson.h"
#include "match/MatchFixture.h"
#include "profile/GameSaveFile.h"
#include "support/SimRunner.h"
#include "support/TempFolder.h"
#include "measure/Scenario.h"
#include "measure/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::MakeLevel;

// ----- what the report and its events must look like

enum class Kind { Int, Number, Bool, Text, IntOrNull, Object, Array };

// An integer also passes as a Number, so a time printed as 0 is accepted, but a fraction does not
// pass as an Int. IntOrNull is for owners and targets, where null stands for none.
bool HasKind(const json& value, Kind kind) {
    switch (kind) {
    case Kind::Int:
        return value.is_number_integer();
    case Kind::Number:
        return value.is_number();
    case Kind::Bool:
        return value.is_boolean();
    case Kind::Text:
        return value.is_string();
    case Kind::IntOrNull:
        return value.is_null() || value.is_number_integer();
    case Kind::Object:
        return value.is_object();
    case Kind::Array:
        return value.is_array();
    }
    return false;
}

using Members = std::map<std::string, Kind>;

// The object has exactly these members, each of its kind.
void ExpectMembers(const json& object, const Members& members, const std::string& what) {
    // A failing ASSERT in a helper ends only the helper. The calling test goes on, so later code
    // cannot take it for granted that the object had the right shape.
    ASSERT_TRUE(object.is_object()) << what << ": " << object.dump();
    std::set<std::string> names;
    for (const auto& item : object.items()) {
        names.insert(item.key());
        const auto found = members.find(item.key());
        // Unknown members are failures as well as missing ones, so a new member in the report has
        // to be added to the tables here.
        if (found == members.end()) {
            ADD_FAILURE() << what << " has the member '" << item.key()
                          << "' the contract does not name: " << object.dump();
        } else if (!HasKind(item.value(), found->second)) {
            ADD_FAILURE() << what << "." << item.key() << " has the wrong type: " << object.dump();
        }
    }
    for (const auto& [name, kind] : members) {
        // The first loop saw only what is present. This one goes through the table to find what is
        // absent.
        if (names.count(name) == 0) {
            ADD_FAILURE() << what << " lacks '" << name << "': " << object.dump();
        }
    }
}

// What a hit event tells about a node before and after it. Snapshot below builds the same three
// members for the comparison.
const Members& SnapshotMembers() {
    static const Members members{{"owner", Kind::IntOrNull}, {"units", Kind::Int}, {"shields", Kind::Int}};
    return members;
}

// Keyed by the event's type. The members "t" and "type", which each event has, are left out here
// and added by ExpectReportShape.
const std::map<std::string, Members>& EventMembers() {
    static const std::map<std::string, Members> members{
        {"state", {{"state", Kind::Text}, {"endReason", Kind::Text}}},
        {"target", {{"node", Kind::Int}, {"target", Kind::IntOrNull}, {"owner", Kind::IntOrNull}}},
        {"produce", {{"node", Kind::Int}, {"units", Kind::Int}}},
        {"send",
         {{"node", Kind::Int},
          {"unit", Kind::Int},
          {"hp", Kind::Int},
          {"unitsBefore", Kind::Int},
          {"target", Kind::IntOrNull},
          {"boosted", Kind::Bool}}},
        {"contact",
         {{"a", Kind::Int},
          {"b", Kind::Int},
          {"aOwner", Kind::IntOrNull},
          {"bOwner", Kind::IntOrNull},
          {"aHp", Kind::Int},
          {"bHp", Kind::Int}}},
        {"damage",
         {{"unit", Kind::Int}, {"hpBefore", Kind::Int}, {"damage", Kind::Int}, {"hpAfter", Kind::Int}}},
        {"hit",
         {{"node", Kind::Int},
          {"unit", Kind::Int},
          {"unitOwner", Kind::IntOrNull},
          {"hp", Kind::Int},
          {"before", Kind::Object},
          {"after", Kind::Object}}},
        {"shield", {{"node", Kind::Int}, {"shields", Kind::Int}}},
        {"plan", {{"player", Kind::Int}, {"acted", Kind::Bool}, {"difficulty", Kind::Text}}},
    };
    return members;
}

// Checks the report's members and types, and those of every node and event; returns the event
// types seen.
std::set<std::string> ExpectReportShape(const json& report) {
    ExpectMembers(report,
                  {{"level", Kind::Int},
                   {"state", Kind::Text},
                   {"endReason", Kind::Text},
                   {"gameSeconds", Kind::Number},
                   {"frames", Kind::Int},
                   {"timeScale", Kind::Number},
                   {"unlockedMaxLevel", Kind::Int},
                   {"nodes", Kind::Array},
                   {"summary", Kind::Object},
                   {"events", Kind::Array}},
                  "report");
    // A missing summary is replaced by an empty object, so that the failures say which members are
    // lacking instead of an exception ending the test.
    ExpectMembers(report.value("summary", json::object()),
                  {{"running", Kind::Bool},
                   {"finished", Kind::Bool},
                   {"realSeconds", Kind::Number},
                   {"gameSeconds", Kind::Number},
                   {"nodesTaken", Kind::Int},
                   {"nodesLost", Kind::Int},
                   {"unitsProduced", Kind::Int},
                   {"unitsLost", Kind::Int},
                   {"sampleSpacing", Kind::Number},
                   {"sampleSeconds", Kind::Array},
                   {"players", Kind::Array}},
                  "summary");
    const std::set<std::string> states{"Init", "Started", "Paused", "Ended", "AdPause"};
    // There is no reason for a match still going on: the report says "Fail" until the match is
    // won.
    const std::set<std::string> reasons{"Fail", "Win"};
    std::set<std::string> seen;
    if (!report.is_object()) {
        return seen;
    }
    EXPECT_EQ(states.count(report.value("state", "")), 1u) << report["state"];
    EXPECT_EQ(reasons.count(report.value("endReason", "")), 1u) << report["endReason"];
    for (const json& node : report.value("nodes", json::array())) {
        ExpectMembers(node,
                      {{"id", Kind::Int},
                       {"owner", Kind::IntOrNull},
                       {"units", Kind::Int},
                       {"shields", Kind::Int},
                       {"target", Kind::IntOrNull},
                       {"bonus", Kind::Int},
                       {"bonusActive", Kind::Bool}},
                      "node");
    }
    // Times may repeat but not go back, since several events can fall into one frame.
    double lastT = 0.0;
    for (const json& event : report.value("events", json::array())) {
        const std::string type = event.value("type", "");
        const auto found = EventMembers().find(type);
        if (found == EventMembers().end()) {
            ADD_FAILURE() << "event of an unknown type: " << event.dump();
            // There is no table to compare an unknown type with, and it is left out of the types
            // seen.
            continue;
        }
        seen.insert(type);
        // A copy, as the table is shared by all the calls and must not take up the two common
        // members.
        Members members = found->second;
        members["t"] = Kind::Number;
        members["type"] = Kind::Text;
        ExpectMembers(event, members, type + " event");
        if (event.contains("t") && event["t"].is_number()) {
            EXPECT_GE(event["t"].get<double>(), lastT) << "events out of order: " << event.dump();
            lastT = event["t"].get<double>();
        }
        // The table for a hit only asks for objects in these two places; their contents are
        // checked here.
        if (type == "hit") {
            ExpectMembers(event["before"], SnapshotMembers(), "hit.before");
            ExpectMembers(event["after"], SnapshotMembers(), "hit.after");
        }
        if (type == "state") {
            EXPECT_EQ(states.count(event.value("state", "")), 1u) << event.dump();
            EXPECT_EQ(reasons.count(event.value("endReason", "")), 1u) << event.dump();
        }
    }
    // Lets a test ask whether a type turned up at all. The checks above pass on an empty log too.
    return seen;
}

// ----- replaying the event log against the rules of the match

struct NodeModel {
    // Kept as JSON, so null for a neutral node and a player's number compare directly with what
    // the report holds.
    json owner;
    int units = 0;
    int shields = 0;
    bool shieldsBonus = false; // the Shields bonus is in force
};

// The member names have to match "before" and "after" of a hit event, since the objects are
// compared whole.
json Snapshot(const NodeModel& node) {
    return {{"owner", node.owner}, {"units", node.units}, {"shields", node.shields}};
}

// What the node holds after a unit of the given owner and strength reached it.
NodeModel AfterHit(const NodeModel& before, const json& unitOwner, int h) {
    // Works on a copy, so the caller can compare the result with the log before it takes it over.
    NodeModel after = before;
    if (unitOwner == before.owner) {
        // A unit of the owner adds its strength: 4 units and a strength of 5 make 9. Shields are
        // not touched.
        after.units = std::max(before.units + h, 1);
    } else if (h <= before.shields) {
        // Shields take the blow first: a strength of 3 against 4 shields leaves 1 shield and the
        // units as they were.
        after.shields = before.shields - h;
    } else if (h <= before.shields + before.units) {
        // What the shields do not stop is taken from the units. With 3 shields and 5 units, a
        // strength of 6 leaves 2 units and one of 8 leaves none, yet the node still keeps its
        // owner.
        after.units = before.units + before.shields - h;
        after.shields = 0;
    } else {
        // The node falls only to a strength above shields and units together. With 3 shields and 5
        // units, a strength of 10 takes it and leaves the new owner 2 units.
        after.owner = unitOwner;
        after.units = h - before.units - before.shields;
        // Old shields are gone in either case. Where the Shields bonus is in force the new owner
        // begins with 5.
        after.shields = before.shieldsBonus ? 5 : 0;
    }
    return after;
}

int UnitSize(int unitsBefore) {
    // Both limits belong to the smaller size: 10 units send a 1 and 11 send a 5, 20 still send a 5
    // and 21 send a 10.
    return unitsBefore > 20 ? 10 : (unitsBefore > 10 ? 5 : 1);
}

// The nodes at the start, from the level record (owned nodes start without shields).
std::map<int, NodeModel> StartNodes(const json& levelRecord, bool bonusActive) {
    std::map<int, NodeModel> nodes;
    for (const json& n : levelRecord["Nodes"]) {
        // A disabled node stays out of the model. An event that names it would then fail on the
        // lookup in ReplayLog.
        if (n.value("Disabled", false)) {
            continue;
        }
        NodeModel node;
        // The record counts players from 1 and uses 0 for a neutral node, while reports count
        // owners from 0. The record's player 2 is thus owner 1.
        const int player = n["Player"].get<int>();
        node.owner = player >= 1 ? json(player - 1) : json(nullptr);
        // The start count of a neutral node is held as shields, not as units. An owned node starts
        // here with neither, so tests with a setup have to write its counts into the model
        // themselves.
        node.shields = player >= 1 ? 0 : n["StartUnitsCount"].get<int>();
        // A bonus of 3 in the record is the Shields bonus. It counts only when bonuses are
        // switched on for the run.
        node.shieldsBonus = bonusActive && n.value("Bonus", 0) == 3;
        nodes[n["Id"].get<int>()] = node;
    }
    return nodes;
}

// How much the replay came across. A log with few events breaks no rule, so callers use these
// numbers to prove that the match did what the test is about.
struct LogCheck {
    int hits = 0;
    int conquests = 0;
    int sends = 0;
    int contacts = 0;
    int damages = 0;
    std::set<int> sizesSent;
};

// Replays the log of a match without level changes or restarts: every send, hit, production,
// shield growth, contact and damage is checked against what the nodes and units held before it,
// and the nodes at the end against the report.
LogCheck ReplayLog(const json& report, std::map<int, NodeModel> nodes) {
    LogCheck check;
    // Strength of each unit by its serial, entered when it is sent and lowered by damage.
    std::map<std::int64_t, int> unitHp;
    // Units that have reached a node. A second arrival of the same serial is a failure.
    std::set<std::int64_t> arrived;
    // Enemy strengths each unit touched, per frame time.
    std::map<std::pair<double, std::int64_t>, int> touched;
    for (const json& e : report["events"]) {
        const std::string type = e["type"];
        const std::string where = e.dump();
        if (type == "send") {
            ++check.sends;
            const int unitsBefore = e["unitsBefore"];
            // A reference, so the changes below stay in the model. A node the level does not have
            // makes the lookup throw.
            NodeModel& node = nodes.at(e["node"].get<int>());
            EXPECT_EQ(unitsBefore, node.units) << where;
            EXPECT_EQ(e["hp"].get<int>(), UnitSize(unitsBefore)) << where;
            EXPECT_FALSE(e["target"].is_null()) << where;
            // Kept as a set, because a test only wants to know which sizes occurred.
            check.sizesSent.insert(e["hp"].get<int>());
            // The strength sent leaves the node: 21 units send a 10 and keep 11, 11 send a 5 and
            // keep 6. A count cannot fall below 0.
            node.units = std::max(unitsBefore - e["hp"].get<int>(), 0);
            // emplace keeps an existing entry and reports false, which shows a serial given out
            // twice.
            EXPECT_TRUE(unitHp.emplace(e["unit"].get<std::int64_t>(), e["hp"].get<int>()).second)
                << "unit serial used twice: " << where;
        } else if (type == "produce") {
            NodeModel& node = nodes.at(e["node"].get<int>());
            // One unit at a time, counted from what the model held before the event.
            EXPECT_EQ(e["units"].get<int>(), std::max(node.units + 1, 1)) << where;
            EXPECT_FALSE(node.owner.is_null()) << "a node without owner produced: " << where;
            node.units = e["units"];
        } else if (type == "shield") {
            NodeModel& node = nodes.at(e["node"].get<int>());
            EXPECT_EQ(e["shields"].get<int>(), node.shields + 1) << where;
            node.shields = e["shields"];
        } else if (type == "contact") {
            ++check.contacts;
            const auto a = e["a"].get<std::int64_t>();
            const auto b = e["b"].get<std::int64_t>();
            // Units of one owner pass each other without a contact.
            EXPECT_NE(e["aOwner"], e["bOwner"]) << where;
            EXPECT_EQ(e["aHp"].get<int>(), unitHp.at(a)) << where;
            EXPECT_EQ(e["bHp"].get<int>(), unitHp.at(b)) << where;
            // Each unit gathers the strength of the other. The time is part of the key, so
            // contacts in different frames are not mixed. A unit touched by a 5 and a 1 in one
            // frame comes to 6.
            touched[std::make_pair(e["t"].get<double>(), a)] += e["bHp"].get<int>();
            touched[std::make_pair(e["t"].get<double>(), b)] += e["aHp"].get<int>();
        } else if (type == "damage") {
            ++check.damages;
            const auto unit = e["unit"].get<std::int64_t>();
            EXPECT_EQ(e["hpBefore"].get<int>(), unitHp.at(unit)) << where;
            EXPECT_EQ(e["hpAfter"].get<int>(), e["hpBefore"].get<int>() - e["damage"].get<int>()) << where;
            // Relies on the contacts of a frame standing before its damage in the log. With no
            // contact entered the sum is 0, and the damage would then fail the check.
            const int touchedStrength = touched[std::make_pair(e["t"].get<double>(), unit)];
            EXPECT_EQ(e["damage"].get<int>(), touchedStrength)
                << "damage is the sum of the enemy strengths touched in the frame: " << where;
            // The unit stays in the map even when nothing is left of it, so a later hit by it can
            // be recognised as wrong.
            unitHp[unit] = e["hpAfter"];
        } else if (type == "hit") {
            ++check.hits;
            const auto unit = e["unit"].get<std::int64_t>();
            // Asked for by hand, as the lookups below would throw and hide which event was at
            // fault.
            if (unitHp.count(unit) == 0) {
                ADD_FAILURE() << "hit by a unit never sent: " << where;
                continue;
            }
            EXPECT_GT(unitHp.at(unit), 0) << "a destroyed unit hit a node: " << where;
            EXPECT_TRUE(arrived.insert(unit).second) << "a unit hit twice: " << where;
            EXPECT_EQ(e["hp"].get<int>(), unitHp.at(unit)) << where;
            NodeModel& node = nodes.at(e["node"].get<int>());
            // Compares the log with the state all earlier events led to, so an unlogged change of
            // the node shows up at the next hit.
            EXPECT_EQ(e["before"], Snapshot(node)) << where;
            const NodeModel after = AfterHit(node, e["unitOwner"], e["hp"].get<int>());
            EXPECT_EQ(e["after"], Snapshot(after)) << where;
            // Has to stand before the model takes over the new state, while the old owner is still
            // known.
            check.conquests += after.owner != node.owner ? 1 : 0;
            node = after;
        }
    }
    // Catches changes after the last event of a node. This needs a log with the types that change
    // counts: send, produce, shield and hit, and damage as well where units of different owners
    // meet.
    for (const json& n : report["nodes"]) {
        const NodeModel& node = nodes.at(n["id"].get<int>());
        EXPECT_EQ(n["owner"], node.owner) << n.dump();
        EXPECT_EQ(n["units"].get<int>(), node.units) << n.dump();
        EXPECT_EQ(n["shields"].get<int>(), node.shields) << n.dump();
    }
    return check;
}

// ----- levels and runs

// The human's node and a computer node, with a neutral node between them above.
LevelData DuelLevel(std::int32_t id) {
    // Ids follow the order of the list: 0 is the human's node, 1 the computer's and 2 the neutral
    // one, which starts with 3.
    return MakeLevel(id, {{-4, 0, 1, 0, {1, 2}}, {4, 0, 2, 0, {0, 2}}, {0, 3, 0, 3, {0, 1}}});
}

json LevelRecord(const LevelData& level) {
    // Goes through the game's own writer, so a scenario carries the record in the form a level
    // file has.
    return json::parse(LevelJson::Serialize(level));
}

// Six nodes in two columns between the human's node 0 and the computer's node 5; past the tutorial
// levels, so the level plays as its record says.
LevelData SixNodeLevel() {
    // The way from node 0 to node 5 leads over two neutral nodes, first one of strength 2 and then
    // one of strength 4. Both rows offer such a way, and the test below takes the upper one: 1,
    // then 3, then 5.
    return MakeLevel(4, {{-4.5f, 0, 1, 0, {1, 2}},
                         {-1.5f, 2, 0, 2, {0, 2, 3}},
                         {-1.5f, -2, 0, 2, {0, 1, 4}},
                         {1.5f, 2, 0, 4, {1, 4, 5}},
                         {1.5f, -2, 0, 4, {2, 3, 5}},
                         {4.5f, 0, 2, 0, {3, 4}}});
}

// Points the system's temporary folder of the programs started from here at a folder of our own.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const fs::path& folder) {
        // The value is copied into a string because the pointer may no longer be valid once setenv
        // has changed the variable.
        if (const char* old = std::getenv("TMPDIR")) {
            _old = old;
        }
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    // Puts back what was there, also when a failing ASSERT leaves the scope early.
    ~ScopedTmpDir() {
        if (_old) {
            ::setenv("TMPDIR", _old->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // A copy would restore the variable a second time, at a moment nobody expects.
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    // Empty when the variable was not set at all, which has to be told apart from a variable set
    // to an empty text.
    std::optional<std::string> _old;
};

// Names of the direct entries only, sorted because the iterator gives them in no fixed order.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps three folders apart: one for scenario and level files, one handed to the program runner,
// and one as the data folder of runs in this process. Files left by a run in the wrong place can
// so be told from the test's own.
class TarvelleSimRunTest : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const json& content) const {
        const fs::path path = _temp.Path() / name;
        // The name may hold folders, as in "scenarios/levels/duel.json".
        fs::create_directories(path.parent_path());
        engine::files::WriteTextAtomic(path, content.dump(2));
        return path;
    }
    [[nodiscard]] testing::SimResult Sim(const std::vector<std::string>& arguments) const {
        return testing::RunSim(arguments, _scratch.Path());
    }
    // Runs in this process on a data folder of the test's own.
    json RunHere(const json& scenario, const fs::path& dataFolder) const {
        // The scenario's own folder is given as _temp, against which a level path in it would be
        // resolved.
        const json report = sim::RunScenario(sim::ParseScenario(scenario, _temp.Path()), dataFolder);
        // Printing and parsing again gives the test the values as a reader of the program's output
        // would get them.
        return json::parse(report.dump());
    }
    // Uses the one data folder of the test, so a second call in the same test would find the
    // profile of the first. Tests with several runs pass a new folder for each.
    json RunHere(const json& scenario) const { return RunHere(scenario, _data.Path()); }

    testing::TempFolder _temp;
    testing::TempFolder _scratch;
    testing::TempFolder _data;
};

json EventsOf(const json& report, const std::string& type) {
    // Starts as an empty array and not as null, so "no such event" can be compared with
    // json::array().
    json out = json::array();
    for (const json& e : report["events"]) {
        if (e["type"] == type) {
            out.push_back(e);
        }
    }
    return out;
}

// ----- whole matches

TEST_F(TarvelleSimRunTest, WholeMatchOnASixNodeLevelRunsToAWinAndItsLogFollowsTheRules) {
    // In these initialisers a list of pairs that begin with a text becomes an object, and other
    // lists become arrays. The orders below are hence an array of three objects. They send node 0
    // to node 1, later 1 to 3 and 3 to 5, while the computer makes no moves.
    const json scenario = {
        {"level", LevelRecord(SixNodeLevel())},
        {"gameSpeed", 3.0},
        {"computerPlayers", false},
        {"orders",
         {{{"at", 0}, {"node", 0}, {"target", 1}},
          {{"at", 20}, {"node", 1}, {"target", 3}},
          {{"at", 60}, {"node", 3}, {"target", 5}}}},
        {"until", {{"end", true}, {"maxGameSeconds", 600}}},
        {"events", "all"},
    };
    const fs::path file = Write("level1.json", scenario);
    const testing::TempFolder tmp;
    testing::SimResult result;
    {
        // Lives only as long as the inner block, so the program inherits the changed variable and
        // the test itself does not keep it.
        const ScopedTmpDir scoped(tmp.Path());
        result = Sim({"run", file.string()});
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The game has nothing to warn about in an ordinary match.
    EXPECT_EQ(result.err, "");
    // The newline at the very end is the only one allowed, so a script can read one report per
    // line.
    ASSERT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << "one JSON report on one line";
    const json report = json::parse(result.out);

    const std::set<std::string> types = ExpectReportShape(report);
    EXPECT_EQ(report["level"], 4);
    EXPECT_EQ(report["state"], "Ended");
    EXPECT_EQ(report["endReason"], "Win");
    // The profile begins at the level's number, 4, and the win adds one.
    EXPECT_EQ(report["unlockedMaxLevel"], 5);
    EXPECT_DOUBLE_EQ(report["timeScale"].get<double>(), 3.0);
    EXPECT_LT(report["gameSeconds"].get<double>(), 600.0);
    // Each frame of 1/60 s real time moves the game clock by 3/60 s.
    EXPECT_NEAR(report["gameSeconds"].get<double>(), report["frames"].get<double>() * 3.0 / 60.0, 1e-3);
    // Contacts and damage are not in the list: they need units of two owners on the way, and here
    // only the human gives orders.
    for (const char* type : {"state", "target", "produce", "send", "hit", "shield"}) {
        EXPECT_EQ(types.count(type), 1u) << "no " << type << " event in a whole match";
    }
    const json states = EventsOf(report, "state");
    // Just the start and the end. The win at the end of the match must not be logged twice.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["state"], "Started");
    EXPECT_EQ(states[1]["state"], "Ended");
    EXPECT_EQ(states[1]["endReason"], "Win");

    // The model starts from the same record the run was given. Bonuses are off, and so no node
    // gets shields when it is taken.
    const LogCheck check = ReplayLog(report, StartNodes(LevelRecord(SixNodeLevel()), false));
    EXPECT_GE(check.conquests, 3) << "nodes 1, 3 and 5 change hands";
    // All three sizes have to occur, otherwise the replay would not have tested each branch of
    // UnitSize.
    EXPECT_EQ(check.sizesSent, (std::set<int>{1, 5, 10}));
    // The last hit takes the computer's last node.
    const json hits = EventsOf(report, "hit");
    ASSERT_FALSE(hits.empty());
    // The computer holds a single node, so the match is won at the moment this one falls.
    EXPECT_EQ(hits.back()["node"], 5);
    EXPECT_EQ(hits.back()["after"]["owner"], 0);

    // Nothing is left in the temporary folder.
    EXPECT_EQ(FolderEntries(tmp.Path()), std::vector<std::string>{});
}

TEST_F(TarvelleSimRunTest, FightOfTwoNodesLogsContactsAndDamageThatAddUp) {
    // No neutral node in between, so the units of both sides are bound to meet on the one link.
    LevelData level = MakeLevel(60, {{-4, 0, 1, 0, {1}}, {4, 0, 2, 0, {0}}});
    const json scenario = {
        {"level", LevelRecord(level)},
        {"setup", {{{"node", 0}, {"units", 40}}, {{"node", 1}, {"units", 26}}}},
        {"orders", {{{"at", 0}, {"node", 0}, {"target", 1}}, {{"at", 0}, {"node", 1}, {"target", 0}}}},
        {"until", {{"end", true}, {"maxGameSeconds", 120}}},
        {"events", "all"},
    };
    const json report = RunHere(scenario);
    const std::set<std::string> types = ExpectReportShape(report);
    EXPECT_EQ(types.count("contact"), 1u);
    EXPECT_EQ(types.count("damage"), 1u);
    std::map<int, NodeModel> start = StartNodes(LevelRecord(level), false);
    // The setup is not part of the level record. The model has to be given the same counts, or the
    // first send would already disagree: 40 and 26 units both begin with a unit of strength 10.
    start[0].units = 40;
    start[1].units = 26;
    const LogCheck check = ReplayLog(report, start);
    // Without these two checks a fight in which the units passed through each other would satisfy
    // the replay.
    EXPECT_GT(check.contacts, 0);
    EXPECT_GT(check.damages, 0);
}

TEST_F(TarvelleSimRunTest, UnitSizeFollowsTheCountAtEachSendAcrossTheBoundaries) {
    // Node 0 drains towards a neutral node too strong to fall; the start counts put sends at
    // exactly 10, 11, 20 and 21 units.
    const LevelData level = DuelLevel(3);
    // Gathered over all the runs, so it does not matter which start count leads to which boundary.
    std::set<int> countsSent;
    // A single unit produced before the first send would turn 9, 10, 19 and 20 into 10, 11, 20 and
    // 21. The start at 39 adds a longer row of large units.
    for (const int units : {9, 10, 19, 20, 39}) {
        SCOPED_TRACE(units);
        // Each start count gets a fresh profile, so the runs do not depend on their order.
        const testing::TempFolder data;
        const json report =
            RunHere({{"level", LevelRecord(level)},
                     {"setup", {{{"node", 0}, {"units", units}}, {{"node", 2}, {"shields", 200}}}},
                     {"orders", {{{"at", 0}, {"node", 0}, {"target", 2}}}},
                     {"until", {{"gameSeconds", 4}}},
                     {"events", {"send", "produce", "hit", "shield"}}},
                    data.Path());
        std::map<int, NodeModel> start = StartNodes(LevelRecord(level), false);
        // These two lines repeat the scenario's setup in the model. The 200 shields are more than
        // 39 units and four seconds of production can break.
        start[0].units = units;
        start[2].shields = 200;
        (void)ReplayLog(report, start);
        for (const json& e : EventsOf(report, "send")) {
            countsSent.insert(e["unitsBefore"].get<int>());
        }
    }
    for (const int boundary : {10, 11, 20, 21}) {
        // A start count or a production time that changes may move the sends off a boundary. This
        // check shows it, where the replay alone would still pass.
        EXPECT_EQ(countsSent.count(boundary), 1u) << "no send at " << boundary << " units";
    }
}

TEST_F(TarvelleSimRunTest, SameScenarioAndSeedGiveTheSameReport) {
    const json scenario = {
        {"level", LevelRecord(DuelLevel(3))},
        {"seed", 42},
        {"setup", {{{"node", 0}, {"units", 24}}}},
        {"orders", {{{"at", 0}, {"node", 0}, {"target", 2}}, {{"at", 6}, {"node", 2}, {"target", 1}}}},
        {"until", {{"gameSeconds", 30}}},
        {"events", "all"},
    };
    // The second run needs a folder of its own: in the first one it would find a stored profile
    // and settings and so begin differently.
    const testing::TempFolder other;
    const json first = RunHere(scenario);
    const json second = RunHere(scenario, other.Path());
    // The whole reports are compared, with each event and its time.
    EXPECT_EQ(first, second);
}

// ----- refused scenarios

TEST_F(TarvelleSimRunTest, BadScenarioIsRefusedWithTheMemberAtFaultAndExitOne) {
    const json level = LevelRecord(DuelLevel(3));
    struct Case {
        const char* name;
        std::string text; // the scenario file
        // Path of the member the message must name. Entries of a list are counted from 0, as in
        // "setup[1].node".
        const char* member;
    };
    // Adds members to an otherwise good scenario, so the fault lies in what the case adds. The
    // cases about the level itself are written without it.
    const auto with = [&](json extra) {
        json scenario = {{"level", level}};
        scenario.update(extra);
        return scenario.dump();
    };
    const Case cases[] = {
        {"unknown member", with({{"levle", 2}}), "levle"},
        {"unknown member of a setup entry", with({{"setup", {{{"node", 0}, {"unit", 3}}}}}), "setup[0].unit"},
        {"missing level", json{{"seed", 1}}.dump(), "level"},
        {"level of no kind", json{{"level", true}}.dump(), "level"},
        {"level file that is not there", json{{"level", "nowhere/level.json"}}.dump(), "level"},
        {"bad action name", with({{"actions", {{{"at", 1}, {"do", "jump"}}}}}), "actions[0].do"},
        {"gameSpeed action without value", with({{"actions", {{{"at", 1}, {"do", "gameSpeed"}}}}}),
         "actions[0].value"},
        {"node not in the level, in setup", with({{"setup", {{{"node", 0}, {"units", 2}}, {{"node", 99}}}}}),
         "setup[1].node"},
        {"node not in the level, in orders", with({{"orders", {{{"at", 0}, {"node", 7}, {"target", 1}}}}}),
         "orders[0].node"},
        {"target not in the level, in orders",
         with({{"orders",
                {{{"at", 0}, {"node", 0}, {"target", 1}}, {{"at", 1}, {"node", 0}, {"target", 42}}}}}),
         "orders[1].target"},
        {"bad events entry", with({{"events", {"hit", "boom"}}}), "events[1]"},
        {"events of no kind", with({{"events", "some"}}), "events"},
        {"until with a negative time", with({{"until", {{"gameSeconds", -1}}}}), "until"},
        {"until end without a bound", with({{"until", {{"end", true}}}}), "until.maxGameSeconds"},
        {"until end false", with({{"until", {{"end", false}, {"maxGameSeconds", 5}}}}), "until.end"},
        {"until with an unknown member", with({{"until", {{"seconds", 5}}}}), "until.seconds"},
        {"setting of no stored type", with({{"settings", {{"PREF_COLOR", true}}}}), "settings.PREF_COLOR"},
        {"owner that is no player", with({{"setup", {{{"node", 0}, {"owner", 6}}}}}), "setup[0].owner"},
        {"unknown bot difficulty", with({{"humanBot", "Godlike"}}), "humanBot"},
        {"member of the wrong type", with({{"start", "yes"}}), "start"},
        {"seed that is no integer", with({{"seed", 1.5}}), "seed"},
        {"not JSON", "{\"level\": 1,", "scenario"},
    };
    const testing::TempFolder tmp;
    // Holds for the whole loop, so the check of the folder at the end covers every case.
    const ScopedTmpDir scoped(tmp.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = _temp.Path() / "bad.json";
        engine::files::WriteTextAtomic(file, c.text);
        const testing::SimResult result = Sim({"run", file.string()});
        // A scenario at fault gives 1, whereas wrong options on the command line give 2.
        EXPECT_EQ(result.exitCode, 1);
        // Nothing is printed that a script could take for a report.
        EXPECT_EQ(result.out, "");
        // The colons on both sides make the name exact: a message about "until.end" does not pass
        // for one about "until".
        EXPECT_NE(result.err.find(std::string(": ") + c.member + ": "), std::string::npos) << result.err;
    }
    // A run refused after it had made its data folder leaves nothing behind either.
    EXPECT_EQ(FolderEntries(tmp.Path()), std::vector<std::string>{});
}

TEST_F(TarvelleSimRunTest, StoredColourWithoutAColourSetIsIgnoredWithAWarning) {
    // Six colour sets exist; a stored index beyond them can only come from outside the game.
    const fs::path file = Write("colour.json", {{"level", LevelRecord(DuelLevel(3))},
                                                {"settings", {{"PREF_COLOR", 7}}},
                                                {"until", {{"gameSeconds", 1}}}});
    const testing::TempFolder tmp;
    testing::SimResult result;
    {
        const ScopedTmpDir scoped(tmp.Path());
        result = Sim({"run", file.string()});
    }
    // A warning and no refusal: the run goes on to a normal end.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("The stored colour 7 is not in the colour table"), std::string::npos)
        << result.err;
    EXPECT_EQ(FolderEntries(tmp.Path()), std::vector<std::string>{});
}

// ----- levels given by path or record

TEST_F(TarvelleSimRunTest, LevelPathIsRelativeToTheScenarioFile) {
    LevelData level = DuelLevel(3);
    // Differs from the 3 that DuelLevel gives, so the shields in the report prove that this file
    // was read.
    level.Nodes[2].StartUnitsCount = 7;
    // The scenario says "levels/duel.json". It is found only if the path is taken from the
    // scenario's own folder, since the level lies one folder deeper than _temp.
    Write("scenarios/levels/duel.json", LevelRecord(level));
    const fs::path file =
        Write("scenarios/duel-run.json",
              {{"level", "levels/duel.json"}, {"start", false}, {"until", {{"gameSeconds", 1}}}});
    const testing::TempFolder tmp;
    testing::SimResult result;
    {
        const ScopedTmpDir scoped(tmp.Path());
        result = Sim({"run", file.string()});
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const json report = json::parse(result.out);
    EXPECT_EQ(report["level"], 3);
    // The match was never started, so the nodes are reported as the record sets them up.
    EXPECT_EQ(report["state"], "Init");
    ASSERT_EQ(report["nodes"].size(), 3u);
    // The start count of a neutral node appears as shields and not as units.
    EXPECT_EQ(report["nodes"][2]["shields"], 7);
    // Player 2 of the record is owner 1 in the report.
    EXPECT_EQ(report["nodes"][1]["owner"], 1);
    EXPECT_EQ(FolderEntries(tmp.Path()), std::vector<std::string>{});
    // The run stored nothing beside the scenario.
    EXPECT_EQ(FolderEntries(_temp.Path() / "scenarios"),
              (std::vector<std::string>{"duel-run.json", "levels"}));
}

TEST_F(TarvelleSimRunTest, InlineLevelRecordIsPlayedForLowAndHighLevelNumbers) {
    // Takes in both sides of the step from 50 to 51, since levels above 50 are kept as files in
    // the data folder and lower ones are not.
    for (const std::int32_t id : {1, 3, 50, 51, 140}) {
        SCOPED_TRACE(id);
        LevelData level = DuelLevel(id);
        // Again a count that DuelLevel does not use, which tells this record from a level the game
        // has itself.
        level.Nodes[2].StartUnitsCount = 6;
        const testing::TempFolder data;
        const json report =
            RunHere({{"level", LevelRecord(level)}, {"start", false}, {"until", {{"gameSeconds", 0.5}}}},
                    data.Path());
        EXPECT_EQ(report["level"], id);
        EXPECT_EQ(report["unlockedMaxLevel"], id) << "the profile starts on the level's number";
        ASSERT_EQ(report["nodes"].size(), 3u);
        EXPECT_EQ(report["nodes"][2]["shields"], 6) << "the record given, not a packaged level";
    }
}

TEST_F(TarvelleSimRunTest, InformationLinesShowOnlyWhenVerbose) {
    // Opening a stored generated level logs the file it reads at information level.
    const fs::path file =
        Write("stored.json",
              {{"level", LevelRecord(DuelLevel(51))}, {"start", false}, {"until", {{"gameSeconds", 0.1}}}});
    // The same file is run twice, and --verbose is the only difference.
    const testing::SimResult quiet = Sim({"run", file.string()});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const testing::SimResult verbose = Sim({"run", file.string(), "--verbose"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // Only the level's name is looked for, so the wording of the line is free to change.
    EXPECT_NE(verbose.err.find("level_51"), std::string::npos) << verbose.err;
}

// ----- data folder

TEST_F(TarvelleSimRunTest, DataDirKeepsProfileSettingsAndAnalyticsForTheNextRun) {
    // The folder does not exist yet. The test leaves it to the first run to make it.
    const fs::path data = _temp.Path() / "kept";
    // Shared by both runs: 30 units against a computer node that starts empty, which wins well
    // within the 60 seconds.
    const json win = {{"setup", {{{"node", 0}, {"units", 30}}}},
                      {"orders", {{{"at", 0}, {"node", 0}, {"target", 1}}}},
                      {"until", {{"end", true}, {"maxGameSeconds", 60}}},
                      {"events", {"state"}}};
    // A copy, to which only this run adds a level and settings.
    json first = win;
    first["level"] = LevelRecord(DuelLevel(3));
    // One setting of each type that can be stored: integer, text and number with a fraction.
    first["settings"] = {{"PREF_COLOR", 3}, {"SOME_TEXT", "kept"}, {"SOME_FLOAT", 0.25}};
    const testing::SimResult one =
        Sim({"run", Write("first.json", first).string(), "--data-dir", data.string()});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const json firstReport = json::parse(one.out);
    EXPECT_EQ(firstReport["endReason"], "Win");
    EXPECT_EQ(firstReport["unlockedMaxLevel"], 4);

    // The second run names no profile and no settings: both come from the kept folder.
    json second = win;
    // The number is far from the kept profile on purpose. A profile taken from the level would end
    // at 51, the kept one ends at 5.
    second["level"] = LevelRecord(DuelLevel(50));
    const testing::SimResult two =
        Sim({"run", Write("second.json", second).string(), "--data-dir", data.string()});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    const json secondReport = json::parse(two.out);
    EXPECT_EQ(secondReport["endReason"], "Win");
    EXPECT_EQ(secondReport["unlockedMaxLevel"], 5) << "the kept profile of 4 was unlocked once more";

    // Opens the settings file itself, to see what the runs stored and not what they report.
    engine::Settings settings(data / engine::Settings::FileName);
    EXPECT_EQ(settings.GetInt("PREF_COLOR", -1), 3);
    EXPECT_EQ(settings.GetString("SOME_TEXT"), "kept");
    EXPECT_FLOAT_EQ(settings.GetFloat("SOME_FLOAT"), 0.25f);
    // No scenario here sets this one. The run stores the usual game speed on its own.
    EXPECT_FLOAT_EQ(settings.GetFloat("GAME_SPEED_PREF"), 1.5f);
    EXPECT_TRUE(fs::exists(data / "sdata1.mrvs"));

    std::vector<json> lines;
    std::istringstream in(engine::files::ReadText(data / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        json event = json::parse(line);
        // The time cannot be known beforehand, so it is taken out before the lines are compared.
        event.erase("time");
        lines.push_back(event);
    }
    // The lines have to come in this order. The second win is logged as level 4, the number in the
    // kept profile, although the record played says 50. The colour is logged by the second run
    // only, and its Purple comes from the stored 3 that the first run had set.
    const std::vector<json> expected{
        {{"name", "level_finished"}, {"parameters", {{"level_id", 3}, {"game_mode", 0}}}},
        {{"name", "level_finished"}, {"parameters", {{"level_id", 4}, {"game_mode", 0}}}},
        {{"name", "COLOR"}, {"parameters", {{"Color", "Purple"}}}},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TarvelleSimRunTest, UnlockedPresetsTheProfile) {
    struct Case {
        std::optional<int> unlocked;
        // The unlocked level after level 3 was won by a skip.
        int after;
    };
    // A win adds one as long as the profile is not past the level: without a preset the profile
    // starts at 3 and goes to 4, a preset of 2 goes to 3 and not to 4, and a preset of 9 stays.
    for (const Case c : {Case{std::nullopt, 4}, Case{9, 9}, Case{3, 4}, Case{2, 3}}) {
        // Has to check for a value first, since the first case has none to print.
        SCOPED_TRACE(c.unlocked ? std::to_string(*c.unlocked) : std::string("not named"));
        json scenario = {{"level", LevelRecord(DuelLevel(3))}, {"actions", {{{"at", 0.5}, {"do", "skip"}}}}};
        // The member is left out altogether when there is no value, which is not the same as
        // giving null.
        if (c.unlocked) {
            scenario["unlocked"] = *c.unlocked;
        }
        const testing::TempFolder data;
        const json report = RunHere(scenario, data.Path());
        EXPECT_EQ(report["state"], "Ended");
        EXPECT_EQ(report["unlockedMaxLevel"], c.after);
        EXPECT_EQ(report["events"], json::array()) << "no event types asked for, none recorded";
    }
}

TEST_F(TarvelleSimRunTest, KeptDataFolderWithADamagedSaveGoesOnFromTheBackup) {
    const GameSaveFile file(_data.Path());
    GameSave profile;
    profile.UnlockedMaxLevel = 9;
    // A second value besides the level, to show that the whole profile came from the backup.
    profile.TarvelleMasterPintsToSync = 2;
    file.Save(profile);
    file.Save(profile); // the first save is now the backup
    // The length is given because the text starts with a zero byte: without it the string would
    // end there and the file would be empty.
    engine::files::WriteTextAtomic(file.Path(), std::string("\x00\x01\x00", 3));

    const json report =
        RunHere({{"level", LevelRecord(DuelLevel(3))}, {"actions", {{{"at", 0.5}, {"do", "skip"}}}}});
    EXPECT_EQ(report["state"], "Ended");
    // A new profile would have started at 3 and gone to 4 with the win. The 9 stays because level
    // 3 lies below it.
    EXPECT_EQ(report["unlockedMaxLevel"], 9) << "the progress kept in the backup, not the level's number";
    // Loads once more from the same folder, to see that the run has stored the recovered profile
    // and not a fresh one.
    const GameSave after = file.Load().Profile;
    EXPECT_EQ(after.UnlockedMaxLevel, 9);
    EXPECT_EQ(after.TarvelleMasterPintsToSync, 2);
}

// ----- settings, setup and actions

TEST_F(TarvelleSimRunTest, SettingsArePresetBeforeTheSceneStarts) {
    // Played on level 50, where the end of the match writes the colour to the analytics.
    LevelData level = DuelLevel(50);
    level.Nodes[2].Bonus = NodeBonusType::Shields;
    struct Case {
        json settings;
        bool bonusActive;
        // Name of the colour expected in the analytics.
        std::optional<std::string> color;
    };
    // With no settings the bonuses are off and the colour is Yellow. The third case stores the 0
    // for the bonuses, which must act like no entry.
    const Case cases[] = {
        {json::object(), false, "Yellow"},
        {{{"BONUS_NODE_ACTIV_PREFS", 1}}, true, "Yellow"},
        {{{"BONUS_NODE_ACTIV_PREFS", 0}, {"PREF_COLOR", 3}}, false, "Purple"},
        {{{"PREF_COLOR", 5}}, false, "Teal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        const testing::TempFolder data;
        const json report = RunHere({{"level", LevelRecord(level)},
                                     {"settings", c.settings},
                                     {"actions", {{{"at", 0.2}, {"do", "skip"}}}},
                                     {"until", {{"end", true}, {"maxGameSeconds", 5}}}},
                                    data.Path());
        for (const json& node : report["nodes"]) {
            // The switch is the same for all the nodes, also for those that have no bonus.
            EXPECT_EQ(node["bonusActive"], c.bonusActive) << node.dump();
        }
        // The kind of bonus is reported whether or not the switch is on.
        EXPECT_EQ(report["nodes"][2]["bonus"], 3);
        const std::string analytics = engine::files::ReadText(data.Path() / "analytics.jsonl");
        EXPECT_NE(analytics.find("\"Color\":\"" + *c.color + "\""), std::string::npos) << analytics;
    }
}

TEST_F(TarvelleSimRunTest, BonusesCountOnlyWhileSwitchedOn) {
    // Three nodes in a row. The human's Speed node aims at the neutral Shields node in the middle,
    // so one order brings both bonuses into play.
    LevelData level = MakeLevel(60, {{-4, 0, 1, 0, {1}}, {0, 0, 0, 2, {0, 2}}, {4, 0, 2, 0, {1}}});
    level.Nodes[0].Bonus = NodeBonusType::Speed;
    level.Nodes[1].Bonus = NodeBonusType::Shields;
    for (const int active : {0, 1}) {
        SCOPED_TRACE(active);
        const testing::TempFolder data;
        const json scenario = {{"level", LevelRecord(level)},
                               {"settings", {{"BONUS_NODE_ACTIV_PREFS", active}}},
                               {"setup", {{{"node", 0}, {"units", 25}}}},
                               {"orders", {{{"at", 0}, {"node", 0}, {"target", 1}}}},
                               {"until", {{"gameSeconds", 3}}},
                               {"events", {"hit", "send", "produce", "shield"}}};
        const json report = RunHere(scenario, data.Path());
        // The model must know about the switch too, as it decides on the shields of a node that is
        // taken.
        std::map<int, NodeModel> start = StartNodes(LevelRecord(level), active == 1);
        // Above 20, so the first unit has a strength of 10, well over the 2 shields the middle
        // node begins with.
        start[0].units = 25;
        const LogCheck check = ReplayLog(report, start);
        // The middle node changes hands once and is held until the end.
        EXPECT_EQ(check.conquests, 1);
        const json hits = EventsOf(report, "hit");
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0]["after"]["owner"], 0);
        EXPECT_EQ(hits[0]["after"]["shields"], active == 1 ? 5 : 0) << "a conquered Shields node";
        for (const json& e : EventsOf(report, "send")) {
            // Only units from node 0 are fast, and only with the switch on. Those sent from other
            // nodes must say false in both runs.
            EXPECT_EQ(e["boosted"], e["node"] == 0 && active == 1) << "units of a Speed node: " << e.dump();
        }
    }
}

TEST_F(TarvelleSimRunTest, SetupIsAppliedThroughTheNodesBeforeTheStart) {
    // Owners in a setup count from 0 as in the report, so owner 2 is a third player whom the
    // record does not have, and null makes a node neutral.
    const json scenario = {
        {"level", LevelRecord(DuelLevel(3))},
        {"computerPlayers", false},
        {"setup",
         {{{"node", 2}, {"owner", 2}, {"units", 7}, {"shields", 4}},
          {{"node", 1}, {"owner", nullptr}, {"shields", 1}},
          {{"node", 0}, {"blockSpawn", true}, {"units", 3}}}},
        {"until", {{"gameSeconds", 12}}},
        {"events", {"produce", "state"}},
    };
    const json report = RunHere(scenario);
    EXPECT_EQ(report["state"], "Started");
    const json& nodes = report["nodes"];
    EXPECT_EQ(nodes[2]["owner"], 2);
    EXPECT_EQ(nodes[1]["owner"], nullptr);
    // Neither the computer's old units nor new shields are added to what the setup asked for.
    EXPECT_EQ(nodes[1]["shields"], 1);
    EXPECT_EQ(nodes[0]["units"], 3) << "a blocked node produces nothing";
    for (const json& e : EventsOf(report, "produce")) {
        // The other two cannot produce: node 0 is blocked and node 1 has no owner any more.
        EXPECT_EQ(e["node"], 2) << e.dump();
    }
    // The loop above also passes with no events at all, so their presence is checked by itself.
    EXPECT_FALSE(EventsOf(report, "produce").empty()) << "the node given to player 2 produces";
    // The node has no target, so what it produces stays and adds to the 7 it was given.
    EXPECT_GT(nodes[2]["units"].get<int>(), 7);
}

TEST_F(TarvelleSimRunTest, WithoutStartTheMatchWaitsInInitUntilTheGivenTime) {
    // Computer players act once at their start even before the match starts; here they are off.
    const json report = RunHere({{"level", LevelRecord(DuelLevel(3))},
                                 {"computerPlayers", false},
                                 {"start", false},
                                 {"until", {{"gameSeconds", 2}}},
                                 {"events", "all"}});
    EXPECT_EQ(report["state"], "Init");
    EXPECT_EQ(report["events"], json::array());
    // Stops on the first frame whose clock reached the time: frames of 1.5/60 game seconds.
    EXPECT_GE(report["gameSeconds"].get<double>(), 2.0);
    // One frame is 0.025 game seconds, so a run may go past the 2 seconds by less than that.
    EXPECT_LT(report["gameSeconds"].get<double>(), 2.0 + 1.5 / 60.0);
    EXPECT_NEAR(report["gameSeconds"].get<double>(), report["frames"].get<double>() * 1.5 / 60.0, 1e-4);
    for (const json& node : report["nodes"]) {
        // Owned nodes do not produce before the match has started.
        EXPECT_EQ(node["units"], 0) << node.dump();
    }
}

TEST_F(TarvelleSimRunTest, ActionsShowUpAsStateEventsAndInTheReport) {
    // Levels above 50 are stored files; the run stores the scenario's own, the test the next one.
    engine::files::CreateDirectories(_data.Path() / "Levels");
    // Has to be in place before the run, because the action "next" goes from level 60 to 61 and
    // opens this file.
    engine::files::WriteTextAtomic(_data.Path() / "Levels" / "level_61.json",
                                   LevelJson::Serialize(DuelLevel(61)));
    const json scenario = {
        {"level", LevelRecord(DuelLevel(60))},
        {"frameSeconds", 0.05},
        {"actions",
         {{{"at", 1.0}, {"do", "pause"}},
          {{"at", 2.0}, {"do", "continue"}},
          {{"at", 3.0}, {"do", "gameSpeed"}, {"value", 2.5}},
          {{"at", 4.0}, {"do", "restart"}},
          {{"at", 5.0}, {"do", "next"}},
          {{"at", 6.0}, {"do", "previous"}},
          {{"at", 7.0}, {"do", "first"}},
          {{"at", 8.0}, {"do", "last"}},
          {{"at", 9.0}, {"do", "next"}},
          {{"at", 10.0}, {"do", "skip"}}}},
        {"until", {{"end", true}, {"maxGameSeconds", 30}}},
        {"events", {"state"}},
    };
    // Ten actions lead to nine state events, as the change of speed is no change of state.
    // Together with the start this makes ten.
    const json report = RunHere(scenario);
    struct Expected {
        double at;
        const char* state;
        const char* endReason;
    };
    // The game clock goes on during the pause, otherwise the "continue" at 2.0 would never come
    // due. A restart or a change of level leads to Init and, as the next entries show, the clock
    // is not set back by it.
    const Expected expected[] = {
        {0.0, "Started", "Fail"}, {1.0, "Paused", "Fail"}, {2.0, "Started", "Fail"}, {4.0, "Init", "Fail"},
        {5.0, "Init", "Fail"},    {6.0, "Init", "Fail"},   {7.0, "Init", "Fail"},    {8.0, "Init", "Fail"},
        {9.0, "Init", "Fail"},    {10.0, "Ended", "Win"},
    };
    const json states = EventsOf(report, "state");
    // Fatal, because the loop below uses the index for both lists.
    ASSERT_EQ(states.size(), std::size(expected)) << states.dump();
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states[i]["state"], expected[i].state);
        EXPECT_EQ(states[i]["endReason"], expected[i].endReason);
        // Applied on the first frame whose game clock reached its time.
        const double t = states[i]["t"].get<double>();
        // Length of a frame in game seconds: 0.05 x 1.5 = 0.075 before the speed changes at 3.0
        // and 0.05 x 2.5 = 0.125 after it.
        const double frame = 0.05 * (expected[i].at < 3.0 ? 1.5 : 2.5);
        // The tiny allowances are for rounding in a clock that adds up many frames.
        EXPECT_GE(t, expected[i].at - 1e-9);
        EXPECT_LT(t, expected[i].at + frame + 1e-6);
    }
    EXPECT_EQ(report["state"], "Ended");
    EXPECT_EQ(report["endReason"], "Win");
    // The last "next" leads to 61, and that is where the skip wins.
    EXPECT_EQ(report["level"], 61);
    // The speed set at 3.0 outlives the restart and the changes of level after it.
    EXPECT_DOUBLE_EQ(report["timeScale"].get<double>(), 2.5);
    // The profile began at 60, and the win adds one to it.
    EXPECT_EQ(report["unlockedMaxLevel"], 61);
    for (const json& node : report["nodes"]) {
        // A skip hands the whole level to the human.
        EXPECT_EQ(node["owner"], 0) << node.dump();
    }
}

TEST_F(TarvelleSimRunTest, OrdersSetAndClearTargetsAtTheirTime) {
    // The first two orders are not in the order of their times. They have to be carried out by
    // time all the same, so node 1 comes first.
    const json scenario = {
        {"level", LevelRecord(DuelLevel(3))},
        {"computerPlayers", false},
        {"setup", {{{"node", 2}, {"shields", 50}}}},
        {"orders",
         {{{"at", 1.0}, {"node", 0}, {"target", 2}},
          {{"at", 0.5}, {"node", 1}, {"target", 2}},
          {{"at", 2.0}, {"node", 0}, {"target", nullptr}}}},
        {"until", {{"gameSeconds", 3}}},
        {"events", {"target"}},
    };
    const json report = RunHere(scenario);
    const json targets = EventsOf(report, "target");
    ASSERT_EQ(targets.size(), 3u) << targets.dump();
    // Without the time, which is checked with some room for the frame further down.
    const json expected[] = {
        {{"node", 1}, {"target", 2}, {"owner", 1}},
        {{"node", 0}, {"target", 2}, {"owner", 0}},
        {{"node", 0}, {"target", nullptr}, {"owner", 0}},
    };
    const double at[] = {0.5, 1.0, 2.0};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Only the members named in the list are compared, so "t" and "type" do not get in the
        // way.
        for (const auto& item : expected[i].items()) {
            EXPECT_EQ(targets[i][item.key()], item.value());
        }
        EXPECT_GE(targets[i]["t"].get<double>(), at[i]);
        // An order waits for the first frame at or after its time, at most 1.5/60 = 0.025 game
        // seconds.
        EXPECT_LT(targets[i]["t"].get<double>(), at[i] + 1.5 / 60.0 + 1e-6);
    }
    // Null in an order takes the target away, while the order of node 1 stays in force.
    EXPECT_EQ(report["nodes"][0]["target"], nullptr);
    EXPECT_EQ(report["nodes"][1]["target"], 2);
}

// ----- bots and plannings

// The human's node and a computer node, each next to a neutral node of its own, at a difficulty.
json BotLevel(AIDifficulty difficulty) {
    // Two halves without a link between them. Each side has one neighbour, and with a strength of
    // 500 it does not fall in a short run, so the first target of either side is known beforehand.
    LevelData level =
        MakeLevel(3, {{-4, 0, 1, 0, {2}}, {4, 0, 2, 0, {3}}, {-4, 3, 0, 500, {}}, {4, 3, 0, 500, {}}});
    // This is the difficulty of the computer players. A bot for the human gets its own from the
    // scenario.
    level.AiDifficulty = difficulty;
    return LevelRecord(level);
}

TEST_F(TarvelleSimRunTest, HumanBotGivesTheHumansNodesTargetsAndPlansAtItsOwnDifficulty) {
    const json report = RunHere({{"level", BotLevel(AIDifficulty::Primitive)},
                                 {"humanBot", "Brutal"},
                                 {"until", {{"gameSeconds", 20}}},
                                 {"events", {"plan", "target"}}});
    ExpectReportShape(report);
    // Number of plans for each player, and below it how many of them led to a move.
    std::map<int, int> plans;
    std::map<int, int> acted;
    for (const json& e : EventsOf(report, "plan")) {
        const int player = e["player"];
        ++plans[player];
        acted[player] += e["acted"].get<bool>() ? 1 : 0;
        // Player 0 must not take over the level's difficulty, nor the computer that of the bot.
        EXPECT_EQ(e["difficulty"], player == 0 ? "Brutal" : "Primitive") << e.dump();
    }
    // Brutal plans every 1.5 to 2.5 s and acts on every second; Primitive plans every 14 to 15 s.
    EXPECT_GE(plans[0], 8);
    EXPECT_LE(plans[0], 14);
    EXPECT_GE(acted[0], plans[0] / 2);
    // One plan at the start and one after 14 to 15 s make two; the limit leaves room for one more.
    // A player without plans would count as 0 here.
    EXPECT_LE(plans[1], 3);
    // Its first move goes to its neutral neighbour, as the computer's does, through the node itself.
    const json targets = EventsOf(report, "target");
    const auto humanTarget =
        std::find_if(targets.begin(), targets.end(), [](const json& e) { return e["node"] == 0; });
    // Fatal, as the iterator is read right after it.
    ASSERT_NE(humanTarget, targets.end()) << targets.dump();
    EXPECT_EQ((*humanTarget)["target"], 2);
    EXPECT_EQ((*humanTarget)["owner"], 0);
    // The target is still set at the end of the run, so no later plan has taken it away.
    EXPECT_EQ(report["nodes"][0]["target"], 2);
}

TEST_F(TarvelleSimRunTest, HumanBotKeepsItsDifficultyWhileRestartsLowerTheComputers) {
    // Both sides begin as Hard, so a difference after the restarts can only come from the
    // restarts.
    const json report = RunHere({{"level", BotLevel(AIDifficulty::Hard)},
                                 {"humanBot", "Hard"},
                                 {"actions",
                                  {{{"at", 1.0}, {"do", "restart"}},
                                   {{"at", 2.0}, {"do", "restart"}},
                                   {{"at", 3.0}, {"do", "restart"}}}},
                                 {"until", {{"gameSeconds", 4}}},
                                 {"events", {"plan"}}});
    // Later plans replace earlier ones, which leaves the last plan of each player. The keys are
    // texts because JSON objects know no others.
    json lastOf = json::object();
    for (const json& e : EventsOf(report, "plan")) {
        lastOf[std::to_string(e["player"].get<int>())] = e;
    }
    // Guards the lookups that follow, which need a plan from both players.
    ASSERT_TRUE(lastOf.contains("0") && lastOf.contains("1")) << report["events"].dump();
    EXPECT_EQ(lastOf["0"]["difficulty"], "Hard");
    // Three restarts are just enough for one step down, from Hard to Medium.
    EXPECT_EQ(lastOf["1"]["difficulty"], "Medium");
    // Every restart re-initialises the bot too, and it acts at once.
    EXPECT_GE(lastOf["0"]["t"].get<double>(), 3.0);
    // The run ends at 4.0, one second after the last restart. This plan therefore belongs to the
    // new attempt and already led to a move.
    EXPECT_TRUE(lastOf["0"]["acted"].get<bool>());
}

TEST_F(TarvelleSimRunTest, HumanBotWinsAgainstIdleComputersAndNothingPlansWithoutIt) {
    const json level = LevelRecord(DuelLevel(3));
    // Switching off the computer players must not switch off the bot that plays for the human.
    const json won = RunHere({{"level", level},
                              {"computerPlayers", false},
                              {"humanBot", "Brutal"},
                              {"until", {{"end", true}, {"maxGameSeconds", 600}}},
                              {"events", {"plan", "state"}}});
    EXPECT_EQ(won["state"], "Ended");
    EXPECT_EQ(won["endReason"], "Win");
    // Only the bot may plan here. The win above shows that it did act.
    for (const json& e : EventsOf(won, "plan")) {
        EXPECT_EQ(e["player"], 0) << e.dump();
    }
    // The same level without the bot for 30 seconds, long enough for several plans if anybody made
    // them.
    const json idle = RunHere({{"level", level},
                               {"computerPlayers", false},
                               {"until", {{"gameSeconds", 30}}},
                               {"events", {"plan"}}});
    EXPECT_EQ(idle["events"], json::array());
}

} // namespace
} // namespace tarvelle
