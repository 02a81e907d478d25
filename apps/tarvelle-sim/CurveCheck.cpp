/*
 * Judges panel tables against the numeric goals of a difficulty curve and turns the verdicts into
 * PASS and FAIL lines and an exit status. RunCheckCurve takes the files one by one:
 * ParsePanelTable turns the text into levels sorted by number that all name the same members, and
 * CheckCurve measures them goal by goal. The later steps lean on that form, since neighbouring
 * entries are taken for neighbouring levels and the first level's member names are looked up in
 * the others. CheckCurve therefore tests first that each level of the range occurs exactly once,
 * and stops if not.
 */
#include "CurveCheck.h"

#include "SimCommandLine.h"
#include "engine/Files.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace tarvelle::sim {

namespace {

// The limits in this text repeat the defaults of CurveGoals by hand, so a change to one must be
// made in the other as well.
constexpr const char* CheckCurveUsage =
    R"(Usage: tarvelle-sim check-curve FILE...

Reads panel tables written by "tarvelle-sim balance --levels 1-50 --panel --json" (one per
seed) and prints, for each, every goal of the difficulty curve with PASS or FAIL, its figures
and the levels that break it:

  - the panel mean is at least 90 % on levels 1-5 and 35-60 % on levels 46-50;
  - no level is more than 12 points under the mean of its two neighbours in the panel mean;
  - for each member at most 3 levels are more than 20 points under their neighbours' mean;
  - Spearman of level number against win % is at most -0.8 for the panel mean and at most
    -0.6 for every member;
  - the spread between members is at most 70 points, the mean attempts to a win at most 3
    and the unfinished matches at most 2 % on every level.

Exit status 0 when every table meets every goal, 1 when a goal fails or a file cannot be
read, 2 on a usage error.
)";

// Rounds for display only. The goals compare the unrounded values, so a spread of 70.4 breaks a
// maximum of 70 although it is shown as 70.
std::string Fixed(double value, int decimals) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

std::string LevelList(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

// Ranks from 1, ties sharing the mean of their ranks.
std::vector<double> Ranks(const std::vector<double>& values) {
    // Indices are sorted instead of the values, so that each rank can be written back to the place
    // its value had in the input.
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    std::vector<double> ranks(values.size());
    // Each pass handles one group of equal values, at the sorted places i to j, and then jumps
    // past it. For 50, 70, 70, 90 the two 70s lie at places 1 and 2 and share (1 + 2) / 2 + 1 =
    // 2.5, which gives the ranks 1, 2.5, 2.5, 4.
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) {
            ++j;
        }
        const double mean = (static_cast<double>(i + j) / 2.0) + 1.0;
        for (std::size_t k = i; k <= j; ++k) {
            ranks[order[k]] = mean;
        }
        i = j + 1;
    }
    return ranks;
}

// The levels of the table whose value lies more than `points` under the mean of both neighbours,
// as "LEVEL (VALUE vs NEIGHBOURS)".
std::vector<std::string> Dips(const std::vector<CurveLevel>& table, double points,
                              double (*value)(const CurveLevel&, const std::string&), const std::string& member) {
    std::vector<std::string> dips;
    // The first and last entries lack a second neighbour and are never reported. Writing i + 1 <
    // size() instead of i < size() - 1 keeps the unsigned size of an empty table from wrapping
    // round.
    for (std::size_t i = 1; i + 1 < table.size(); ++i) {
        const double neighbours = (value(table[i - 1], member) + value(table[i + 1], member)) / 2.0;
        const double here = value(table[i], member);
        // Exactly `points` under is still allowed. With neighbours at 80 and 60 and 12 points, a
        // level at 57 is listed as "57 vs 70", while one at 58 is not.
        if (here < neighbours - points) {
            dips.push_back(std::to_string(table[i].Level) + " (" + Fixed(here, 0) + " vs " + Fixed(neighbours, 0) +
                           ")");
        }
    }
    return dips;
}

// The unused name gives this function the same signature as MemberOf, so Dips can take either one
// as its `value`.
double PanelMeanOf(const CurveLevel& level, const std::string& /*member*/) {
    return level.PanelMean;
}

// at() throws for an unknown name; ParsePanelTable keeps that from happening by refusing tables
// whose levels name different members.
double MemberOf(const CurveLevel& level, const std::string& member) {
    return level.Members.at(member);
}

