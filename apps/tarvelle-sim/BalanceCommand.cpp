/*
 * Measures how hard levels are by letting a bot play them many times without a window. RunBalance
 * turns the arguments into BalanceOptions and hands them to PlayBalance, or to PlayPanel for
 * several bots. PlayBalance first has BalanceLevels make each level once, then plays all runs on
 * those records and sums them up per level for PrintBalance. ForEachParallel spreads both stages
 * over threads; each task writes only its own slot of a vector sized beforehand. Seeds come from
 * the base seed, level and run alone, so the number of threads does not change the results.
 */
#include "BalanceCommand.h"

#include "ArgumentParsing.h"
#include "BalancePanel.h"
#include "PanelPlot.h"
#include "measure/BoardBot.h"
#include "measure/Scenario.h"
#include "measure/ScenarioRunner.h"
#include "SimCommandLine.h"
#include "measure/TemporaryFolder.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "levels/generation/LevelDataValidator.h"
#include "measure/LevelCalibration.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "profile/GameSave.h"
#include "profile/GameSaveFile.h"
#include "scenes/GameScene.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <thread>

namespace tarvelle::sim {

namespace {

// A plan a minute is slower than any player; beyond it a typo rather than a choice.
constexpr double MaxReactionSeconds = 60.0;

// Printed to the output for --help and to the error stream after a usage error. The level numbers
// and defaults are typed out by hand, so a change to the constants or to BalanceOptions must be
// repeated here.
constexpr const char* BalanceUsage =
    R"(Usage: tarvelle-sim balance --levels A-B --runs R --bot BOT [--reaction S] [--features]
                           [--calibrate] [--seed S] [--max-minutes M] [--jobs N]
       tarvelle-sim balance --levels A-B --runs R --panel [--json] [--plot FILE.svg]
                           [--features] [--calibrate] [--seed S] [--max-minutes M] [--jobs N]

Plays every level from A to B (or the one level A) R times, with BOT as the human player
against the level's own opponents, headless, and prints one line per level: the level's
recorded difficulty, the wins, losses and unfinished matches of the bot, and the median
game minutes to the end of the matches that ended ("-" when none did).

BOT is a measuring bot: Strategist, a careful player (it masses its units against the
weakest node it can surely take, feeds the front from the back and answers attacks);
Attacker, an impatient one (no reserve: a node that outnumbers its weakest foreign
neighbour empties itself into it); Defender, a cautious one (front nodes hold as many
units as their strongest hostile neighbour, attacks only with twice the force needed).
Or a difficulty (Primitive, Easy, Medium, Hard or Brutal): the computer opponent's own
random-target play at that difficulty.

