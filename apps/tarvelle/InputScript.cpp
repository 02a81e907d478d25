/*
 * Reads a JSON script of timed input and hands out its events frame by frame. Load reads the file
 * and passes its text to Parse, which checks every event and sorts them by frame; EventsAt and
 * LastFrame rely on that order. Positions given as a node or widget stay symbolic in the script.
 * ScreenPointOf looks them up in the running engine when it is called, so the result follows the
 * level, camera and layout of that moment.
 */
#include "InputScript.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/JsonExcerpt.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"
#include "match/NodeController.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

namespace tarvelle::app {

namespace {

using nlohmann::json;

std::string Excerpt(const json& value) {
    return engine::JsonExcerpt(value);
}

// The index counts from 0 in the order of the file, as events are checked before they are sorted.
// Being noreturn, it lets callers go on as if the check had passed, and lets ReadPosition end
// without a return.
[[noreturn]] void Fail(std::size_t index, const std::string& what) {
    throw InputScriptError("Input event " + std::to_string(index) + ": " + what);
}

// Checks types before get, which would otherwise throw the JSON library's own exception; by this
// point Parse has left the block that translates those.
engine::Vector2 Pair(const json& value, std::size_t index, const char* what) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        Fail(index, std::string(what) + " must be [x, y] with two numbers, not " + Excerpt(value) + ".");
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

// A list is a point, and an object names a node or a widget. If an object has both, the node wins
// and the widget is not looked at.
ScriptPosition ReadPosition(const json& value, std::size_t index) {
    ScriptPosition position;
    if (value.is_array()) {
        position.point = Pair(value, index, "a position");
        return position;
    }
    if (!value.is_object()) {
        Fail(index,
             "a position is [x, y], {\"node\": id} or {\"widget\": name}, not " + Excerpt(value) + ".");
    }
    if (value.contains("node")) {
        const json& node = value["node"];
        // Ids are 32-bit: a larger number must not wrap round to another node.
        constexpr auto Low = std::numeric_limits<std::int32_t>::min();
        constexpr auto High = std::numeric_limits<std::int32_t>::max();
        // The library also counts unsigned values as integers, so the unsigned test comes first
        // and compares without a sign. 4294967297 cut to 32 bits would be node 1; here it is
        // refused, as are fractions and text.
        const bool fits = node.is_number_unsigned()  ? node.get<std::uint64_t>() <= static_cast<std::uint64_t>(High)
                          : node.is_number_integer() ? node.get<std::int64_t>() >= Low && node.get<std::int64_t>() <= High
                                                     : false;
        if (!fits) {
            Fail(index, "\"node\" must be a node id (a 32-bit integer), not " + Excerpt(node) + ".");
        }
        position.kind = ScriptPosition::Kind::Node;
        position.node = node.get<std::int32_t>();
        // For a node, point holds an offset in world units, which ScreenPointOf adds to the node's
        // place.
        if (value.contains("offset")) {
            position.point = Pair(value["offset"], index, "\"offset\"");
        }
        return position;
    }
    if (value.contains("widget")) {
        const json& widget = value["widget"];
        if (!widget.is_string() || widget.get<std::string>().empty()) {
            Fail(index, "\"widget\" must be a widget's name, not " + Excerpt(widget) + ".");
        }
        position.kind = ScriptPosition::Kind::Widget;
        position.widget = widget.get<std::string>();
        return position;
    }
    Fail(index, "a position needs \"node\" or \"widget\", not " + Excerpt(value) + ".");
}

} // namespace

InputScript InputScript::Parse(std::string_view text) {
    json root;
    try {
        // Refused while parsing, so a deeply nested file never becomes a deeply nested value.
        root = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > MaxInputNesting) {
                // The deepest useful script has five levels: the root object, the events list, an
                // event, its position object and the offset list.
                throw InputScriptError("The input file nests lists and objects deeper than " +
                                       std::to_string(MaxInputNesting) + " levels; a script needs 5.");
            }
            return true;
        });
    } catch (const json::exception& e) {
        // The parser's message may quote much of the text.
        throw InputScriptError("The input file is not JSON: " + engine::Excerpt(e.what(), 200));
    }
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
        throw InputScriptError("The input file must be an object with an \"events\" list.");
    }
    InputScript script;
    const json& events = root["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        if (!e.is_object()) {
            Fail(i, "each event is an object, not " + Excerpt(e) + ".");
        }
        // An unsigned number too large for long long turns negative in get and so fails the lower
        // bound. The upper bound keeps the later get<int> in range.
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 1 ||
            e["frame"].get<long long>() > 100'000'000) {
            Fail(i, "\"frame\" must be a frame number from 1 to 100000000.");
        }
        ScriptEvent event;
        event.frame = e["frame"].get<int>();
        // Counts the actions found, so an event with both "press" and "release" is refused below
        // rather than keeping just the last one read.
        int actions = 0;
        for (const auto& [key, action] :
             {std::pair{"press", ScriptAction::Press}, std::pair{"move", ScriptAction::Move},
              std::pair{"release", ScriptAction::Release}}) {
            if (e.contains(key)) {
                ++actions;
                event.action = action;
                event.position = ReadPosition(e[key], i);
            }
        }
        if (e.contains("key")) {
            ++actions;
            // Comparing the JSON value directly needs no type check: a number or a list is simply
            // unequal to the text.
            if (e["key"] != "Escape") {
                Fail(i, "the only key is \"Escape\", not " + Excerpt(e["key"]) + ".");
            }
            event.action = ScriptAction::BackKey;
        }
        if (actions != 1) {
            Fail(i, "each event has exactly one of \"press\", \"move\", \"release\" and \"key\".");
        }
        script._events.push_back(std::move(event));
    }
    // Stable, so events of the same frame keep the file's order; a press listed before a release
    // in frame 10 must still come first.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::Load(const std::filesystem::path& file) {
    std::string text;
    try {
        text = engine::files::ReadText(file);
    } catch (const std::exception& e) {
        throw InputScriptError("The input file cannot be read: " + std::string(e.what()));
    }
    // Outside the try block, so a mistake in the content is not reported as a file that cannot be
    // read.
    return Parse(text);
}