// The pointer to member picks the figure to test, so one loop serves spread, attempts and
// unfinished matches. A value equal to the maximum passes, and the highest value is reported
// whether the goal passes or fails.
CurveGoalResult EveryLevel(const std::vector<CurveLevel>& table, const std::string& goal, double maximum,
                           double CurveLevel::*field, int decimals) {
    std::vector<std::string> offending;
    double worst = 0.0;
    for (const CurveLevel& level : table) {
        worst = std::max(worst, level.*field);
        if (level.*field > maximum) {
            offending.push_back(std::to_string(level.Level) + " (" + Fixed(level.*field, decimals) + ")");
        }
    }
    return {goal, offending.empty(),
            "highest " + Fixed(worst, decimals) + (offending.empty() ? "" : "; levels " + LevelList(offending))};
}

CurveGoalResult SpearmanGoal(const std::string& goal, const std::vector<double>& levels,
                             const std::vector<double>& wins, double maximum) {
    const std::optional<double> rho = Spearman(levels, wins);
    // A member that wins equally often on every level has no correlation, and that counts as a
    // failed goal: such a curve does not get harder.
    if (!rho) {
        return {goal, false, "no correlation: the win % does not change over the levels"};
    }
    // The goal wants a strong fall, so lower is better: at a maximum of -0.8, a rho of -0.85
    // passes and -0.75 fails.
    return {goal, *rho <= maximum, "rho " + Fixed(*rho, 3)};
}

} // namespace

std::vector<CurveLevel> ParsePanelTable(const std::string& json) {
    // With exceptions turned off the parser returns a discarded value for malformed JSON, so
    // broken text and a wrong layout end in the same error below.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("levels") ||
        !document["levels"].is_array()) {
        throw std::runtime_error("not a panel table: no \"levels\" list");
    }
    std::vector<CurveLevel> table;
    for (const nlohmann::json& entry : document["levels"]) {
        // Reads one required number of the entry. The checks come before the access because
        // operator[] on a constant JSON object must not be given a key it lacks.
        const auto number = [&entry](const char* key) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_number()) {
                throw std::runtime_error(std::string("a level lacks the number \"") + key + "\"");
            }
            return entry[key].get<double>();
        };
        CurveLevel level;
        level.Level = static_cast<std::int32_t>(number("level"));
        level.PanelMean = number("panelMean");
        level.Spread = number("spread");
        level.Attempts = number("attempts");
        level.Unfinished = number("unfinished");
        // The entry is known to be an object by now, since number() has thrown for anything else.
        if (!entry.contains("members") || !entry["members"].is_object() || entry["members"].empty()) {
            throw std::runtime_error("level " + std::to_string(level.Level) + " lists no members");
        }
        for (const auto& [name, win] : entry["members"].items()) {
            if (!win.is_number()) {
                throw std::runtime_error("level " + std::to_string(level.Level) + ": member " + name +
                                         " has no win %");
            }
            level.Members[name] = win.get<double>();
        }
        // Equal counts here and the presence of each of the first level's names in the loop below
        // together prove that the two sets of names are the same. Neither test is enough alone:
        // the count misses a renamed member, the loop an added one.
        if (!table.empty() && level.Members.size() != table.front().Members.size()) {
            throw std::runtime_error("level " + std::to_string(level.Level) + " has other members than level " +
                                     std::to_string(table.front().Level));
        }
        for (const auto& member : table.empty() ? level.Members : table.front().Members) {
            if (level.Members.count(member.first) == 0) {
                throw std::runtime_error("level " + std::to_string(level.Level) + " lacks member " + member.first);
            }
        }
        table.push_back(std::move(level));
    }
    // The file may list its levels in any order, but Dips needs them ascending. Repeated levels
    // are kept, for CheckCurve to count and report.
    std::sort(table.begin(), table.end(), [](const CurveLevel& a, const CurveLevel& b) { return a.Level < b.Level; });
    return table;
}

