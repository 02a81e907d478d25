/*
 * Reads a match scenario from JSON and checks it, and translates actions, difficulties and bots
 * between names and enum values. ParseScenarioFile loads the text and hands it to
 * ParseScenarioText, which parses it and hands the document to ParseScenario; a caller may enter
 * at any of the three. The Read... helpers for the larger members fill in one shared Scenario.
 * Whatever is refused throws a ScenarioError naming the member by its path, such as
 * orders[2].node, so a half-read scenario is never returned. The nesting check has to come before
 * the helpers, and the frame count after them.
 */
#include "measure/Scenario.h"

#include "engine/Files.h"
#include "engine/TextExcerpt.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tarvelle::sim {

namespace {

using nlohmann::json;

// The depth is checked before anything else reads the document, so this dump cannot recurse far.
std::string Describe(const json& value) {
    // Compact, one-line output. The replace handler substitutes bytes that are not valid UTF-8;
    // the default handler would throw a JSON exception while the ScenarioError is still being put
    // together.
    return engine::Excerpt(value.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Member names come from the file, and may be as long as it, or empty.
std::string Name(const std::string& key) {
    // An empty key is shown as a pair of quotes, so a path reads settings."" instead of ending in
    // a bare dot.
    return key.empty() ? std::string("\"\"") : engine::Excerpt(key);
}

// Walks the document without recursion; true when some value sits deeper than the limit.
bool NestedDeeperThan(const json& document, int limit) {
    // The document itself counts as depth 1. With a limit of 2, [[1]] passes, while in [[[1]]] the
    // innermost list has depth 3 and is refused. The stack holds pointers into the document, which
    // must not change during the walk.
    std::vector<std::pair<const json*, int>> pending{{&document, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        // Numbers, texts and other plain values add no depth of their own; lists and objects do,
        // even empty ones.
        if (!value->is_structured()) {
            continue;
        }
        if (depth > limit) {
            return true;
        }
        for (const json& child : *value) {
            pending.emplace_back(&child, depth + 1);
        }
    }
    return false;
}

// Both ends are allowed. NaN would pass, since both comparisons are false for it, so values should
// come from ReadNumber, which lets only finite numbers through.
void RequireRange(double value, double low, double high, const std::string& member, const char* unit) {
    if (value < low || value > high) {
        throw ScenarioError(member, "must be from " + Describe(low) + " to " + Describe(high) + " " + unit +
                                        ", not " + Describe(value));
    }
}

void RequireObject(const json& value, const std::string& member) {
    if (!value.is_object()) {
        throw ScenarioError(member, "must be an object, not " + Describe(value));
    }
}

// Makes a misspelt member an error instead of a silently unused one. The top level passes an empty
// member, so its names get no leading dot: "sed" there, but "setup[0].unit" inside an entry.
void RefuseUnknownMembers(const json& object, const std::string& member,
                          std::initializer_list<const char*> known) {
    for (const auto& item : object.items()) {
        bool found = false;
        for (const char* name : known) {
            found = found || item.key() == name;
        }
        if (!found) {
            throw ScenarioError(member.empty() ? Name(item.key()) : member + "." + Name(item.key()),
                                "is not a scenario member");
        }
    }
}

// Judges by the JSON type, not the value: 3 is accepted, 3.0 is refused.
std::int32_t ReadInt(const json& value, const std::string& member) {
    if (!value.is_number_integer()) {
        throw ScenarioError(member, "must be an integer, not " + Describe(value));
    }
    // Read as 64 bits first, so that 3000000000 is reported as out of range instead of being
    // narrowed to a different number.
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        throw ScenarioError(member, "is out of range: " + Describe(value));
    }
    return static_cast<std::int32_t>(v);
}

// Integers are accepted as well, so 2 and 2.0 both give 2.0.
double ReadNumber(const json& value, const std::string& member) {
    if (!value.is_number()) {
        throw ScenarioError(member, "must be a number, not " + Describe(value));
    }
    const double v = value.get<double>();
    // Parsing text already fails on a number like 1e999; this check matters for a document built
    // in code and given straight to ParseScenario.
    if (!std::isfinite(v)) {
        throw ScenarioError(member, "must be a finite number");
    }
    return v;
}

bool ReadBool(const json& value, const std::string& member) {
    if (!value.is_boolean()) {
        throw ScenarioError(member, "must be true or false, not " + Describe(value));
    }
    return value.get<bool>();
}

// An empty result means the value was an explicit null. A caller that must tell null from an
// absent member has to check for the member first.
std::optional<std::int32_t> ReadIntOrNull(const json& value, const std::string& member) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return ReadInt(value, member);
}

// Accepts a level number, the path of a level file or a level record written in place. A number
// leaves LevelRecord unset; the other two become text and pass through the same LevelJson check,
// after which the record's Id supplies LevelNumber.
void ReadLevel(const json& value, const std::filesystem::path& baseFolder, Scenario& scenario) {
    if (value.is_number_integer()) {
        scenario.LevelNumber = ReadInt(value, "level");
        if (scenario.LevelNumber < 1) {
            throw ScenarioError("level", "level numbers start at 1");
        }
        return;
    }
    std::string text;
    std::string source;
    if (value.is_string()) {
        // A relative path is taken from baseFolder; an absolute one replaces baseFolder, as path's
        // operator/ does.
        const std::filesystem::path path = baseFolder / value.get<std::string>();
        source = path.string();
        try {
            text = engine::files::ReadText(path);
        } catch (const engine::FileError& e) {
            throw ScenarioError("level", e.what());
        }
    } else if (value.is_object()) {
        source = "level";
        // ParseAndCheck takes text, so the record already parsed is written out again for it.
        text = value.dump();
    } else {
        throw ScenarioError("level", "must be a level number, a level file path or a level record, not " +
                                         Describe(value));
    }
    try {
        scenario.LevelRecord = LevelJson::ParseAndCheck(text, source);
    } catch (const std::exception& e) {
        throw ScenarioError("level", e.what());
    }
    // Applies the same lower bound as the plain number form, before the Id is used as the level
    // number.
    if (scenario.LevelRecord->Id < 1) {
        throw ScenarioError("level", "the level record's Id must be a level number (1 or more), not " +
                                         std::to_string(scenario.LevelRecord->Id));
    }
    scenario.LevelNumber = scenario.LevelRecord->Id;
}

// The names of settings are not compared with a list here; only the type of each value is checked.
// That type decides what is stored: 5 becomes an integer, 5.0 a float and "5" a text.
void ReadSettings(const json& value, Scenario& scenario) {
    RequireObject(value, "settings");
    for (const auto& item : value.items()) {
        const std::string member = "settings." + Name(item.key());
        const json& v = item.value();
        // Tested before is_number, which is true for integers too; in the other order every
        // integer would be stored as a float.
        if (v.is_number_integer()) {
            scenario.Settings[item.key()] = ReadInt(v, member);
        } else if (v.is_number()) {
            scenario.Settings[item.key()] = static_cast<float>(ReadNumber(v, member));
        } else if (v.is_string()) {
            scenario.Settings[item.key()] = v.get<std::string>();
        } else {
            throw ScenarioError(member, "must be an integer, a number or a text, not " + Describe(v));
        }
    }
}

// Entries keep their order in the list. Only "node" is required; a member that is left out leaves
// its field in NodeSetup as it was constructed.
void ReadSetup(const json& value, Scenario& scenario) {
    if (!value.is_array()) {
        throw ScenarioError("setup", "must be a list");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string member = "setup[" + std::to_string(i) + "]";
        const json& entry = value[i];
        // Has to come before the lookups below: entry["node"] on a const value that is not an
        // object, or that lacks the key, is not a valid access.
        RequireObject(entry, member);
        RefuseUnknownMembers(entry, member, {"node", "units", "shields", "blockSpawn", "slowSpawn", "owner"});
        if (!entry.contains("node")) {
            throw ScenarioError(member + ".node", "is missing");
        }
        NodeSetup setup;
        setup.Node = ReadInt(entry["node"], member + ".node");
        if (entry.contains("units")) {
            setup.Units = ReadInt(entry["units"], member + ".units");
        }
        if (entry.contains("shields")) {
            setup.Shields = ReadInt(entry["shields"], member + ".shields");
        }
        if (entry.contains("blockSpawn")) {
            setup.BlockSpawn = ReadBool(entry["blockSpawn"], member + ".blockSpawn");
        }
        if (entry.contains("slowSpawn")) {
            setup.SlowSpawn = ReadBool(entry["slowSpawn"], member + ".slowSpawn");
        }
        if (entry.contains("owner")) {
            // Owner is an optional inside an optional. The outer one stays empty when "owner" is
            // absent; an explicit null fills it with an empty inner one.
            setup.Owner = ReadIntOrNull(entry["owner"], member + ".owner");
            // The first test looks at the inner optional, so null skips the range check: null, 0
            // and 5 pass, 6 is refused.
            if (*setup.Owner && (**setup.Owner < 0 || **setup.Owner > 5)) {
                throw ScenarioError(member + ".owner", "must be a player ID from 0 to 5 or null");
            }
        }
        scenario.Setup.push_back(setup);
    }
}

// Shared by orders and actions. Zero is allowed, and times are not compared between entries, so a
// list need not be sorted by time and is stored in the order written.
double ReadAt(const json& entry, const std::string& member) {
    if (!entry.contains("at")) {
        throw ScenarioError(member + ".at", "is missing");
    }
    const double at = ReadNumber(entry["at"], member + ".at");
    if (at < 0.0) {
        throw ScenarioError(member + ".at", "must not be negative");
    }
    return at;
}

void ReadOrders(const json& value, Scenario& scenario) {
    if (!value.is_array()) {
        throw ScenarioError("orders", "must be a list");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string member = "orders[" + std::to_string(i) + "]";
        const json& entry = value[i];
        RequireObject(entry, member);
        RefuseUnknownMembers(entry, member, {"at", "node", "target"});
        ScenarioOrder order;
        order.At = ReadAt(entry, member);
        if (!entry.contains("node")) {
            throw ScenarioError(member + ".node", "is missing");
        }
        order.Node = ReadInt(entry["node"], member + ".node");
        // Unlike "node", the target may be null as well as an integer.
        if (entry.contains("target")) {
            order.Target = ReadIntOrNull(entry["target"], member + ".target");
        }
        scenario.Orders.push_back(order);
    }
}

// Used in both directions, by ReadActions and by ActionName, so an action added here can be both
// read and written.
constexpr std::pair<const char*, ScenarioActionKind> ActionNames[] = {
    {"pause", ScenarioActionKind::Pause},         {"continue", ScenarioActionKind::Continue},
    {"restart", ScenarioActionKind::Restart},     {"next", ScenarioActionKind::Next},
    {"previous", ScenarioActionKind::Previous},   {"first", ScenarioActionKind::First},
    {"last", ScenarioActionKind::Last},           {"skip", ScenarioActionKind::Skip},
    {"gameSpeed", ScenarioActionKind::GameSpeed}, {"start", ScenarioActionKind::Start},
};

void ReadActions(const json& value, Scenario& scenario) {
    if (!value.is_array()) {
        throw ScenarioError("actions", "must be a list");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string member = "actions[" + std::to_string(i) + "]";
        const json& entry = value[i];
        RequireObject(entry, member);
        RefuseUnknownMembers(entry, member, {"at", "do", "value"});
        ScenarioAction action;
        action.At = ReadAt(entry, member);
        if (!entry.contains("do") || !entry["do"].is_string()) {
            throw ScenarioError(member + ".do", "must name an action");
        }
        const std::string name = entry["do"].get<std::string>();
        // A separate flag is needed because action.Do holds some value even when no name matches.
        // Names must match exactly, including upper and lower case.
        bool known = false;
        for (const auto& [text, kind] : ActionNames) {
            if (name == text) {
                action.Do = kind;
                known = true;
            }
        }
        if (!known) {
            throw ScenarioError(member + ".do",
                                "'" + engine::Excerpt(name) +
                                    "' is not an action; use pause, continue, restart, next, previous, "
                                    "first, last, skip or gameSpeed");
        }
        // Only gameSpeed reads "value", and it must be given. The range is checked on the double,
        // before it is narrowed to float.
        if (action.Do == ScenarioActionKind::GameSpeed) {
            if (!entry.contains("value")) {
                throw ScenarioError(member + ".value", "is missing: gameSpeed needs the new speed");
            }
            const double speed = ReadNumber(entry["value"], member + ".value");
            RequireRange(speed, MinGameSpeed, MaxGameSpeed, member + ".value", "(a game speed)");
            action.Value = static_cast<float>(speed);
        }
        scenario.Actions.push_back(action);
    }
}

// Two forms are accepted: gameSeconds alone, or end with maxGameSeconds. Both store their seconds
// in UntilGameSeconds, and UntilEnd tells whether that is the length of the run or the longest
// wait for the match to end.
void ReadUntil(const json& value, Scenario& scenario) {
    RequireObject(value, "until");
    RefuseUnknownMembers(value, "until", {"gameSeconds", "end", "maxGameSeconds"});
    if (value.contains("gameSeconds")) {
        // Mixing the forms is refused because both would write the same field.
        if (value.contains("end") || value.contains("maxGameSeconds")) {
            throw ScenarioError("until", "give either gameSeconds, or end with maxGameSeconds");
        }
        scenario.UntilEnd = false;
        scenario.UntilGameSeconds = ReadNumber(value["gameSeconds"], "until.gameSeconds");
    } else {
        // "end": false is refused like a missing one, since it would leave the run without a
        // stopping rule.
        if (!value.contains("end") || !ReadBool(value["end"], "until.end")) {
            throw ScenarioError("until.end", "must be true (or give gameSeconds instead)");
        }
        scenario.UntilEnd = true;
        if (!value.contains("maxGameSeconds")) {
            throw ScenarioError("until.maxGameSeconds", "is missing: a match may never end");
        }
        scenario.UntilGameSeconds = ReadNumber(value["maxGameSeconds"], "until.maxGameSeconds");
    }
    // Zero needs this check of its own, because RequireRange below accepts its lower end.
    if (scenario.UntilGameSeconds <= 0.0) {
        throw ScenarioError("until", "the game time to run must be positive");
    }
    RequireRange(scenario.UntilGameSeconds, 0.0, MaxUntilGameSeconds, "until", "game seconds");
}

// Adds the wanted types to scenario.Events. "all" is expanded into the full list of names, so
// later lookups need no special case for it; an empty list adds nothing.
void ReadEvents(const json& value, Scenario& scenario) {
    if (value.is_string() && value.get<std::string>() == "all") {
        scenario.Events = {EventTypeNames().begin(), EventTypeNames().end()};
        return;
    }
    if (!value.is_array()) {
        throw ScenarioError("events", "must be \"all\" or a list of event types");
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string member = "events[" + std::to_string(i) + "]";
        // The type is tested first, because get<std::string> on another type throws a JSON
        // exception rather than a ScenarioError.
        if (!value[i].is_string() || EventTypeNames().count(value[i].get<std::string>()) == 0) {
            throw ScenarioError(member,
                                Describe(value[i]) +
                                    " is not an event type; use state, target, produce, send, contact, "
                                    "damage, hit, shield or plan");
        }
        scenario.Events.insert(value[i].get<std::string>());
    }
}

} // namespace

// Only "level" is required; a member that is absent leaves the Scenario's own default in place.
// baseFolder is used solely to find a level file named by a relative path.
Scenario ParseScenario(const json& document, const std::filesystem::path& baseFolder) {
    if (!document.is_object()) {
        throw ScenarioError("scenario", "must be a JSON object");
    }
    // Repeated here although ParseScenarioText limits depth too, since a document may arrive
    // without passing through it. It must stay ahead of the other reads, whose error messages dump
    // values recursively.
    if (NestedDeeperThan(document, MaxScenarioNesting)) {
        throw ScenarioError("scenario", "nests lists and objects deeper than " +
                                            std::to_string(MaxScenarioNesting) + " levels");
    }
    RefuseUnknownMembers(document, "",
                         {"level", "seed", "gameSpeed", "frameSeconds", "screen", "settings", "unlocked",
                          "computerPlayers", "humanBot", "start", "setup", "orders", "actions", "until",
                          "events"});
    Scenario scenario;
    if (!document.contains("level")) {
        throw ScenarioError("level", "is missing: name a level number, a level file or give a level record");
    }
    ReadLevel(document["level"], baseFolder, scenario);
    if (document.contains("seed")) {
        scenario.Seed = ReadInt(document["seed"], "seed");
    }
    if (document.contains("gameSpeed")) {
        const double speed = ReadNumber(document["gameSpeed"], "gameSpeed");
        RequireRange(speed, MinGameSpeed, MaxGameSpeed, "gameSpeed", "(a game speed)");
        scenario.GameSpeed = static_cast<float>(speed);
    }
    if (document.contains("frameSeconds")) {
        const double frame = ReadNumber(document["frameSeconds"], "frameSeconds");
        RequireRange(frame, MinFrameSeconds, MaxFrameSeconds, "frameSeconds", "seconds");
        scenario.FrameSeconds = static_cast<float>(frame);
    }
    if (document.contains("screen")) {
        const json& screen = document["screen"];
        // The size is settled before screen[0] and screen[1] are read, because indexing a const
        // list past its end is undefined.
        if (!screen.is_array() || screen.size() != 2) {
            throw ScenarioError("screen", "must be [width, height] in pixels");
        }
        scenario.ScreenWidth = ReadInt(screen[0], "screen[0]");
        scenario.ScreenHeight = ReadInt(screen[1], "screen[1]");
        if (scenario.ScreenWidth < 1 || scenario.ScreenHeight < 1) {
            throw ScenarioError("screen", "width and height must be at least 1 pixel");
        }
    }
    if (document.contains("settings")) {
        ReadSettings(document["settings"], scenario);
    }
    if (document.contains("unlocked")) {
        scenario.Unlocked = ReadInt(document["unlocked"], "unlocked");
        if (*scenario.Unlocked < 1) {
            throw ScenarioError("unlocked", "must be 1 or more");
        }
    }
    if (document.contains("computerPlayers")) {
        scenario.ComputerPlayers = ReadBool(document["computerPlayers"], "computerPlayers");
    }
    // An explicit null means the same as leaving the member out.
    if (document.contains("humanBot") && !document["humanBot"].is_null()) {
        const json& bot = document["humanBot"];
        // A value that is not a text becomes an empty choice too, so a wrong type and an unknown
        // name share the message below.
        scenario.HumanBot = bot.is_string() ? HumanBotFromName(bot.get<std::string>()) : std::nullopt;
        if (!scenario.HumanBot) {
            throw ScenarioError("humanBot", Describe(bot) + " is not a bot; use " + HumanBotNames);
        }
    }
    if (document.contains("start")) {
        scenario.Start = ReadBool(document["start"], "start");
    }
    if (document.contains("setup")) {
        ReadSetup(document["setup"], scenario);
    }
    if (document.contains("orders")) {
        ReadOrders(document["orders"], scenario);
    }
    if (document.contains("actions")) {
        ReadActions(document["actions"], scenario);
    }
    if (document.contains("until")) {
        ReadUntil(document["until"], scenario);
    }
    if (document.contains("events")) {
        ReadEvents(document["events"], scenario);
    }
    // One frame advances the match by FrameSeconds times GameSpeed. For example, 60 game seconds
    // with frames of 0.02 seconds at speed 2 take 60 / 0.04 = 1500 frames. It runs last because it
    // needs the final values of all three, and it runs even when "until" is absent, so defaults
    // are checked as well.
    const double frames = scenario.UntilGameSeconds / (static_cast<double>(scenario.FrameSeconds) *
                                                       static_cast<double>(scenario.GameSpeed));
    if (frames > static_cast<double>(MaxScenarioFrames)) {
        // Rounded up for the message only; the comparison above uses the unrounded count.
        throw ScenarioError("until", "would take " + Describe(std::ceil(frames)) + " frames of " +
                                         Describe(scenario.FrameSeconds) + " seconds; at most " +
                                         std::to_string(MaxScenarioFrames) + " are run");
    }
    return scenario;
}

Scenario ParseScenarioText(std::string_view text, const std::filesystem::path& baseFolder) {
    json document;
    try {
        // Refused while parsing, so a deeply nested file never becomes a deeply nested document.
        document = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > MaxScenarioNesting) {
                throw ScenarioError("scenario", "nests lists and objects deeper than " +
                                                    std::to_string(MaxScenarioNesting) + " levels");
            }
            // True keeps the parsed value; false would make the parser drop it from the document.
            return true;
        });
    } catch (const json::exception& e) {
        // Bad syntax, or a number too large for any type. The parser's message quotes the text it
        // stopped at, which may be most of the file.
        throw ScenarioError("scenario", "is not JSON: " + engine::Excerpt(e.what(), 200));
    }
    // Outside the try block, so the "is not JSON" message is kept for failures of the parser
    // itself.
    return ParseScenario(document, baseFolder);
}