  --reaction S      Real seconds between two plans of a measuring bot (default 0.2);
                    at the game speed of 1.5 that is 1.5 S game seconds.
  --panel           Plays the panel instead of one bot: the strategist at 0.2, 1.0 and
                    2.0 s, Hard, the attacker and the defender. Prints per level each
                    member's win %, the panel mean, the spread (best less worst member,
                    in points), the attempts to a win when every loss is followed by a
                    restart as in the game (the restart count lowers the computer's
                    difficulty; at most 10 attempts, a level never won counts 10; the
                    mean over members of each member's mean), the unfinished matches
                    and the median real minutes of a match. Win %, unfinished and
                    minutes count the first attempts.
  --json            With --panel: prints {"levels": [{"level", "panelMean", "spread",
                    "attempts", "unfinished", "medianRealMinutes", "members": {NAME:
                    win %}}]} instead ("medianRealMinutes" is null when no match ended).
  --plot FILE.svg   With --panel: also draws the curve into FILE.svg (win % per level,
                    a line per member and a heavier one for the panel mean).

  --calibrate       Plays the levels beyond 50 as the game calibrates them before they
                    are played (generate --calibrate; with --features, for a player
                    who has them on) instead of the generator's first level.
  --features        Plays with the features a player can switch on: bonus nodes from
                    level 15, the dual start from level 30 on the levels that have
                    extra start nodes.

  --seed S          Base seed of the matches (default 1). A level beyond the packaged
                    ones is generated once from S and its number, and played in
                    every run; each run has its own seed drawn from S, the level and
                    the run, so the results are the same for the same S.
  --max-minutes M   Game minutes after which a match counts as unfinished (default 30).
  --jobs N          Matches played at the same time (default: one per core). The
                    results do not depend on it.

Exit status 0 after the runs, 1 when a level cannot be played, 2 on a usage error.
)";

// Takes its own copy because it sorts. {4, 1, 3} gives 3, the middle one; {3, 1, 2, 10} sorts to
// 1, 2, 3, 10 and gives (2 + 3) / 2 = 2.5. No values give nothing, which the table shows as "-".
std::optional<double> Median(std::vector<double> values) {
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// A stream drops trailing zeros: 0.5 becomes "0.5", where std::to_string would write "0.500000".
std::string FormatSeconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// Accepts the text only if the number reaches its end: "2.5" passes, while "2.5s" stops at the s
// with input left and gives nothing. Empty text, zero, negative and non-finite values are refused
// too.
std::optional<double> ParsePositive(const std::string& text) {
    std::istringstream in(text);
    double value = 0.0;
    in >> value;
    if (!in || !in.eof() || !std::isfinite(value) || value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

// "A-B" or "A", 1 <= A <= B.
bool ParseLevels(const std::string& text, BalanceOptions& options) {
    // "3-7" splits into 3 and 7. Without a dash, substr takes the whole text and "5" becomes the
    // range 5 to 5. "-5" has an empty first half and is refused. The options change only when both
    // ends are valid.
    const std::size_t dash = text.find('-');
    const std::optional<int> first = ParseInteger<int>(text.substr(0, dash));
    const std::optional<int> last =
        dash == std::string::npos ? first : ParseInteger<int>(text.substr(dash + 1));
    if (!first || !last || *first < 1 || *last < *first) {
        return false;
    }
    options.FirstLevel = *first;
    options.LastLevel = *last;
    return true;
}

} // namespace

// Matches log only warnings and errors here: the information lines of hundreds of
// matches would bury them.
void ForEachParallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& task) {
    // The workers share these locals by reference, which holds because every thread is joined
    // before the function returns.
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto worker = [&] {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        while (true) {
            // fetch_add returns the old value in one atomic step, so no two workers get the same
            // index. Which worker gets which index is left open, so tasks must not depend on their
            // order.
            const std::size_t i = next.fetch_add(1);
            if (i >= count) {
                return;
            }
            try {
                task(i);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so all are
                // caught here. The first is kept for the caller and later ones are dropped; the
                // lock guards against two workers failing at once.
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) {
                    failure = std::current_exception();
                }
                next = count; // the others stop after their current match
            }
        }
    };
    // Between one thread and one per task: 8 jobs for 3 tasks start 3 threads, and 0 jobs count as
    // 1. With no tasks a single thread starts and returns at once.
    const std::size_t threads =
        std::min(static_cast<std::size_t>(std::max(jobs, 1)), std::max<std::size_t>(count, 1));
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    // Rethrown only after all joins, when no worker can touch the caller's data any more. After a
    // failure some tasks may not have run, so the caller's results are incomplete.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Plays one match, or a series of up to the given number of attempts, and reduces the JSON report
// to a BalanceMatch. The level must be complete already: nothing is generated here, so all runs of
// a level meet the same record.
BalanceMatch PlayBalanceMatch(const BalanceOptions& options, const HumanBotChoice& bot, const LevelData& level,
                              int run, int attempts) {
    Scenario scenario;
    scenario.LevelNumber = level.Id;
    // Later levels are stored files in the game; the run stores the one generated above.
    if (level.Id > Constants::LevelCount) {
        scenario.LevelRecord = level;
    }
    scenario.Seed = BalanceRunSeed(options.Seed, level.Id, run);
    scenario.HumanBot = bot;
    scenario.Attempts = attempts;
    scenario.Settings = FeatureSettings(level, options.Features);
    // The limit is given in game minutes and the scenario counts game seconds: 30 minutes become
    // 1800.
    scenario.UntilGameSeconds = options.MaxMinutes * 60.0;
    scenario.UntilEnd = true;
    scenario.FrameSeconds = options.FrameSeconds;
    const TemporaryFolder data("tarvelle-balance-run");
    const nlohmann::ordered_json report = RunScenario(scenario, data.Path());
    // The state is looked at first, so a match stopped by the time limit counts as unfinished
    // whatever its end reason. An ended match with any reason other than "Win" is a loss.
    const auto outcome = [](const nlohmann::ordered_json& end) {
        if (end["state"] != "Ended") {
            return BalanceOutcome::Unfinished;
        }
        return end["endReason"] == "Win" ? BalanceOutcome::Win : BalanceOutcome::Loss;
    };
    BalanceMatch match;
    // With several attempts the report holds an array, otherwise the same fields at its top level.
    // Outcome and time come from the first attempt, so they compare with single matches. A loss, a
    // loss and a win give Outcome Loss, Attempts 3 and WonAtLast true.
    if (attempts > 1) {
        const nlohmann::ordered_json& played = report["attempts"];
        match.Outcome = outcome(played.front());
        match.GameSeconds = played.front()["gameSeconds"].get<double>();
        match.Attempts = static_cast<int>(played.size());
        match.WonAtLast = outcome(played.back()) == BalanceOutcome::Win;
    } else {
        match.Outcome = outcome(report);
        match.GameSeconds = report["gameSeconds"].get<double>();
        match.WonAtLast = match.Outcome == BalanceOutcome::Win;
    }
    return match;
}

// The settings a player with the features on would have at this level. Past both level limits the
// map has three entries if the level has enough extra start nodes and one if not; below the first
// limit it is empty, as it is with the features off.
std::map<std::string, SettingValue, std::less<>> FeatureSettings(const LevelData& level, bool features) {
    std::map<std::string, SettingValue, std::less<>> settings;
    if (!features) {
        return settings;
    }
    if (level.Id >= FirstBonusNodeLevel) {
        settings.emplace(Constants::BonusNodeActivationPreffered, 1);
    }
    if (level.Id >= FirstDualStartLevel &&
        LevelDataValidator::EnoughAdditionalNodes(level.Nodes, level.AdditionalStartNodes)) {
        // As the mode selector leaves them once the mode was offered from level 30 and chosen.
        settings.emplace(Constants::GameModePreffered, 1);
        settings.emplace(Constants::LevelUnlockedPref, FirstDualStartLevel);
    }
    return settings;
}

// The same three numbers give the same seed on any thread. Before mixing, the run sits in the low
// 12 bits, the level above it and the base seed from bit 32: seed 1, level 60, run 2 give
// 4294967296 + 245760 + 2 = 4295213058. The fields stay apart while runs are below 4096 and levels
// below 2^20. Run -1 stands for making the level itself, as matches count from 0.
std::int32_t BalanceRunSeed(std::int32_t seed, std::int32_t level, int run) {
    // splitmix64 over the three numbers: neighbouring runs and levels get unrelated seeds.
    std::uint64_t x = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 32) ^
                      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(level)) << 12) ^
                      static_cast<std::uint64_t>(static_cast<std::uint32_t>(run));
    // The arithmetic is unsigned on purpose: these products overflow, which wraps for unsigned
    // types but is undefined for signed ones.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // Keeps the low 31 bits, so the seed is between 0 and 2147483647 and fits the signed type
    // without turning negative.
    return static_cast<std::int32_t>(x & 0x7FFFFFFFu);
}

