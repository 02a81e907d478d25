// The match summary as the reports of `tarvelle-sim run` and `tarvelle --report` give it: the
// match's time, the player's counts and every player's units and nodes over the match.
#pragma once

#include <nlohmann/json.hpp>

namespace tarvelle::engine {
class Engine;
} // namespace tarvelle::engine

namespace tarvelle::sim {

// Null when the scene keeps no summary.
[[nodiscard]] nlohmann::ordered_json SummaryJson(const engine::Engine& engine);

} // namespace tarvelle::sim
