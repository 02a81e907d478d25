// Runs one scenario on the real game scene, headless, and reports the match as JSON.
#pragma once

#include "measure/Scenario.h"
#include "measure/TemporaryFolder.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace tarvelle {
class LevelController;
namespace engine {
class Engine;
}
} // namespace tarvelle

namespace tarvelle::sim {

class MatchRecorder;

// One scenario played a frame at a time, so a caller can spread a match over many short slices.
// Its engine is its own: each step makes it current on the calling thread and leaves it so.
class ScenarioMatch {
public:
    // Opens the level and starts the match; throws ScenarioError as RunScenario does.
    ScenarioMatch(Scenario scenario, const std::filesystem::path& dataFolder);
    ~ScenarioMatch();
    ScenarioMatch(const ScenarioMatch&) = delete;
    ScenarioMatch& operator=(const ScenarioMatch&) = delete;

    // Plays one frame; false once the match is over (nothing was played then).
    bool Step();
    [[nodiscard]] bool Won() const;
    // The match came to its end (won or lost), rather than to its time limit.
    [[nodiscard]] bool Ended() const;
    [[nodiscard]] long long Frames() const { return _frames; }
    // The report of RunScenario; once only, as it hands over the event log.
    [[nodiscard]] nlohmann::ordered_json Report();
    // What the engine does at the end of a run: the components' quit, the settings written.
    void Shutdown();

private:
    Scenario _scenario;
    std::optional<TemporaryFolder> _overlay;
    std::unique_ptr<engine::Engine> _engine;
    LevelController* _controller = nullptr;
    std::unique_ptr<MatchRecorder> _recorder;
    std::vector<std::size_t> _orderQueue;
    std::vector<std::size_t> _actionQueue;
    std::size_t _nextOrder = 0;
    std::size_t _nextAction = 0;
    long long _frames = 0;
    nlohmann::ordered_json _attempts = nlohmann::ordered_json::array();
    double _attemptStart = 0.0;
    bool _finished = false;
};

// The data folder must exist or be creatable; it keeps what the game stored. Throws
// ScenarioError for a scenario that does not fit its level (a node id that is not there).
[[nodiscard]] nlohmann::ordered_json RunScenario(const Scenario& scenario,
                                                 const std::filesystem::path& dataFolder);

} // namespace tarvelle::sim
