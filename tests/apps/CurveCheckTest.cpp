/*
 * Tests the check of a win-rate curve over 50 levels, the Spearman function and the command that
 * reads panel tables from files. Each curve case takes a table that meets every goal, changes it,
 * recomputes the panel figures and compares the exact set of failed goals, so a change that trips
 * a further goal shows up too. Goals are recognised by the start of their wording, which ties
 * these tests to that text.
 */
#include "engine/Files.h"
#include "support/TempFolder.h"
#include "tarvelle-sim/CurveCheck.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

const std::vector<std::string> Names{"Attacker", "Defender", "Hard"};

// A curve that meets every goal: from 100 % on level 1 down to 46 % on level 50, the members
// 8 points either side of the panel mean.
std::vector<sim::CurveLevel> GoodCurve() {
    std::vector<sim::CurveLevel> table;
    for (int id = 1; id <= 50; ++id) {
        sim::CurveLevel level;
        level.Level = id;
        // Falls by 1 a level to 95 on level 5, then by 1.1 a level: level 6 gets 93.9, level 25
        // gets 73 and level 50 gets 45.5.
        const double mean = id <= 5 ? 100.0 - id : 95.0 - (id - 5) * 1.1;
        // The cap holds Attacker at 100 up to level 7, where 92.8 + 8 would give 100.8. There the
        // average of the three members lies a little under the value above: level 1 averages 96.7,
        // not 99.
        level.Members = {{"Attacker", std::min(100.0, mean + 8.0)}, {"Defender", mean - 8.0}, {"Hard", mean}};
        level.Attempts = 1.0 + id / 50.0;
        level.Unfinished = 0.5;
        table.push_back(level);
    }
    return table;
}

// Recomputes the panel mean and spread from the members, as the panel does.
void Summarise(std::vector<sim::CurveLevel>& table) {
    for (sim::CurveLevel& level : table) {
        double sum = 0.0;
        // Win rates are percentages, so starting the best at 0 and the worst at 100 lets the first
        // member replace both.
        double best = 0.0;
        double worst = 100.0;
        for (const auto& [name, win] : level.Members) {
            sum += win;
            best = std::max(best, win);
            worst = std::min(worst, win);
        }
        // Needs at least one member, since the sum is divided by their number.
        level.PanelMean = sum / static_cast<double>(level.Members.size());
        level.Spread = best - worst;
    }
}

// Finds a level by its position, so it is right only while the table holds the levels in order
// from 1. Once a level is erased, later ids would give the wrong entry.
sim::CurveLevel& At(std::vector<sim::CurveLevel>& table, int id) {
    return table[static_cast<std::size_t>(id - 1)];
}

// With equal members the panel mean becomes exactly this value and the spread 0 once Summarise has
// run.
void SetAll(sim::CurveLevel& level, double win) {
    for (auto& member : level.Members) {
        member.second = win;
    }
}

// The goals a result list fails, by the start of their wording.
std::set<std::string> Failed(const std::vector<sim::CurveGoalResult>& results) {
    const std::vector<std::string> goals{"every level",
                                         "panel mean at least",
                                         "panel mean 35-60",
                                         "no level more than",
                                         "Attacker: at most",
                                         "Defender: at most",
                                         "Hard: at most",
                                         "Spearman of level against the panel",
                                         "Attacker: Spearman",
                                         "Defender: Spearman",
                                         "Hard: Spearman",
                                         "spread",
                                         "mean attempts",
                                         "unfinished"};
    std::set<std::string> failed;
    for (const sim::CurveGoalResult& result : results) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        const auto goal = std::find_if(goals.begin(), goals.end(),
                                       [&](const std::string& g) { return result.Goal.rfind(g, 0) == 0; });
        EXPECT_NE(goal, goals.end()) << "unexpected goal " << result.Goal;
        // An unknown goal was reported just above; the second condition keeps the end iterator
        // from being dereferenced.
        if (!result.Passed && goal != goals.end()) {
            failed.insert(*goal);
        }
    }
    return failed;
}

std::string DetailOf(const std::vector<sim::CurveGoalResult>& results, const std::string& goal) {
    for (const sim::CurveGoalResult& result : results) {
        if (result.Goal.rfind(goal, 0) == 0) {
            return result.Detail;
        }
    }
    return {};
}

