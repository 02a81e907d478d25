// tarvelle-sim check-curve: reads panel tables written by "balance --panel --json" and tells,
// goal by goal, whether the difficulty curve of the packaged levels holds on each of them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

// One level of a panel table as the JSON holds it.
struct CurveLevel {
    std::int32_t Level = 0;
    double PanelMean = 0.0;
    double Spread = 0.0;
    double Attempts = 0.0;
    double Unfinished = 0.0;
    std::map<std::string, double> Members; // win % by member name
};

// What the curve of the packaged levels must do for every member of the panel.
struct CurveGoals {
    std::int32_t FirstLevel = 1;
    std::int32_t LastLevel = 50;
    std::int32_t EasyLevels = 5;      // the first levels ...
    double EasyMinimum = 90.0;        // ... are won at least this often by the panel
    std::int32_t HardLevels = 5;      // the last levels ...
    double HardMinimum = 35.0;        // ... are won this often by the panel
    double HardMaximum = 60.0;
    double PanelDipPoints = 12.0;     // no level this far under its two neighbours' mean
    double MemberDipPoints = 20.0;    // a member's level this far under its neighbours' mean ...
    int MemberDipsAllowed = 3;        // ... at most this many times
    double PanelSpearmanMaximum = -0.8;
    double MemberSpearmanMaximum = -0.6;
    double SpreadMaximum = 70.0;
    double AttemptsMaximum = 3.0;
    double UnfinishedMaximum = 2.0;
};

struct CurveGoalResult {
    std::string Goal;   // what was asked
    bool Passed = false;
    std::string Detail; // the figures, and the offending levels of a failure
};

// Reads the table of "balance --panel --json"; throws std::runtime_error on a malformed one.
[[nodiscard]] std::vector<CurveLevel> ParsePanelTable(const std::string& json);

// Spearman's rank correlation, ties given their mean rank; none for fewer than two values or
// when one side does not vary.
[[nodiscard]] std::optional<double> Spearman(const std::vector<double>& x, const std::vector<double>& y);

// Every goal in a fixed order; a table that lacks levels of the range fails the first goal.
[[nodiscard]] std::vector<CurveGoalResult> CheckCurve(const std::vector<CurveLevel>& table,
                                                      const CurveGoals& goals = {});

int RunCheckCurve(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