// Gets the level from the game itself: opens the game scene on it and copies the record its
// controller holds. No match is played.
LevelData BalanceLevel(std::int32_t level, std::int32_t seed) {
    const TemporaryFolder folder("tarvelle-balance-level");
    GameSave profile;
    // The save must be in the folder before the engine starts there, so that the game finds a
    // profile in which this level is already unlocked.
    profile.UnlockedMaxLevel = level;
    GameSaveFile(folder.Path()).Save(profile);
    engine::EngineConfig config;
    config.dataFolder = folder.Path();
    // Every level of a range draws from its own seed; from the base seed alone, levels whose
    // parameters are drawn from the same ranges would all come out as one and the same level.
    config.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(BalanceRunSeed(seed, level, -1)));
    // Generated layouts depend on the screen; the matches run on the same one.
    const Scenario defaults;
    config.screen.width = defaults.ScreenWidth;
    config.screen.height = defaults.ScreenHeight;
    engine::Engine engine(config);
    GameSceneOptions options;
    options.openLevel = level;
    // Only the level record is wanted, so the scene is asked for without computer players.
    options.computerPlayers = false;
    engine.LoadSceneNow(RegisterGameScene(engine, options));
    const LevelController* controller = LevelController::Instance();
    if (controller == nullptr) {
        throw std::logic_error("The game scene made no match controller.");
    }
    // Copied out before the shutdown, because the controller and its data belong to the running
    // scene.
    LevelData record = controller->CurrentLevelData();
    engine.Shutdown();
    return record;
}

