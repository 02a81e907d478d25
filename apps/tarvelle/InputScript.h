// Timed input for the game window, read from a JSON file: presses, moves and releases of the
// primary pointer and the back key, each in a given frame, at a point, a node or a widget.
//
//   {"events": [{"frame": 30, "press": {"widget": "StartButton"}},
//               {"frame": 40, "press": {"node": 0}}, {"frame": 50, "move": {"node": 1}},
//               {"frame": 52, "release": {"node": 1, "offset": [0.2, 0]}},
//               {"frame": 90, "press": [640, 360]}, {"frame": 120, "key": "Escape"}]}
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle::app {

// Deeper lists and objects are refused while the file is read.
inline constexpr int MaxInputNesting = 64;

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptPosition {
    enum class Kind { WindowPoint, Node, Widget };
    Kind kind = Kind::WindowPoint;
    // Window points from the top left (WindowPoint), or an offset in world units (Node).
    engine::Vector2 point;
    std::int32_t node = 0;
    std::string widget;
};

enum class ScriptAction { Press, Move, Release, BackKey };

struct ScriptEvent {
    int frame = 1;
    ScriptAction action = ScriptAction::Press;
    ScriptPosition position;
};

class InputScript {
public:
    // Throws InputScriptError naming the event and what is wrong with it.
    [[nodiscard]] static InputScript Parse(std::string_view json);
    [[nodiscard]] static InputScript Load(const std::filesystem::path& file);

    // The events of one frame, in the order the file lists them.
    [[nodiscard]] std::span<const ScriptEvent> EventsAt(int frame) const;
    // The frame of the last event; 0 without events.
    [[nodiscard]] int LastFrame() const;
    [[nodiscard]] std::size_t Size() const { return _events.size(); }

private:
    std::vector<ScriptEvent> _events; // by frame, stable
};

// Where a scripted position is on the screen in this frame, in screen pixels from the lower left:
// the centre of a node (plus its world offset) through the main camera, or the centre of the named
// widget's rectangle. Throws InputScriptError when the node or an active widget of that name is
// not there. Window points need the window's geometry and are not handled here.
[[nodiscard]] engine::Vector2 ScreenPointOf(engine::Engine& engine, const ScriptPosition& position);

} // namespace tarvelle::app
