/*
 * Plays a fixed set of bots over a range of levels and condenses their matches into win rates,
 * attempts and durations per level, printed as a text table or as JSON. PlayPanel fills one flat
 * vector of chains in parallel, ordered by level, then member, then run, and cuts it into slices
 * for SummarisePanelLevel. The order of PanelMembers() ties the parts together: it fixes the place
 * of a chain in that vector, and both printers use it to put names to the results, which carry
 * none themselves.
 */
#include "BalancePanel.h"

#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tarvelle::sim {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The names become the keys of the JSON "members" object, so two members must not
// share one, or the later win rate would replace the earlier.
const std::vector<PanelMember>& PanelMembers() {
    static const std::vector<PanelMember> members{
        {"Strategist-0.2", HumanBotChoice::Measuring(HumanBotKind::Strategist, 0.2)},
        {"Strategist-1.0", HumanBotChoice::Measuring(HumanBotKind::Strategist, 1.0)},
        {"Strategist-2.0", HumanBotChoice::Measuring(HumanBotKind::Strategist, 2.0)},
        {"Hard", HumanBotChoice::RandomTarget(AIDifficulty::Hard)},
        {"Attacker", HumanBotChoice::Measuring(HumanBotKind::Attacker)},
        {"Defender", HumanBotChoice::Measuring(HumanBotKind::Defender)},
    };
    return members;
}

PanelLevelResult SummarisePanelLevel(const LevelData& level, const std::vector<BalanceMatch>& chains, int runs,
                                     float gameSpeed) {
    PanelLevelResult result;
    result.Level = level.Id;
    result.Difficulty = level.AiDifficulty;
    // The member count follows from the chains: 60 chains at 10 runs make 6 members. This needs
    // runs above zero and the same number of runs for each member.
    const std::size_t memberCount = chains.size() / static_cast<std::size_t>(runs);
    std::vector<double> minutes;
    int unfinished = 0;
    for (std::size_t m = 0; m < memberCount; ++m) {
        PanelMemberResult member;
        int wins = 0;
        int attempts = 0;
        for (int r = 0; r < runs; ++r) {
            // The runs of one member lie side by side: with 10 runs, run 3 of member 2 is chain
            // 23.
            const BalanceMatch& chain = chains[m * static_cast<std::size_t>(runs) + static_cast<std::size_t>(r)];
            wins += chain.Outcome == BalanceOutcome::Win ? 1 : 0;
            member.Unfinished += chain.Outcome == BalanceOutcome::Unfinished ? 1 : 0;
            // A chain never won counts as the full cap. One won on the third attempt and one never
            // won give (3 + 10) / 2 = 6.5 mean attempts.
            attempts += chain.WonAtLast ? chain.Attempts : PanelMaxAttempts;
            if (chain.Outcome != BalanceOutcome::Unfinished) {
                // Game seconds become real minutes: 1200 game seconds at speed 2 are 20 game
                // minutes, or 10 real ones. Unfinished matches stay out, because their length is
                // only where play was cut off.
                minutes.push_back(chain.GameSeconds / 60.0 / static_cast<double>(gameSpeed));
            }
        }
        // Outcome tells of the first attempt alone, so a later win in the chain raises no win
        // rate; 7 first-attempt wins in 10 runs are 70.
        member.WinPercent = 100.0 * wins / runs;
        member.MeanAttempts = static_cast<double>(attempts) / runs;
        unfinished += member.Unfinished;
        result.Members.push_back(member);
    }
    // Without members there is no best or worst to dereference and the means would divide by zero,
    // so the figures keep their zero defaults.
    if (!result.Members.empty()) {
        const auto [worst, best] =
            std::minmax_element(result.Members.begin(), result.Members.end(),
                                [](const PanelMemberResult& a, const PanelMemberResult& b) {
                                    return a.WinPercent < b.WinPercent;
                                });
        result.Spread = best->WinPercent - worst->WinPercent;
        for (const PanelMemberResult& member : result.Members) {
            result.PanelMean += member.WinPercent;
            result.Attempts += member.MeanAttempts;
        }
        const auto count = static_cast<double>(result.Members.size());
        result.PanelMean /= count;
        result.Attempts /= count;
        // The divisor is the number of first attempts on the level: 3 unfinished among 6 members
        // with 10 runs each are 5 %.
        result.UnfinishedPercent = 100.0 * unfinished / (count * runs);
    }
    // The median is taken over the ended matches of the members pooled together, not over a median
    // per member.
    result.MedianRealMinutes = BalanceMedian(std::move(minutes));
    return result;
}