TEST(CurveCheckTest, EachGoalFailsOnTheCurveThatBreaksItAndNamesTheLevels) {
    struct Case {
        const char* name;
        std::function<void(std::vector<sim::CurveLevel>&)> change;
        std::set<std::string> failed;
        std::string offending; // found in the failed goal's detail
    };
    const std::vector<Case> cases{
        {"the good curve", [](std::vector<sim::CurveLevel>&) {}, {}, ""},
        {"an easy level too hard", [](auto& t) { SetAll(At(t, 3), 88.0); }, {"panel mean at least"}, "3 (88.0)"},
        {"the last levels too easy", [](auto& t) { SetAll(At(t, 50), 64.0); }, {"panel mean 35-60"}, "50 (64.0)"},
        {"the last levels too hard", [](auto& t) { SetAll(At(t, 50), 33.0); }, {"panel mean 35-60"}, "50 (33.0)"},
        // 13 points under the neighbours' 72.6: a panel dip, but 13 is no member dip.
        {"a level 13 points under its neighbours",
         [](auto& t) {
             // Lowering all three members moves the panel mean by the full 13, from 73 to 60, and
             // leaves the spread at 16.
             for (auto& m : At(t, 25).Members) {
                 m.second -= 13.0;
             }
         },
         {"no level more than"}, "25 ("},
        {"a level 12 points under its neighbours is allowed",
         [](auto& t) {
             for (auto& m : At(t, 25).Members) {
                 m.second -= 11.9;
             }
         },
         {}, ""},
        // Four dips of one member, each too small to move the panel mean by 12.
        {"four dips of one member",
         [](auto& t) {
             // One member's 25 points move the panel mean by only 25 / 3, about 8.3, and widen the
             // spread from 16 to 41, which still passes.
             for (const int id : {10, 20, 30, 40}) {
                 At(t, id).Members["Defender"] -= 25.0;
             }
         },
         {"Defender: at most"}, "40 ("},
        {"three dips of one member are allowed",
         [](auto& t) {
             for (const int id : {10, 20, 30}) {
                 At(t, id).Members["Hard"] -= 21.0;
             }
         },
         {}, ""},
        // A member whose win % rises and falls in a saw tooth of small steps: no dip, no order.
        {"a member that does not follow the levels",
         [](auto& t) {
             // The values cycle through 60, 64, 68 and 72. The other two members keep falling, so
             // the panel mean still ends inside its range: level 50 has 53.5, 37.5 and 68, a mean
             // of 53.
             for (int id = 6; id <= 50; ++id) {
                 At(t, id).Members["Hard"] = 60.0 + (id % 4) * 4.0;
             }
         },
         {"Hard: Spearman"}, "rho"},
        {"a flat member has no correlation",
         [](auto& t) {
             // Equal values leave nothing to rank. The second failure follows from the last
             // levels: level 50 becomes 100, 37.5 and 45.5, a mean of 61, just over the limit of
             // 60.
             for (auto& level : t) {
                 level.Members["Attacker"] = 100.0;
             }
         },
         {"Attacker: Spearman", "panel mean 35-60"}, "no correlation"},
        // The panel mean of level 40 stays where it was; one member dip is allowed.
        {"members too far apart",
         [](auto& t) {
             // The good curve has 64.5, 48.5 and 56.5 here, a mean of 56.5, and the new values add
             // up to the same 169.5. Only the distance between best and worst grows, to 75.
             At(t, 40).Members = {{"Attacker", 100.0}, {"Defender", 25.0}, {"Hard", 44.5}};
         },
         {"spread"}, "40 (75)"},
        {"a level measured twice", [](auto& t) { t.push_back(At(t, 5)); }, {"every level"}, "5 (2 times)"},
        {"too many attempts", [](auto& t) { At(t, 30).Attempts = 3.2; }, {"mean attempts"}, "30 (3.20)"},
        {"too many unfinished matches", [](auto& t) { At(t, 41).Unfinished = 2.5; }, {"unfinished"}, "41 (2.5)"},
        {"a missing level", [](auto& t) { t.erase(t.begin() + 16); }, {"every level"}, "17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sim::CurveLevel> table = GoodCurve();
        c.change(table);
        // Must follow the change, because the cases edit members and the stored mean and spread
        // would otherwise still be unset.
        Summarise(table);
        const std::vector<sim::CurveGoalResult> results = sim::CheckCurve(table);
        EXPECT_EQ(Failed(results), c.failed);
        if (!c.failed.empty()) {
            // The set is sorted and no case expects more than two goals, so its last and first
            // entries cover them all. The offending text may stand in either detail: "no
            // correlation" belongs to the Spearman goal, which sorts first.
            const std::string detail = DetailOf(results, *c.failed.rbegin());
            const std::string first = DetailOf(results, *c.failed.begin());
            EXPECT_TRUE(detail.find(c.offending) != std::string::npos || first.find(c.offending) != std::string::npos)
                << detail << " | " << first;
        }
    }
}

TEST(CurveCheckTest, SpearmanRanksTiesByTheirMeanRank) {
    EXPECT_DOUBLE_EQ(*sim::Spearman({1, 2, 3, 4}, {40, 30, 20, 10}), -1.0);
    // The values do not rise in a straight line, yet the result is 1 because only their order
    // counts.
    EXPECT_DOUBLE_EQ(*sim::Spearman({1, 2, 3, 4}, {1, 5, 9, 100}), 1.0);
    // Ranks 1.5, 1.5, 3.5, 3.5 against 1..4: 4 / sqrt(5 * 4).
    EXPECT_NEAR(*sim::Spearman({1, 2, 3, 4}, {7, 7, 9, 9}), 4.0 / std::sqrt(20.0), 1e-12);
    // Without any variation in one list, or with a single pair, there is no correlation to give,
    // so the result is empty rather than 0.
    EXPECT_FALSE(sim::Spearman({1, 2, 3}, {5, 5, 5}).has_value());
    EXPECT_FALSE(sim::Spearman({1}, {5}).has_value());
}

TEST(CurveCheckTest, TheCommandReadsPanelTablesAndFailsOnABrokenGoalOrFile) {
    const testing::TempFolder folder;
    const auto write = [&](const std::string& name, const std::vector<sim::CurveLevel>& table) {
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (const sim::CurveLevel& l : table) {
            // Parentheses turn the map into a JSON object; braces could wrap it in an array.
            nlohmann::ordered_json members(l.Members);
            levels.push_back({{"level", l.Level},
                              {"panelMean", l.PanelMean},
                              {"spread", l.Spread},
                              {"attempts", l.Attempts},
                              {"unfinished", l.Unfinished},
                              {"medianRealMinutes", 2.5},
                              {"members", members}});
        }
        const std::string path = (folder.Path() / name).string();
        engine::files::WriteTextAtomic(path, nlohmann::ordered_json{{"levels", levels}}.dump());
        return path;
    };
    std::vector<sim::CurveLevel> good = GoodCurve();
    // The file stores the mean and spread as fields, so they must be filled in before writing. The
    // copy below changes only the attempts, which enter neither figure.
    Summarise(good);
    std::vector<sim::CurveLevel> bad = good;
    At(bad, 30).Attempts = 4.0;
    const std::string goodFile = write("seed-1.json", good);
    const std::string badFile = write("seed-2.json", bad);
    const std::string brokenFile = (folder.Path() / "broken.json").string();
    // Valid JSON whose level is incomplete, so the failure comes from reading the table's fields
    // and not from parsing.
    engine::files::WriteTextAtomic(brokenFile, R"({"levels": [{"level": 1, "panelMean": 90}]})");

    struct Case {
        std::vector<std::string> files;
        int exitCode;
        std::string shown;
    };
    // One failing table is enough for exit code 1, even beside a good one, and an unreadable or
    // absent file gives the same code with its own FAIL line.
    const Case cases[] = {
        {{goodFile, goodFile}, 0, "every goal met on every table"},
        {{goodFile, badFile}, 1, "FAIL  mean attempts to a win at most 3 on every level: highest 4.00; levels 30 (4.00)"},
        {{brokenFile}, 1, "FAIL  the panel table can be read: a level lacks the number \"spread\""},
        {{(folder.Path() / "absent.json").string()}, 1, "FAIL  the panel table can be read"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = sim::RunCheckCurve(c.files, out, err);
        // Set after the run, so that a failed expectation prints what the command wrote.
        SCOPED_TRACE(out.str());
        EXPECT_EQ(code, c.exitCode);
        EXPECT_NE(out.str().find(c.shown), std::string::npos);
    }
    std::ostringstream out;
    std::ostringstream err;
    // A call without files has its own exit code, 2, apart from the 1 of a failed check.
    EXPECT_EQ(sim::RunCheckCurve({}, out, err), 2);
}

} // namespace
} // namespace tarvelle