std::optional<double> Spearman(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size() || x.size() < 2) {
        return std::nullopt;
    }
    const std::vector<double> rx = Ranks(x);
    const std::vector<double> ry = Ranks(y);
    // The ranks of n values average (n + 1) / 2, for example 25.5 for 50 levels. Ties do not
    // change this, because sharing a mean rank leaves the sum as it was.
    const double mean = (static_cast<double>(x.size()) + 1.0) / 2.0;
    double sxy = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxy += (rx[i] - mean) * (ry[i] - mean);
        sxx += (rx[i] - mean) * (rx[i] - mean);
        syy += (ry[i] - mean) * (ry[i] - mean);
    }
    // When all values on one side are equal, each rank is the mean and the sum of squares is zero,
    // which would make the quotient 0 / 0. The exact comparison works because ranks are whole or
    // half numbers, which a double holds exactly.
    if (sxx == 0.0 || syy == 0.0) {
        return std::nullopt;
    }
    // For levels 1, 2, 3 and wins 90, 70, 50 the ranks run 1, 2, 3 and 3, 2, 1, so this is -2 /
    // sqrt(2 * 2) = -1, a perfect fall.
    return sxy / std::sqrt(sxx * syy);
}

std::vector<CurveGoalResult> CheckCurve(const std::vector<CurveLevel>& all, const CurveGoals& goals) {
    // Levels outside the range are dropped first, so they neither fail a goal nor serve as
    // neighbours to the levels at its ends.
    std::vector<CurveLevel> table;
    std::copy_if(all.begin(), all.end(), std::back_inserter(table), [&goals](const CurveLevel& l) {
        return l.Level >= goals.FirstLevel && l.Level <= goals.LastLevel;
    });
    std::vector<CurveGoalResult> results;
    const std::string range = std::to_string(goals.FirstLevel) + "-" + std::to_string(goals.LastLevel);

    std::map<std::int32_t, int> counts;
    for (const CurveLevel& level : table) {
        ++counts[level.Level];
    }
    std::vector<std::string> missing;
    for (std::int32_t id = goals.FirstLevel; id <= goals.LastLevel; ++id) {
        // Looking up an unseen level adds it with a count of zero. A level 7 that is absent is
        // listed as "7", one that occurs twice as "7 (2 times)".
        if (counts[id] != 1) {
            missing.push_back(std::to_string(id) + (counts[id] == 0 ? "" : " (" + std::to_string(counts[id]) + " times)"));
        }
    }
    results.push_back({"every level of " + range + " measured once", missing.empty(),
                       missing.empty() ? std::to_string(table.size()) + " levels"
                                       : "missing or repeated: " + LevelList(missing)});
    if (!missing.empty()) {
        return results; // the neighbours and ranks below would not mean what they say
    }

    // Adds one goal on the panel mean of the levels first to last. Both limits belong to the band,
    // so a mean of exactly 35 or 60 passes a 35-60 goal.
    const auto band = [&](std::int32_t first, std::int32_t last, double low, double high, const std::string& goal) {
        std::vector<std::string> offending;
        for (const CurveLevel& level : table) {
            if (level.Level >= first && level.Level <= last && (level.PanelMean < low || level.PanelMean > high)) {
                offending.push_back(std::to_string(level.Level) + " (" + Fixed(level.PanelMean, 1) + ")");
            }
        }
        results.push_back({goal, offending.empty(), offending.empty() ? "all within" : "levels " + LevelList(offending)});
    };
    // Both ends count as part of their group, hence the 1 taken off or added: for levels 1-50 with
    // 5 easy and 5 hard ones the groups are 1-5 and 46-50.
    const std::int32_t easyLast = goals.FirstLevel + goals.EasyLevels - 1;
    const std::int32_t hardFirst = goals.LastLevel - goals.HardLevels + 1;
    // A win percentage cannot pass 100, so only the minimum matters in this band.
    band(goals.FirstLevel, easyLast, goals.EasyMinimum, 100.0,
         "panel mean at least " + Fixed(goals.EasyMinimum, 0) + " % on levels " + std::to_string(goals.FirstLevel) +
             "-" + std::to_string(easyLast));
    band(hardFirst, goals.LastLevel, goals.HardMinimum, goals.HardMaximum,
         "panel mean " + Fixed(goals.HardMinimum, 0) + "-" + Fixed(goals.HardMaximum, 0) + " % on levels " +
             std::to_string(hardFirst) + "-" + std::to_string(goals.LastLevel));

    const std::vector<std::string> panelDips = Dips(table, goals.PanelDipPoints, PanelMeanOf, "");
    results.push_back({"no level more than " + Fixed(goals.PanelDipPoints, 0) +
                           " points under its neighbours' mean in the panel mean",
                       panelDips.empty(), panelDips.empty() ? "none" : "levels " + LevelList(panelDips)});
    // The first level's names stand for the whole table. Unlike the panel mean, a single member
    // may dip a few times, so the number of dips is compared, and dips within the allowance are
    // still listed in a passing result.
    for (const auto& member : table.front().Members) {
        const std::vector<std::string> dips = Dips(table, goals.MemberDipPoints, MemberOf, member.first);
        results.push_back({member.first + ": at most " + std::to_string(goals.MemberDipsAllowed) +
                               " levels more than " + Fixed(goals.MemberDipPoints, 0) +
                               " points under their neighbours' mean",
                           static_cast<int>(dips.size()) <= goals.MemberDipsAllowed,
                           std::to_string(dips.size()) + (dips.empty() ? "" : ": levels " + LevelList(dips))});
    }

    // The two lists are filled in the same order, because Spearman pairs them by index. The level
    // number rises along the table, so a curve that grows harder gives a negative rho.
    std::vector<double> levels;
    std::vector<double> means;
    for (const CurveLevel& level : table) {
        levels.push_back(level.Level);
        means.push_back(level.PanelMean);
    }
    results.push_back(SpearmanGoal("Spearman of level against the panel mean at most " +
                                       Fixed(goals.PanelSpearmanMaximum, 1),
                                   levels, means, goals.PanelSpearmanMaximum));
    for (const auto& member : table.front().Members) {
        std::vector<double> wins;
        for (const CurveLevel& level : table) {
            wins.push_back(level.Members.at(member.first));
        }
        results.push_back(SpearmanGoal(member.first + ": Spearman of level against win % at most " +
                                           Fixed(goals.MemberSpearmanMaximum, 1),
                                       levels, wins, goals.MemberSpearmanMaximum));
    }

    // The last argument sets only the decimals shown for the figures, not the precision of the
    // comparison.
    results.push_back(EveryLevel(table, "spread between members at most " + Fixed(goals.SpreadMaximum, 0) +
                                            " points on every level",
                                 goals.SpreadMaximum, &CurveLevel::Spread, 0));
    results.push_back(EveryLevel(table, "mean attempts to a win at most " + Fixed(goals.AttemptsMaximum, 0) +
                                            " on every level",
                                 goals.AttemptsMaximum, &CurveLevel::Attempts, 2));
    results.push_back(EveryLevel(table, "unfinished matches at most " + Fixed(goals.UnfinishedMaximum, 0) +
                                            " % on every level",
                                 goals.UnfinishedMaximum, &CurveLevel::Unfinished, 1));
    return results;
}