// The calibrated counterpart of BalanceLevel, with the same seed for the same level and the same
// default screen size. One switch stands for both features, and only the chosen level of the
// calibration's result is kept.
LevelData CalibratedBalanceLevel(std::int32_t level, std::int32_t seed, bool features) {
    CalibrationRequest request;
    request.Level = level;
    request.Seed = static_cast<std::uint32_t>(BalanceRunSeed(seed, level, -1));
    const Scenario defaults;
    request.ScreenWidth = defaults.ScreenWidth;
    request.ScreenHeight = defaults.ScreenHeight;
    request.BonusNodes = features;
    request.DualStart = features;
    return CalibrateLevel(request).Chosen;
}

// Makes each level once, in the order of the range: for 48 to 52 there are five slots, and index 2
// holds level 50. Levels up to Constants::LevelCount go through BalanceLevel even when calibration
// is on.
std::vector<LevelData> BalanceLevels(const BalanceOptions& options) {
    const auto levelCount = static_cast<std::size_t>(options.LastLevel - options.FirstLevel + 1);
    std::vector<LevelData> levels(levelCount);
    ForEachParallel(levelCount, options.Jobs, [&](std::size_t i) {
        const std::int32_t level = options.FirstLevel + static_cast<std::int32_t>(i);
        levels[i] = options.Calibrate && level > Constants::LevelCount
                        ? CalibratedBalanceLevel(level, options.Seed, options.Features)
                        : BalanceLevel(level, options.Seed);
    });
    return levels;
}

// Median is local to this source file; this passes the same rule on to other callers.
std::optional<double> BalanceMedian(std::vector<double> values) {
    return Median(std::move(values));
}

// Plays every level Runs times and returns one result per level, in level order. An exception from
// any level or match comes out of here, and no partial results are returned.
std::vector<BalanceLevelResult> PlayBalance(const BalanceOptions& options) {
    const auto levelCount = static_cast<std::size_t>(options.LastLevel - options.FirstLevel + 1);
    const std::vector<LevelData> levels = BalanceLevels(options);

    const auto runs = static_cast<std::size_t>(options.Runs);
    std::vector<BalanceMatch> ends(levelCount * runs);
    // One flat index covers all levels and runs, so threads stay busy across level borders. With
    // 10 runs, index 23 is run 3 of the third level: 23 / 10 = 2 and 23 % 10 = 3. The summary
    // below finds it again at 2 * 10 + 3.
    ForEachParallel(ends.size(), options.Jobs, [&](std::size_t i) {
        ends[i] = PlayBalanceMatch(options, options.Bot, levels[i / runs], static_cast<int>(i % runs), 1);
    });

    std::vector<BalanceLevelResult> results;
    for (std::size_t l = 0; l < levelCount; ++l) {
        BalanceLevelResult result;
        result.Level = levels[l].Id;
        result.Difficulty = levels[l].AiDifficulty;
        std::vector<double> minutes;
        for (std::size_t r = 0; r < runs; ++r) {
            const BalanceMatch& end = ends[l * runs + r];
            switch (end.Outcome) {
            case BalanceOutcome::Win:
                ++result.Wins;
                break;
            case BalanceOutcome::Loss:
                ++result.Losses;
                break;
            case BalanceOutcome::Unfinished:
                ++result.Unfinished;
                break;
            }
            // Unfinished matches would only add the time limit, so they are counted but kept out
            // of the median. A match of 450 game seconds adds 7.5 minutes.
            if (end.Outcome != BalanceOutcome::Unfinished) {
                minutes.push_back(end.GameSeconds / 60.0);
            }
        }
        result.MedianMinutes = Median(std::move(minutes));
        results.push_back(result);
    }
    return results;
}

