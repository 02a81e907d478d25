// Where the drag inputs take the frame's pointer from: the live pointer through the main camera,
// or a replay that gives back the pointer of a recorded match.
#pragma once

#include "engine/Math.h"

#include <optional>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle {

// The pointer as a drag input sees it in one frame: its edges, its point in the world (none
// without a camera) and whether a press landed on the interface.
struct PointerSample {
    bool down = false;
    bool up = false;
    bool onUi = false;
    std::optional<engine::Vector3> world;
};

class PointerFeed {
public:
    virtual ~PointerFeed() = default;
    // held: a press of the asking input is in progress, so the point is wanted without an edge.
    virtual PointerSample Sample(engine::Engine& engine, bool held) = 0;

protected:
    PointerFeed() = default;
    PointerFeed(const PointerFeed&) = default;
    PointerFeed& operator=(const PointerFeed&) = default;
};

namespace input {

// The live pointer: edges from the engine's input, the point through the main camera (only on an
// edge or while held) and, on a press, whether the interface lies under it.
[[nodiscard]] PointerSample LivePointerSample(engine::Engine& engine, bool held);

} // namespace input
} // namespace tarvelle
