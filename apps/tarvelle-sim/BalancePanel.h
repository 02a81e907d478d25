// balance --panel: every level of the range played by a panel of players of different speeds
// and styles, with the attempts each needs to win it when a loss is followed by a restart.
#pragma once

#include "BalanceCommand.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

struct PanelMember {
    std::string Name;
    HumanBotChoice Bot;
};

// The strategist at 0.2, 1.0 and 2.0 real seconds per plan, the Hard random-target play, the
// attacker and the defender.
[[nodiscard]] const std::vector<PanelMember>& PanelMembers();

// A player who loses restarts the level, up to this many attempts in all.
inline constexpr int PanelMaxAttempts = 10;

struct PanelMemberResult {
    double WinPercent = 0.0;   // of the first attempts
    double MeanAttempts = 0.0; // to a win; PanelMaxAttempts for a chain never won
    int Unfinished = 0;        // first attempts that reached the time limit
};

struct PanelLevelResult {
    std::int32_t Level = 0;
    AIDifficulty Difficulty = AIDifficulty::Primitive;
    std::vector<PanelMemberResult> Members; // in PanelMembers() order
    double PanelMean = 0.0;                 // of the members' win %
    double Spread = 0.0;                    // best member's win % less the worst's, in points
    double Attempts = 0.0;                  // mean over the members of their mean attempts
    double UnfinishedPercent = 0.0;         // of all first attempts
    std::optional<double> MedianRealMinutes; // of the first attempts that ended
};

// Plays Runs chains per member and level, Jobs at a time; the results do not depend on Jobs.
[[nodiscard]] std::vector<PanelLevelResult> PlayPanel(const BalanceOptions& options);

// Sums up one level from its chains, member by member (members x runs, in that order).
[[nodiscard]] PanelLevelResult SummarisePanelLevel(const LevelData& level, const std::vector<BalanceMatch>& chains,
                                                   int runs, float gameSpeed);

void PrintPanel(const BalanceOptions& options, const std::vector<PanelLevelResult>& results, std::ostream& out);
void PrintPanelJson(const std::vector<PanelLevelResult>& results, std::ostream& out);

} // namespace tarvelle::sim