// Writes the settings, a row per level and the totals. The reaction time is named only for a
// measuring bot whose pace differs from the default.
void PrintBalance(const BalanceOptions& options, const std::vector<BalanceLevelResult>& results,
                  std::ostream& out) {
    out << "levels " << options.FirstLevel << "-" << options.LastLevel << ", " << options.Runs
        << " runs each, bot " << HumanBotName(options.Bot)
        << (options.Bot.IsMeasuring() && options.Bot.ReactionSeconds != BoardBot::DefaultReactionSeconds
                ? " re-planning every " + FormatSeconds(options.Bot.ReactionSeconds) + " s"
                : std::string())
        << ", seed " << options.Seed << ", at most "
        << options.MaxMinutes << " game minutes, features "
        << (options.Features ? "bonus nodes from level " + std::to_string(FirstBonusNodeLevel) +
                                   ", dual start from level " + std::to_string(FirstDualStartLevel)
                             : std::string("off"))
        << "\n";
    out << "level  difficulty  wins  losses  unfinished  median minutes\n";
    int wins = 0;
    int losses = 0;
    int unfinished = 0;
    for (const BalanceLevelResult& r : results) {
        // Formatted in a stream of its own, because fixed and setprecision last and would change
        // how the caller's stream prints later numbers.
        std::ostringstream median;
        if (r.MedianMinutes) {
            median << std::fixed << std::setprecision(2) << *r.MedianMinutes;
        } else {
            median << "-";
        }
        // setw holds for one value only and is repeated per column, while left lasts, so right
        // must be restored after the difficulty name.
        out << std::setw(5) << r.Level << "  " << std::left << std::setw(10) << DifficultyName(r.Difficulty)
            << std::right << "  " << std::setw(4) << r.Wins << "  " << std::setw(6) << r.Losses << "  "
            << std::setw(10) << r.Unfinished << "  " << std::setw(14) << median.str() << "\n";
        wins += r.Wins;
        losses += r.Losses;
        unfinished += r.Unfinished;
    }
    // "total" and its two spaces take the width of the level column, and the empty field that of
    // the difficulty, so the sums stand under their columns.
    out << "total  " << std::setw(10) << ""
        << "  " << std::setw(4) << wins << "  " << std::setw(6) << losses << "  " << std::setw(10)
        << unfinished << "\n";
}

