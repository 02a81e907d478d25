// Feeds arbitrary text to the scenario reader of the headless tool: anything may be refused with
// a ScenarioError naming a member, nothing else may escape, and an accepted scenario keeps its
// times and speeds within the ranges a run can finish in.
#include "measure/Scenario.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace sim = tarvelle::sim;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        // Level paths resolve below a folder that does not exist, so no file is ever read.
        const sim::Scenario scenario = sim::ParseScenarioText(text, "/nonexistent-scenario-folder");
        if (scenario.FrameSeconds < sim::MinFrameSeconds || scenario.FrameSeconds > sim::MaxFrameSeconds ||
            !(scenario.UntilGameSeconds > 0.0) || scenario.UntilGameSeconds > sim::MaxUntilGameSeconds ||
            scenario.GameSpeed < sim::MinGameSpeed || scenario.GameSpeed > sim::MaxGameSpeed) {
            std::abort();
        }
    } catch (const sim::ScenarioError& refused) {
        if (refused.Member().empty() || std::string(refused.what()).size() > 2000) {
            std::abort();
        }
    }
    return 0;
}
