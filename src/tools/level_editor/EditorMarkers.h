// The looks of the editor's markers: node discs in the players' colours with their number, start
// units and marks, and edge lines. Both are object templates for the level editor.
#pragma once

#include "engine/Math.h"

#include <vector>

namespace tarvelle::engine {
class Engine;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

// Indexed by player number: 0 neutral, then the six players' core colours.
[[nodiscard]] std::vector<engine::Color> EditorPlayerColors();

engine::SceneObject& MakeNodeMarker(engine::Engine& engine);
engine::SceneObject& MakeEdgeMarker(engine::Engine& engine);

} // namespace tarvelle