// Checks all arguments before the first match starts. Returns ExitOk after the runs or the help
// text, ExitUsage for bad arguments and ExitFailed when playing or writing throws.
int RunBalance(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    BalanceOptions options;
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the lower bound
    // of 1.
    options.Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool levels = false;
    bool runs = false;
    bool bot = false;
    // Kept aside until all arguments are read: --bot replaces the whole of options.Bot, so a
    // reaction stored there early would be lost when --reaction comes first.
    std::optional<double> reaction;
    std::optional<std::string> plot;
    const auto usageError = [&](const std::string& problem) {
        err << "tarvelle-sim balance: " << problem << "\n\n" << BalanceUsage;
        return ExitUsage;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            out << BalanceUsage;
            return ExitOk;
        }
        if (argument == "--features" || argument == "--panel" || argument == "--json" || argument == "--calibrate") {
            // Each switch is joined with its earlier value, so a later switch does not clear one
            // already seen.
            options.Features = options.Features || argument == "--features";
            options.Calibrate = options.Calibrate || argument == "--calibrate";
            options.Panel = options.Panel || argument == "--panel";
            options.Json = options.Json || argument == "--json";
            continue;
        }
        // Checked before the value is fetched, so an unknown last argument is reported as
        // unexpected and not as lacking a value.
        const bool known = argument == "--levels" || argument == "--runs" || argument == "--bot" ||
                           argument == "--seed" || argument == "--max-minutes" || argument == "--jobs" ||
                           argument == "--reaction" || argument == "--plot";
        if (!known) {
            return usageError("unexpected argument '" + argument + "'.");
        }
        if (i + 1 >= arguments.size()) {
            return usageError(argument + " needs a value.");
        }
        // The next argument is taken as the value whatever it looks like. This lets --seed take
        // -5, but it also makes "--plot --json" name a file "--json".
        const std::string& value = arguments[++i];
        if (argument == "--plot") {
            plot = value;
        } else if (argument == "--levels") {
            if (!ParseLevels(value, options)) {
                return usageError("--levels takes A-B with 1 <= A <= B, or one level A; not '" + value +
                                  "'.");
            }
            levels = true;
        } else if (argument == "--runs") {
            const std::optional<int> n = ParseInteger<int>(value);
            if (!n || *n < 1) {
                return usageError("--runs takes a whole number of at least 1, not '" + value + "'.");
            }
            options.Runs = *n;
            runs = true;
        } else if (argument == "--bot") {
            const std::optional<HumanBotChoice> choice = HumanBotFromName(value);
            if (!choice) {
                return usageError(std::string("--bot takes ") + HumanBotNames + ", not '" + value + "'.");
            }
            options.Bot = *choice;
            bot = true;
        } else if (argument == "--seed") {
            const std::optional<int> n = ParseInteger<int>(value);
            if (!n) {
                return usageError("--seed takes a whole number, not '" + value + "'.");
            }
            options.Seed = *n;
        } else if (argument == "--reaction") {
            const std::optional<double> seconds = ParsePositive(value);
            if (!seconds || *seconds > MaxReactionSeconds) {
                return usageError("--reaction takes real seconds above 0 and at most " +
                                  std::to_string(static_cast<int>(MaxReactionSeconds)) + ", not '" + value + "'.");
            }
            reaction = *seconds;
        } else if (argument == "--max-minutes") {
            const std::optional<double> minutes = ParsePositive(value);
            if (!minutes) {
                return usageError("--max-minutes takes a positive number, not '" + value + "'.");
            }
            options.MaxMinutes = *minutes;
        } else {
            // Only --jobs is left at this point. A new option added to the known names needs its
            // own branch above, or its value would be read as a number of jobs.
            const std::optional<int> n = ParseInteger<int>(value);
            if (!n || *n < 1) {
                return usageError("--jobs takes a whole number of at least 1, not '" + value + "'.");
            }
            options.Jobs = *n;
        }
    }
    // bot equals Panel when both or neither were given, so this one comparison demands exactly one
    // of them.
    if (!levels || !runs || bot == options.Panel) {
        return usageError("--levels, --runs and either --bot or --panel are needed.");
    }
    if (options.Json && !options.Panel) {
        return usageError("--json goes with --panel.");
    }
    if (plot && !options.Panel) {
        return usageError("--plot goes with --panel.");
    }
    if (reaction) {
        // Testing bot as well refuses --reaction with --panel, where options.Bot still holds its
        // default and was not chosen by the user.
        if (!bot || !options.Bot.IsMeasuring()) {
            return usageError("--reaction goes with --bot Strategist, Attacker or Defender.");
        }
        options.Bot.ReactionSeconds = *reaction;
    }
    try {
        if (options.Panel) {
            const std::vector<PanelLevelResult> results = PlayPanel(options);
            options.Json ? PrintPanelJson(results, out) : PrintPanel(options, results, out);
            if (plot) {
                std::ostringstream title;
                title << "Win % per level: levels " << options.FirstLevel << "-" << options.LastLevel << ", "
                      << options.Runs << " runs per member, seed " << options.Seed << ", features "
                      << (options.Features ? "on" : "off");
                // Written after the results are printed, so a failure here gives ExitFailed
                // although the table or JSON is already out.
                engine::files::WriteTextAtomic(*plot, PanelPlotSvg(results, title.str()));
            }
            return ExitOk;
        }
        // All matches are played before PrintBalance is entered, so a failing one leaves no
        // half-written table.
        PrintBalance(options, PlayBalance(options), out);
        return ExitOk;
    } catch (const std::exception& e) {
        err << "tarvelle-sim balance: " << e.what() << '\n';
        return ExitFailed;
    }
}

} // namespace tarvelle::sim