// With events at frames 5, 5 and 9, frame 5 gives the first two and frame 7 an empty span. The
// span points into the script's own list, so the script must outlive it.
std::span<const ScriptEvent> InputScript::EventsAt(int frame) const {
    const auto first = std::lower_bound(_events.begin(), _events.end(), frame,
                                        [](const ScriptEvent& e, int f) { return e.frame < f; });
    auto last = first;
    while (last != _events.end() && last->frame == frame) {
        ++last;
    }
    // By pointer and count: not every standard library builds a span from two iterators.
    return {std::to_address(first), static_cast<std::size_t>(last - first)};
}

// Sorting puts the largest frame at the back. An empty script gives 0, which no event can have.
int InputScript::LastFrame() const {
    return _events.empty() ? 0 : _events.back().frame;
}

engine::Vector2 ScreenPointOf(engine::Engine& engine, const ScriptPosition& position) {
    switch (position.kind) {
    case ScriptPosition::Kind::WindowPoint:
        // Leads to the throw at the end: a caller has to convert window points itself, before
        // coming here.
        break;
    case ScriptPosition::Kind::Node: {
        const LevelController* controller = LevelController::Instance();
        engine::Camera* camera = engine::Camera::Main(engine);
        if (controller == nullptr || camera == nullptr) {
            throw InputScriptError("There is no level on screen to find node " +
                                   std::to_string(position.node) + " in.");
        }
        for (const NodeController* node : controller->Graph().Nodes) {
            if (node->Id() == position.node) {
                // The offset is added before the projection, so it scales and turns with the
                // camera's view.
                const engine::Vector3 world =
                    node->Object().Position() + engine::Vector3{position.point.x, position.point.y, 0.0f};
                const engine::Vector3 screen = camera->WorldToScreenPoint(world);
                return {screen.x, screen.y};
            }
        }
        throw InputScriptError("Level " + std::to_string(controller->GetActualLevelId()) + " has no node " +
                               std::to_string(position.node) + ".");
    }
    case ScriptPosition::Kind::Widget: {
        const engine::SceneObject* object = engine.Find(position.widget);
        // An object without a RectTransform has no rectangle to aim at and counts as not found.
        const auto* rect = object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr) {
            throw InputScriptError("No widget named \"" + position.widget +
                                   "\" is shown now; the README lists the widgets' names.");
        }
        return rect->ScreenRect().Center();
    }
    }
    throw InputScriptError("A window point has no screen point without the window.");
}

} // namespace tarvelle::app
