// The state of the game window's match as JSON, written when the program ends so that a script
// can check what its input did: the level and its state, the nodes with their place on the
// screen, the panels shown, the camera and the music.
#pragma once

#include <nlohmann/json.hpp>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle::app {

[[nodiscard]] nlohmann::ordered_json GameReport(engine::Engine& engine, long long frames);

} // namespace tarvelle::app