// Level files are looked up relative to the scenario file's own folder. For a bare file name that
// folder is empty, and the level path is then relative to the working directory.
Scenario ParseScenarioFile(const std::filesystem::path& file) {
    std::string text;
    try {
        text = engine::files::ReadText(file);
    } catch (const engine::FileError& e) {
        throw ScenarioError("scenario", e.what());
    }
    return ParseScenarioText(text, file.parent_path());
}

namespace {

// Indexed by the numeric value of AIDifficulty, so the order must follow the enum, starting at 0.
constexpr const char* DifficultyNames[] = {"Primitive", "Easy", "Medium", "Hard", "Brutal"};

} // namespace

// A value beyond the table is given as its number, for example 7 as "7". DifficultyFromName does
// not read such a number back.
std::string DifficultyName(AIDifficulty difficulty) {
    const auto index = static_cast<std::int32_t>(difficulty);
    if (index >= 0 && static_cast<std::size_t>(index) < std::size(DifficultyNames)) {
        return DifficultyNames[index];
    }
    return std::to_string(index);
}

// The position in the table becomes the enum value: "Medium" is at index 2 and gives the
// difficulty with value 2. The match is exact, so "medium" gives nothing.
std::optional<AIDifficulty> DifficultyFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(DifficultyNames); ++i) {
        if (name == DifficultyNames[i]) {
            return static_cast<AIDifficulty>(i);
        }
    }
    return std::nullopt;
}

