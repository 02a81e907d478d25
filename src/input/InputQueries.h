// What both input components ask of a frame: where the pointer lies in the world, whether input
// is blocked, whether a press belongs to the user interface, and which node lies nearest.
#pragma once

#include "engine/Math.h"
#include "match/Enums.h"

#include <optional>
#include <vector>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle {

class NodeController;
class PlayerController;

namespace input {

// The pointer has to move farther than this before a press counts as a drag.
inline constexpr float DragThreshold = 0.5f;

// The pointer's screen position through the main camera, on its near plane; none without a camera.
[[nodiscard]] std::optional<engine::Vector3> PointerWorldPoint(engine::Engine& engine);

// Presses and releases count only while the match is being set up or played.
[[nodiscard]] constexpr bool IsBlocked(GameState state) {
    return state != GameState::Init && state != GameState::Started;
}

// A press on a panel, button or slider is the interface's, even where a node lies beneath it.
[[nodiscard]] bool IsPressOnUi(engine::Engine& engine);

// Distance between the x and y parts only: the pointer sits on the camera's near plane.
[[nodiscard]] float PlaneDistance(engine::Vector3 a, engine::Vector3 b);

[[nodiscard]] engine::Vector3 PositionOf(const NodeController& node);

// The candidate nearest to the point in space; on equal distance the earlier one. None when empty.
[[nodiscard]] NodeController* NearestTo(const std::vector<NodeController*>& candidates,
                                        engine::Vector3 point);

// The owner's node nearest to the pointer among those whose centre lies closer than the radius.
[[nodiscard]] NodeController* PickOwnNode(const std::vector<NodeController*>& nodes,
                                          const PlayerController* owner, engine::Vector3 pointer,
                                          float radius);

} // namespace input
} // namespace tarvelle
