// tarvelle-sim balance: plays a range of levels many times with a bot as the human player and
// prints, per level, how the matches ended.
#pragma once

#include "measure/Scenario.h"
#include "levels/LevelData.h"
#include "match/Enums.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

struct BalanceOptions {
    std::int32_t FirstLevel = 1;
    std::int32_t LastLevel = 1;
    int Runs = 1;
    HumanBotChoice Bot = HumanBotChoice::RandomTarget(AIDifficulty::Medium);
    std::int32_t Seed = 1;
    double MaxMinutes = 30.0; // game minutes a match may last before it counts as unfinished
    int Jobs = 1;             // matches played at the same time
    // Bonus nodes on from their first level, the dual start on where a level offers it.
    bool Features = false;
    // Real seconds per frame; coarser frames play the same rules in fewer steps.
    float FrameSeconds = 1.0f / 60.0f;
    // Plays the panel of bots instead of Bot; Json prints its table as JSON.
    bool Panel = false;
    bool Json = false;
    // Levels beyond the packaged ones as the game calibrates them (with the features above, on
    // the matches' screen); without it, the generator's first level for the seed.
    bool Calibrate = false;
};

// The levels from which a player can switch the features on.
inline constexpr std::int32_t FirstBonusNodeLevel = 15;
inline constexpr std::int32_t FirstDualStartLevel = 30;

// The stored settings a player who switched on every feature the level offers would have;
// empty without features.
[[nodiscard]] std::map<std::string, SettingValue, std::less<>> FeatureSettings(const LevelData& level,
                                                                               bool features);

enum class BalanceOutcome { Win, Loss, Unfinished };

struct BalanceLevelResult {
    std::int32_t Level = 0;
    AIDifficulty Difficulty = AIDifficulty::Primitive; // as the level records it
    int Wins = 0;
    int Losses = 0;
    int Unfinished = 0;
    // Over the matches that ended, won or lost; none when no match ended.
    std::optional<double> MedianMinutes;
};

// The seed of one match: the same for the same base seed, level and run, whatever else is played.
[[nodiscard]] std::int32_t BalanceRunSeed(std::int32_t seed, std::int32_t level, int run);

// The record of a level as the game opens it: the packaged file, or for a later level the one
// the game generates on an engine seeded from the base seed and the level number.
[[nodiscard]] LevelData BalanceLevel(std::int32_t level, std::int32_t seed);
// The same level as the game calibrates it, its candidates drawn from the same seed.
[[nodiscard]] LevelData CalibratedBalanceLevel(std::int32_t level, std::int32_t seed, bool features);

// One match played for the balance: how its first attempt ended and, when a loss is followed by
// a restart, how many attempts it took (all of them when none was won).
struct BalanceMatch {
    BalanceOutcome Outcome = BalanceOutcome::Unfinished;
    double GameSeconds = 0.0; // of the first attempt
    int Attempts = 1;
    bool WonAtLast = false;
};

// Plays run `run` of the level with the bot, restarting after a loss up to `attempts` attempts
// in all, with the restart count and the computer's difficulty adaptation of the game.
[[nodiscard]] BalanceMatch PlayBalanceMatch(const BalanceOptions& options, const HumanBotChoice& bot,
                                            const LevelData& level, int run, int attempts);

// Runs task(i) for every i in [0, count) on `jobs` threads; the first failure is rethrown.
void ForEachParallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& task);

// The records of every level of the options' range.
[[nodiscard]] std::vector<LevelData> BalanceLevels(const BalanceOptions& options);

// The median; none for no values.
[[nodiscard]] std::optional<double> BalanceMedian(std::vector<double> values);

// Plays every run of every level, Jobs at a time; the results do not depend on Jobs.
[[nodiscard]] std::vector<BalanceLevelResult> PlayBalance(const BalanceOptions& options);

void PrintBalance(const BalanceOptions& options, const std::vector<BalanceLevelResult>& results,
                  std::ostream& out);

int RunBalance(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
