/*
 * Turns the arguments of the generate command into one request, checks it as a whole and prints
 * one serialized level per seed. Options are parsed one at a time as they come, while rules about
 * which of them go together are checked only after the last argument, so their order is free. A
 * checked request goes one of three ways: calibration, a level built for a level number, or a raw
 * generator run with four given parameters. Whichever way it goes, level k of a run uses seed S +
 * k, which is why the seed range is checked before any level is made.
 */
#include "GenerateCommand.h"

#include "ArgumentParsing.h"
#include "SimCommandLine.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelGeneratorParams.h"
#include "levels/LevelJson.h"
#include "levels/generation/LevelGenerationScene.h"
#include "levels/generation/LevelGenerator.h"
#include "measure/LevelCalibration.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

namespace tarvelle::sim {

namespace {

// Plain text that nothing ties to the code: the ranges and defaults named here repeat those in
// Request, TakeValue and the calibration constants, so a change there has to be made here too.
constexpr const char* GenerateUsage =
    R"(Usage: tarvelle-sim generate --level N [--seed S] [--screen WxH] [--count K]
                             [--calibrate [--features] [--matches M] [--candidates C]]
       tarvelle-sim generate --size SIZE --layout LAYOUT --players P --difficulty D
                             [--seed S] [--screen WxH] [--count K]

--level N     The level the game makes for level number N (1 or more): parameters drawn
              for N, up to 99 attempts until one has computer players and an extra start
              node for every start node, Id N.
--size ...    One generator run with the parameters given, without any check, Id 0:
                SIZE is Small, Medium or Big; LAYOUT is Grid or Free; P is the number of
                players including the human player, 1 to 6; D is the computer players'
                difficulty: Primitive, Easy, Medium, Hard, Brutal or 0 to 4.
--seed S      Seed of the random source, 0 to 4294967295 (default 1).
--screen WxH  Screen size in pixels (default 1280x720); free layouts fill the camera's
              view, so the screen's shape changes them.
--count K     Prints K levels made with the seeds S, S+1, ... (default 1).
--calibrate   With --level: the level as the game calibrates it. Candidates are drawn
              one after another from the seed; each is played 16 times by the
              strategist re-planning once a real second on the screen given, and the
              first it wins 30-70 % of is taken, else after 16 the one closest to
              50 %. One with at most one win or loss in its first 8 is passed over;
              one inside the range plays 16 more and is taken within 40-60 % of all
              32, at 12 or 20 wins of 32 plays 16 more again and is taken only within
              40-60 % of all 48; two matches that reach the time limit pass it over.
              Prints a line per candidate (its wins and why it was taken or passed
              over) before the chosen level.
--features    With --calibrate: the matches play with bonus nodes and, where the level
              has extra start nodes, the dual start, as for a player who switched
              them on.
--matches M   With --calibrate: matches per batch (default 16), for a quicker look.
--candidates C  With --calibrate: candidates at most (default 16).

Prints each level as a compact level file on one line. Exit status 0 on success, 1 when a
calibration match cannot be played, 2 on a usage error.
)";

// Hands back the exit status so that a caller can report a problem and leave in a single return
// statement.
int UsageError(std::ostream& err, const std::string& problem) {
    err << "tarvelle-sim generate: " << problem << "\n\n" << GenerateUsage;
    return ExitUsage;
}

// "WxH" with both at least one pixel.
std::optional<engine::Screen> ParseScreen(std::string_view text) {
    // Splits at the first lowercase x: "720x1280" gives "720" and "1280", while "720X1280" has no
    // split point and is refused. A second x stays in the height's text.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    // 65536, the upper limit handed to the parser for either side.
    constexpr int MaxPixels = 1 << 16;
    const auto width = ParseInteger<int>(text.substr(0, x), 1, MaxPixels);
    const auto height = ParseInteger<int>(text.substr(x + 1), 1, MaxPixels);
    // One bad side refuses the whole size, so a half-read screen never reaches the request.
    if (!width || !height) {
        return std::nullopt;
    }
    engine::Screen screen;
    screen.width = *width;
    screen.height = *height;
    return screen;
}

// The position of the matching name is cast straight to the enum, so an array passed here must
// list its names in the order of enumerators that count up from 0. "Big" stands at index 2 of
// SizeNames and becomes LevelSize value 2. The match is exact: "big" finds nothing.
template <typename Enum, std::size_t N>
std::optional<Enum> ParseName(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

constexpr std::array<std::string_view, 3> SizeNames{"Small", "Medium", "Big"};
constexpr std::array<std::string_view, 2> LayoutNames{"Grid", "Free"};
// The number of names also sets the range of the numeric form in TakeValue: five names allow 0 to
// 4.
constexpr std::array<std::string_view, 5> DifficultyNames{"Primitive", "Easy", "Medium", "Hard", "Brutal"};

// An empty optional means the option was not given, and RunGenerate decides between its modes by
// that. Seed, screen and count carry defaults instead, so a default typed out by the user looks
// the same as one left out.
struct Request {
    std::optional<std::int32_t> level;
    std::optional<LevelSize> size;
    std::optional<LevelLayout> layout;
    std::optional<std::int32_t> players;
    std::optional<AIDifficulty> difficulty;
    std::uint32_t seed = 1;
    engine::Screen screen;
    std::uint32_t count = 1;
    bool calibrate = false;
    std::optional<int> matches;
    std::optional<int> candidates;
    bool features = false;
};

// Returns the problem, or nothing when the value was taken.
std::optional<std::string> TakeValue(Request& request, const std::string& option, const std::string& value) {
    // The start of the message is built before parsing; each branch below adds what it would have
    // accepted.
    const std::string bad = "option " + option + ": '" + value + "' is not ";
    // The parse result is stored even when it is empty. That does no harm because the caller stops
    // at the first problem returned.
    if (option == "--level") {
        request.level = ParseInteger<std::int32_t>(value, 1, std::numeric_limits<std::int32_t>::max());
        return request.level ? std::nullopt : std::optional(bad + "a level number of 1 or more.");
    }
    if (option == "--matches" || option == "--candidates") {
        // Both options share one range and one message, so the reference picks the field and the
        // rest is written once.
        std::optional<int>& target = option == "--matches" ? request.matches : request.candidates;
        target = ParseInteger<int>(value, 1, 1000);
        return target ? std::nullopt : std::optional(bad + "a whole number from 1 to 1000.");
    }
    if (option == "--size") {
        request.size = ParseName<LevelSize>(value, SizeNames);
        return request.size ? std::nullopt : std::optional(bad + "a size: Small, Medium or Big.");
    }
    if (option == "--layout") {
        request.layout = ParseName<LevelLayout>(value, LayoutNames);
        return request.layout ? std::nullopt : std::optional(bad + "a layout: Grid or Free.");
    }
    if (option == "--players") {
        request.players = ParseInteger<std::int32_t>(value, 1, HighestPlayerNumber);
        return request.players ? std::nullopt : std::optional(bad + "a player count from 1 to 6.");
    }
    if (option == "--difficulty") {
        // The name is tried first and the number only when no name matches: "Hard" and "3" both
        // end as the value 3.
        request.difficulty = ParseName<AIDifficulty>(value, DifficultyNames);
        if (!request.difficulty) {
            if (const auto number =
                    ParseInteger<int>(value, 0, static_cast<int>(DifficultyNames.size()) - 1)) {
                request.difficulty = static_cast<AIDifficulty>(*number);
            }
        }
        return request.difficulty
                   ? std::nullopt
                   : std::optional(bad + "a difficulty: Primitive, Easy, Medium, Hard, Brutal or 0 to 4.");
    }
    if (option == "--seed") {
        const auto seed = ParseInteger<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max());
        // The seed field is not an optional, so a failed parse leaves a 0 in it; the problem
        // returned on the next line keeps that 0 from being used.
        request.seed = seed.value_or(0);
        return seed ? std::nullopt : std::optional(bad + "a seed from 0 to 4294967295.");
    }
    if (option == "--screen") {
        const auto screen = ParseScreen(value);
        request.screen = screen.value_or(engine::Screen{});
        return screen ? std::nullopt : std::optional(bad + "a screen size WxH in pixels, such as 720x1280.");
    }
    // Reached for --count alone, because RunGenerate passes on only options from its own list. A
    // new option added to that list needs a branch above this line, or its value would be read as
    // a count.
    const auto count = ParseInteger<std::uint32_t>(value, 1, 1000000);
    request.count = count.value_or(1);
    return count ? std::nullopt : std::optional(bad + "a count from 1 to 1000000.");
}

// Calibrates once per seed and prints the candidates' verdicts before the level chosen. The
// request must hold a level number, which RunGenerate has checked. An exception ends the run with
// ExitFailed, and lines already printed for earlier seeds stay in the output.
int PrintCalibrated(const Request& request, std::ostream& out, std::ostream& err) {
    // The matches' information lines would bury the verdicts.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    try {
        for (std::uint32_t k = 0; k < request.count; ++k) {
            CalibrationRequest calibration;
            calibration.Level = *request.level;
            // Cannot wrap around: RunGenerate refuses a seed and count whose last sum would not
            // fit 32 bits.
            calibration.Seed = request.seed + k;
            calibration.ScreenWidth = request.screen.width;
            calibration.ScreenHeight = request.screen.height;
            // The one --features switch sets both this and the dual start.
            calibration.BonusNodes = request.features;
            calibration.DualStart = request.features;
            calibration.Matches = request.matches.value_or(CalibrationMatches);
            calibration.Candidates = request.candidates.value_or(CalibrationCandidates);
            const CalibrationResult result = CalibrateLevel(calibration);
            for (std::size_t i = 0; i < result.Candidates.size(); ++i) {
                const CalibrationCandidate& candidate = result.Candidates[i];
                // Candidates are numbered from 1. The fixed format with one decimal turns a share
                // of 43.75 into 43.8.
                out << "candidate " << i + 1 << ": " << candidate.Wins << "/" << candidate.Matches << " won ("
                    << std::fixed << std::setprecision(1) << candidate.WinPercent() << " %), "
                    << VerdictText(candidate) << '\n';
            }
            out << LevelJson::Serialize(result.Chosen) << '\n';
        }
    } catch (const std::exception& e) {
        err << "tarvelle-sim generate: " << e.what() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace

int RunGenerate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // The options that take a value. Flags and help are handled before this list is searched, so
    // they must not be in it.
    static const std::array<std::string_view, 10> Options{
        "--level", "--size",   "--layout", "--players", "--difficulty",
        "--seed",  "--screen", "--count",  "--matches", "--candidates"};
    Request request;
    std::map<std::string, bool> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Help ends the run as soon as it is reached, but a bad argument standing before it is
        // reported first.
        if (option == "-h" || option == "--help") {
            out << GenerateUsage;
            return ExitOk;
        }
        if (option == "--calibrate" || option == "--features") {
            (option == "--calibrate" ? request.calibrate : request.features) = true;
            continue;
        }
        if (std::find(Options.begin(), Options.end(), option) == Options.end()) {
            return UsageError(err, "unknown argument '" + option + "'.");
        }
        // Looking up a new key inserts false, so the first use passes and a second one is refused.
        // Flags never get here and may be repeated.
        if (seen[option]) {
            return UsageError(err, "option " + option + " is given twice.");
        }
        seen[option] = true;
        // Checked before the index moves on, which keeps the read of the value below inside the
        // list.
        if (i + 1 == arguments.size()) {
            return UsageError(err, "option " + option + " needs a value.");
        }
        if (const auto problem = TakeValue(request, option, arguments[++i])) {
            return UsageError(err, *problem);
        }
    }
    // Tests whether the options were given, not what they hold: a difficulty of 0 counts as given.
    const bool anyParameter = request.size || request.layout || request.players || request.difficulty;
    const bool allParameters = request.size && request.layout && request.players && request.difficulty;
    if (request.level && anyParameter) {
        return UsageError(err, "give either --level or the generator parameters, not both.");
    }
    if (!request.level && !allParameters) {
        return UsageError(err, anyParameter
                                   ? "a raw run needs all of --size, --layout, --players and --difficulty."
                                   : "give --level N or the generator parameters.");
    }
    if (request.calibrate && !request.level) {
        return UsageError(err, "--calibrate goes with --level.");
    }
    if ((request.features || request.matches || request.candidates) && !request.calibrate) {
        return UsageError(err, "--features, --matches and --candidates go with --calibrate.");
    }
    // Added in 64 bits so that the sum itself cannot wrap. Seed 4294967295 with count 1 gives
    // 4294967295 and passes; with count 2 it gives 4294967296 and is refused. The count is at
    // least 1, so the subtraction stays in range.
    if (static_cast<std::uint64_t>(request.seed) + request.count - 1 >
        std::numeric_limits<std::uint32_t>::max()) {
        return UsageError(err, "the seeds S to S+K-1 must stay below 4294967296.");
    }