namespace {

// Lists only the bots named by their kind. A bot of another kind goes by the name of its
// difficulty, so a name added here must differ from those in DifficultyNames.
constexpr std::pair<const char*, HumanBotKind> MeasuringBotNames[] = {
    {"Strategist", HumanBotKind::Strategist},
    {"Attacker", HumanBotKind::Attacker},
    {"Defender", HumanBotKind::Defender},
};

} // namespace

// The kind decides first, and the difficulty is used only when the kind is not in the table:
// Attacker gives "Attacker", whatever its Difficulty holds.
std::string HumanBotName(const HumanBotChoice& bot) {
    for (const auto& [name, kind] : MeasuringBotNames) {
        if (bot.Kind == kind) {
            return name;
        }
    }
    return DifficultyName(bot.Difficulty);
}

// Reverses HumanBotName: a name from the table gives a measuring bot, and a difficulty name such
// as "Hard" gives a random target bot of that difficulty. An unknown name gives an empty result,
// which ParseScenario turns into an error.
std::optional<HumanBotChoice> HumanBotFromName(std::string_view name) {
    for (const auto& [text, kind] : MeasuringBotNames) {
        if (name == text) {
            return HumanBotChoice::Measuring(kind);
        }
    }
    if (const std::optional<AIDifficulty> difficulty = DifficultyFromName(name)) {
        return HumanBotChoice::RandomTarget(*difficulty);
    }
    return std::nullopt;
}

// The text returned belongs to the constant table, so it stays valid and must not be freed. A kind
// without an entry gives "?".
const char* ActionName(ScenarioActionKind kind) {
    for (const auto& [text, k] : ActionNames) {
        if (k == kind) {
            return text;
        }
    }
    return "?";
}

} // namespace tarvelle::sim
