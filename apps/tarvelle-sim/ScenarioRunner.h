// Runs one scenario on the real game scene, headless, and reports the match as JSON.
#pragma once

#include "Scenario.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace tarvelle::sim {

// The data folder must exist or be creatable; it keeps what the game stored. Throws
// ScenarioError for a scenario that does not fit its level (a node id that is not there).
[[nodiscard]] nlohmann::ordered_json RunScenario(const Scenario& scenario,
                                                 const std::filesystem::path& dataFolder);

} // namespace tarvelle::sim