// Help is recognised only as the first argument and goes to the normal output, while a call
// without files prints the same text to the error stream and returns ExitUsage.
int RunCheckCurve(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (!arguments.empty() && (arguments.front() == "-h" || arguments.front() == "--help")) {
        out << CheckCurveUsage;
        return ExitOk;
    }
    if (arguments.empty()) {
        err << "tarvelle-sim check-curve: no panel table given.\n\n" << CheckCurveUsage;
        return ExitUsage;
    }
    int failed = 0;
    for (const std::string& file : arguments) {
        out << file << ":\n";
        std::vector<CurveLevel> table;
        try {
            table = ParsePanelTable(engine::files::ReadText(file));
        } catch (const std::exception& e) {
            // A table that cannot be read or parsed counts as one failed goal and does not stop
            // the run, so the remaining files are still checked.
            out << "  FAIL  the panel table can be read: " << e.what() << "\n";
            ++failed;
            continue;
        }
        // No goals are passed, so each table is held to the defaults of CurveGoals.
        for (const CurveGoalResult& result : CheckCurve(table)) {
            out << "  " << (result.Passed ? "PASS" : "FAIL") << "  " << result.Goal << ": " << result.Detail << "\n";
            failed += result.Passed ? 0 : 1;
        }
    }
    // Failures add up over all files: one failed goal in the first table and two in the second
    // give "3 goals failed", and a single one is enough for ExitFailed.
    out << (failed == 0 ? "every goal met on every table\n" : std::to_string(failed) + " goals failed\n");
    return failed == 0 ? ExitOk : ExitFailed;
}

} // namespace tarvelle::sim