std::vector<PanelLevelResult> PlayPanel(const BalanceOptions& options) {
    const std::vector<LevelData> levels = BalanceLevels(options);
    const std::vector<PanelMember>& members = PanelMembers();
    const auto runs = static_cast<std::size_t>(options.Runs);
    const std::size_t perLevel = members.size() * runs;
    // The vector has its full size before the tasks start, so each task writes only its own
    // element: no lock is needed, and the order does not depend on which match ends first.
    std::vector<BalanceMatch> chains(levels.size() * perLevel);
    ForEachParallel(chains.size(), options.Jobs, [&](std::size_t i) {
        // The flat index is taken apart here. With 6 members and 10 runs a level holds 60 chains,
        // so chain 137 is level index 2, place 17 within it, hence member 1 and run 7.
        const std::size_t inLevel = i % perLevel;
        chains[i] = PlayBalanceMatch(options, members[inLevel / runs].Bot, levels[i / perLevel],
                                     static_cast<int>(inLevel % runs), PanelMaxAttempts);
    });
    std::vector<PanelLevelResult> results;
    // Only the default game speed is taken from this scenario, to turn game time into real time.
    const Scenario defaults;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const std::vector<BalanceMatch> level(chains.begin() + static_cast<std::ptrdiff_t>(l * perLevel),
                                              chains.begin() + static_cast<std::ptrdiff_t>((l + 1) * perLevel));
        results.push_back(SummarisePanelLevel(levels[l], level, options.Runs, defaults.GameSpeed));
    }
    return results;
}

void PrintPanel(const BalanceOptions& options, const std::vector<PanelLevelResult>& results, std::ostream& out) {
    out << "levels " << options.FirstLevel << "-" << options.LastLevel << ", " << options.Runs
        << " runs per member, panel, seed " << options.Seed << ", at most " << options.MaxMinutes
        << " game minutes a match, at most " << PanelMaxAttempts << " attempts, features "
        << (options.Features ? "on" : "off") << "\n";
    out << "level  difficulty";
    for (const PanelMember& member : PanelMembers()) {
        // A column is as wide as its name but at least 5. The rows below repeat the same formula,
        // and the two must change together to stay aligned.
        out << "  " << std::setw(static_cast<int>(std::max<std::size_t>(member.Name.size(), 5))) << member.Name;
    }
    out << "   mean  spread  attempts  unfinished  median real min\n";
    out << std::fixed;
    for (const PanelLevelResult& r : results) {
        // Left alignment stays set on the stream, so it is switched back before the numbers.
        out << std::setw(5) << r.Level << "  " << std::left << std::setw(10) << DifficultyName(r.Difficulty)
            << std::right;
        for (std::size_t m = 0; m < r.Members.size(); ++m) {
            const int width = static_cast<int>(std::max<std::size_t>(PanelMembers()[m].Name.size(), 5));
            out << "  " << std::setw(width) << std::setprecision(0) << r.Members[m].WinPercent;
        }
        // The median is made into text first, so that a number and the "-" for no ended match fill
        // the same 15-character column.
        std::ostringstream median;
        if (r.MedianRealMinutes) {
            median << std::fixed << std::setprecision(2) << *r.MedianRealMinutes;
        } else {
            median << "-";
        }
        out << "  " << std::setw(5) << std::setprecision(1) << r.PanelMean << "  " << std::setw(6)
            << std::setprecision(0) << r.Spread << "  " << std::setw(8) << std::setprecision(2) << r.Attempts
            << "  " << std::setw(10) << std::setprecision(1) << r.UnfinishedPercent << "  " << std::setw(15)
            << median.str() << "\n";
    }
    out << std::defaultfloat;
}

// ParsePanelTable reads these keys back, so renaming one here breaks check-curve. The values are
// written unrounded, unlike those of the text table.
void PrintPanelJson(const std::vector<PanelLevelResult>& results, std::ostream& out) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const PanelLevelResult& r : results) {
        nlohmann::ordered_json level;
        level["level"] = r.Level;
        level["panelMean"] = r.PanelMean;
        level["spread"] = r.Spread;
        level["attempts"] = r.Attempts;
        level["unfinished"] = r.UnfinishedPercent;
        // A level on which no match ended gets null, so the key is present on every level.
        level["medianRealMinutes"] =
            r.MedianRealMinutes ? nlohmann::ordered_json(*r.MedianRealMinutes) : nlohmann::ordered_json();
        nlohmann::ordered_json members = nlohmann::ordered_json::object();
        for (std::size_t m = 0; m < r.Members.size(); ++m) {
            members[PanelMembers()[m].Name] = r.Members[m].WinPercent;
        }
        level["members"] = std::move(members);
        levels.push_back(std::move(level));
    }
    nlohmann::ordered_json document;
    document["levels"] = std::move(levels);
    out << document.dump(2) << "\n";
}

} // namespace tarvelle::sim
