/*
 * Reads the arguments of one scenario run, then parses the scenario, runs it and prints the report
 * as one line of JSON. Usage errors return before the scenario file is opened and repeat the help
 * text on err. Failures while parsing or running arrive as exceptions and become ExitFailed, with
 * the file name in front of the message. The report is written last, so a failed run leaves
 * nothing on out.
 */
#include "RunCommand.h"

#include "measure/Scenario.h"
#include "measure/ScenarioRunner.h"
#include "SimCommandLine.h"
#include "measure/TemporaryFolder.h"
#include "engine/Log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tarvelle::sim {

namespace {

namespace fs = std::filesystem;

constexpr const char* RunUsage = R"(Usage: tarvelle-sim run FILE [--data-dir DIR] [--verbose]

Runs the scenario in FILE on the game scene, headless, and prints one JSON report.
Without --data-dir the game stores into a fresh temporary folder that is removed at the
end; with it, DIR keeps the profile, settings, generated levels and analytics for the next
run (a stored profile is kept unless the scenario names "unlocked"). Level paths in the
scenario are relative to FILE. Exit status 0 after a run, 1 for a scenario that cannot
run (the message names the member at fault), 2 on a usage error.
)";

} // namespace

int RunRun(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::optional<std::string> file;
    std::optional<std::string> dataDir;
    bool verbose = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help wins as soon as the loop reaches it, even after a file name, but a bad argument
        // further left has already returned.
        if (argument == "-h" || argument == "--help") {
            out << RunUsage;
            return ExitOk;
        }
        if (argument == "--data-dir") {
            if (i + 1 >= arguments.size()) {
                err << "tarvelle-sim run: --data-dir needs a folder.\n\n" << RunUsage;
                return ExitUsage;
            }
            // Stepping i past the folder keeps the loop from taking it for the scenario file.
            dataDir = arguments[++i];
        } else if (argument == "--verbose") {
            verbose = true;
        } else if (!file && (argument.empty() || argument.front() != '-')) {
            // Only the first bare argument lands here; a second one, like an unknown option, falls
            // through to the error. The empty() test comes first because front() on an empty
            // string is undefined.
            file = argument;
        } else {
            err << "tarvelle-sim run: unexpected argument '" << argument << "'.\n\n" << RunUsage;
            return ExitUsage;
        }
    }
    if (!file) {
        err << "tarvelle-sim run: no scenario file given.\n\n" << RunUsage;
        return ExitUsage;
    }
    engine::Log::SetMinimumLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    try {
        const Scenario scenario = ParseScenarioFile(*file);
        nlohmann::ordered_json report;
        if (dataDir) {
            report = RunScenario(scenario, *dataDir);
        } else {
            // The folder object lives until this block ends, so it outlasts the run that stores
            // into it; report is declared outside to survive it.
            const TemporaryFolder folder("tarvelle-run");
            report = RunScenario(scenario, folder.Path());
        }
        out << report.dump() << '\n';
        return ExitOk;
    } catch (const ScenarioError& e) {
        err << "tarvelle-sim run: " << *file << ": " << e.what() << '\n';
        return ExitFailed;
    } catch (const std::exception& e) {
        err << "tarvelle-sim run: " << *file << ": " << e.what() << '\n';
        return ExitFailed;
    }
}

} // namespace tarvelle::sim