    // Branches off before the engine below is built, since calibration gets its seed and screen
    // through its own request.
    if (request.calibrate) {
        return PrintCalibrated(request, out, err);
    }
    engine::EngineConfig config;
    config.screen = request.screen;
    engine::Engine engine(config);
    const LevelGenerationScene scene(engine);
    LevelGenerator generator(engine);
    // A reference into the scene, so it is good only while the scene lives; the raw run writes its
    // four values through it.
    LevelGeneratorParams& params = scene.Params();
    for (std::uint32_t k = 0; k < request.count; ++k) {
        // Seeding anew for each level keeps the random numbers drawn for one level from shifting
        // those of the next.
        engine.GetRandom().Seed(static_cast<std::uint64_t>(request.seed) + k);
        LevelData level;
        if (request.level) {
            level = scene.Builder().GetRandomLevelData(*request.level);
        } else {
            // These four can be read without a check: with no level number given, RunGenerate has
            // already insisted on all of them.
            params.LevelSize = *request.size;
            params.LevelLayout = *request.layout;
            params.PlayerCount = *request.players;
            params.AIDifficulty = *request.difficulty;
            level = generator.GenerateLevel(params);
        }
        out << LevelJson::Serialize(level) << '\n';
    }
    return ExitOk;
}

} // namespace tarvelle::sim
