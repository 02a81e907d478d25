/*
 * Turns a command line into a list of level edits, applies them to one level in memory and writes
 * the result only when everything worked. RunEdit collects each option as a LevelEdit first, so a
 * usage error ends the run before the file is read. It then parses the file, hands the level and
 * the edits to ApplyLevelEdits and runs the level rules once on the final state. A failing edit
 * throws, RunEdit catches and reports it, and the partly edited level is dropped without touching
 * the disk.
 */
#include "EditCommand.h"

#include "ArgumentParsing.h"
#include "SimCommandLine.h"
#include "engine/Files.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace tarvelle::sim {

namespace {

constexpr const char* EditUsage =
    R"(Usage: tarvelle-sim edit FILE [EDIT]... [--out OUT]

Reads the level file FILE, applies the edits in the order given, checks the level rules
and writes the level in the packaged compact form to OUT (default: FILE itself). Nothing
is written when an edit or a rule fails.

  --difficulty D        The computer players' difficulty: 0 to 4, or Primitive, Easy,
                        Medium, Hard, Brutal.
  --shields ID=N        Start shields of node ID (its defence while neutral), N >= 0.
  --owner ID=P          Starting owner of node ID: 0 neutral, 1 the human player,
                        2 to 6 the computer players.
  --bonus ID=B          Bonus of node ID: 0 none, 1 production, 2 speed, 3 shields.
  --link A-B            Joins nodes A and B by an edge (both lists).
  --unlink A-B          Removes the edge between A and B.
  --extra-start ID=P    Node ID starts with player P in the dual start mode.
  --no-extra-start ID   Node ID is no extra start node any more.

Exit status 0 when the file was written, 1 when it cannot be read or the edited level
breaks a rule, 2 on a usage error.
)";

// The position of a name is its AIDifficulty value, so the order must follow the enum: "Hard"
// stands at 3 and is stored as 3.
constexpr std::array<std::string_view, 5> DifficultyNames{"Primitive", "Easy", "Medium", "Hard", "Brutal"};

// The reference points into level.Nodes and holds only while that vector does not grow or shrink.
// The edits change nodes in place, so Link and Unlink can hold two at once.
NodeData& RequireNode(LevelData& level, std::int32_t id) {
    const auto found =
        std::find_if(level.Nodes.begin(), level.Nodes.end(), [id](const NodeData& n) { return n.Id == id; });
    if (found == level.Nodes.end()) {
        throw std::invalid_argument("level " + std::to_string(level.Id) + " has no node " +
                                    std::to_string(id));
    }
    return *found;
}

// Both ends are allowed. ApplyLevelEdits calls this before it casts a number to an enum or looks
// up the node, so a bad value is reported ahead of a missing node.
void RequireRange(std::int32_t value, std::int32_t low, std::int32_t high, const char* what) {
    if (value < low || value > high) {
        throw std::invalid_argument(std::string(what) + " must be from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", not " + std::to_string(value));
    }
}

// An id already in the list is not added again, so linking joined nodes changes nothing, and a
// link recorded on one side only gains its missing side.
void AddNeighbour(NodeData& node, std::int32_t id) {
    if (std::find(node.Neighbours.begin(), node.Neighbours.end(), id) == node.Neighbours.end()) {
        node.Neighbours.push_back(id);
    }
}

// Erases each copy of the id and keeps the order of the rest; an absent id is no error, so
// unlinking nodes that are not joined passes.
void RemoveNeighbour(NodeData& node, std::int32_t id) {
    node.Neighbours.erase(std::remove(node.Neighbours.begin(), node.Neighbours.end(), id),
                          node.Neighbours.end());
}

void RemoveExtraStart(LevelData& level, std::int32_t id) {
    auto& extras = level.AdditionalStartNodes;
    extras.erase(std::remove_if(extras.begin(), extras.end(),
                                [id](const AdditionalStartNode& a) { return a.NodeId == id; }),
                 extras.end());
}

// "A=B" or "A-B" as two integers.
std::optional<std::pair<std::int32_t, std::int32_t>> ParsePair(std::string_view text, char separator) {
    // A leading minus belongs to the first number, so the separator is searched after it.
    const std::size_t at = text.find(separator, 1);
    // "3-4" splits at position 1 into 3 and 4, "-3-4" at 2 into -3 and 4. "-3" has no separator
    // after its first character and is refused here.
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = ParseInteger<std::int32_t>(text.substr(0, at));
    const auto second = ParseInteger<std::int32_t>(text.substr(at + 1));
    if (!first || !second) {
        return std::nullopt;
    }
    return std::pair{*first, *second};
}

// Names are matched exactly, case included, before a number is tried, so "Hard" and "3" give the
// same result.
std::optional<std::int32_t> ParseDifficulty(std::string_view text) {
    for (std::size_t i = 0; i < DifficultyNames.size(); ++i) {
        if (text == DifficultyNames[i]) {
            return static_cast<std::int32_t>(i);
        }
    }
    return ParseInteger<std::int32_t>(text, 0, static_cast<std::int32_t>(DifficultyNames.size()) - 1);
}

// The edits that name a node and a value ("ID=N") or two nodes ("A-B").
struct PairOption {
    std::string_view Name;
    LevelEditKind Kind;
    char Separator;
};

// A new option of this form needs a row here and a larger array size, plus a case in
// ApplyLevelEdits if its kind is new.
constexpr std::array<PairOption, 6> PairOptions{{
    {"--shields", LevelEditKind::Shields, '='},
    {"--owner", LevelEditKind::Owner, '='},
    {"--bonus", LevelEditKind::Bonus, '='},
    {"--link", LevelEditKind::Link, '-'},
    {"--unlink", LevelEditKind::Unlink, '-'},
    {"--extra-start", LevelEditKind::ExtraStart, '='},
}};

const PairOption* FindPairOption(std::string_view argument) {
    const auto found = std::find_if(PairOptions.begin(), PairOptions.end(),
                                    [argument](const PairOption& o) { return o.Name == argument; });
    return found == PairOptions.end() ? nullptr : &*found;
}

} // namespace

// Later edits see the work of earlier ones, so the last owner given for a node wins. When one
// throws, the edits before it remain in level, which the caller then has to discard.
void ApplyLevelEdits(LevelData& level, const std::vector<LevelEdit>& edits) {
    for (const LevelEdit& edit : edits) {
        switch (edit.Kind) {
        case LevelEditKind::Difficulty:
            RequireRange(edit.Value, 0, static_cast<std::int32_t>(AIDifficulty::Brutal), "the difficulty");
            level.AiDifficulty = static_cast<AIDifficulty>(edit.Value);
            break;
        case LevelEditKind::Shields:
            RequireRange(edit.Value, 0, 1000, "start shields");
            RequireNode(level, edit.Node).StartUnitsCount = edit.Value;
            break;
        case LevelEditKind::Owner:
            RequireRange(edit.Value, NoPlayerNumber, HighestPlayerNumber, "an owner");
            RequireNode(level, edit.Node).Player = edit.Value;
            break;
        case LevelEditKind::Bonus:
            RequireRange(edit.Value, 0, static_cast<std::int32_t>(NodeBonusType::Shields), "a bonus");
            RequireNode(level, edit.Node).Bonus = static_cast<NodeBonusType>(edit.Value);
            break;
        case LevelEditKind::Link:
        case LevelEditKind::Unlink: {
            // Without this test AddNeighbour would put a node's id into its own list.
            if (edit.Node == edit.Value) {
                throw std::invalid_argument("a node cannot be linked with itself (node " +
                                            std::to_string(edit.Node) + ")");
            }
            NodeData& a = RequireNode(level, edit.Node);
            NodeData& b = RequireNode(level, edit.Value);
            // An edge is stored as an id in the list of each end, so both lists change together:
            // linking 3 and 4 puts 4 into node 3 and 3 into node 4.
            if (edit.Kind == LevelEditKind::Link) {
                AddNeighbour(a, b.Id);
                AddNeighbour(b, a.Id);
            } else {
                RemoveNeighbour(a, b.Id);
                RemoveNeighbour(b, a.Id);
            }
            break;
        }
        case LevelEditKind::ExtraStart:
            // The range starts at the human player, so unlike an owner an extra start cannot be
            // neutral.
            RequireRange(edit.Value, HumanPlayerNumber, HighestPlayerNumber, "the player of an extra start");
            (void)RequireNode(level, edit.Node);
            // Removing first keeps one entry per node: after 7=2 and then 7=3 only player 3 is
            // left, at the end of the list.
            RemoveExtraStart(level, edit.Node);
            level.AdditionalStartNodes.push_back({edit.Node, edit.Value});
            break;
        case LevelEditKind::NoExtraStart:
            (void)RequireNode(level, edit.Node);
            RemoveExtraStart(level, edit.Node);
            break;
        }
    }
}

int RunEdit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const auto usageError = [&](const std::string& problem) {
        err << "tarvelle-sim edit: " << problem << "\n\n" << EditUsage;
        return ExitUsage;
    };
    std::string file;
    std::string output;
    std::vector<LevelEdit> edits;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            out << EditUsage;
            return ExitOk;
        }
        // Tests for a leading "--" only, so an argument with a single dash, other than -h, is
        // taken as the file name.
        if (argument.rfind("--", 0) != 0) {
            if (!file.empty()) {
                return usageError("one level file at a time; '" + argument + "' is a second one.");
            }
            file = argument;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            return usageError(argument + " needs a value.");
        }
        // The next argument is consumed as the value whatever it looks like, even when it starts
        // with "--" or is -h.
        const std::string& value = arguments[++i];
        const auto pairEdit = [&](LevelEditKind kind, char separator) -> bool {
            const auto pair = ParsePair(value, separator);
            if (pair) {
                // "--shields 7=12" becomes node 7 with value 12, and "--link 3-4" node 3 with
                // value 4.
                edits.push_back({kind, pair->first, pair->second});
            }
            return pair.has_value();
        };
        bool parsed = true;
        if (argument == "--out") {
            output = value;
        } else if (argument == "--difficulty") {
            const auto difficulty = ParseDifficulty(value);
            parsed = difficulty.has_value();
            if (parsed) {
                edits.push_back({LevelEditKind::Difficulty, 0, *difficulty});
            }
        } else if (const PairOption* option = FindPairOption(argument)) {
            parsed = pairEdit(option->Kind, option->Separator);
        } else if (argument == "--no-extra-start") {
            const auto id = ParseInteger<std::int32_t>(value);
            parsed = id.has_value();
            if (parsed) {
                edits.push_back({LevelEditKind::NoExtraStart, *id, 0});
            }
        } else {
            return usageError("unexpected argument '" + argument + "'.");
        }
        if (!parsed) {
            return usageError(argument + " cannot take '" + value + "'.");
        }
    }
    if (file.empty()) {
        return usageError("name the level file to edit.");
    }
    if (output.empty()) {
        output = file;
    }
    try {
        LevelData level = LevelJson::Parse(engine::files::ReadText(file), file);
        ApplyLevelEdits(level, edits);
        // The rules see only the final level, so a state between two edits may break them, such as
        // a node cut off by --unlink before --link joins it elsewhere.
        const std::vector<LevelRuleViolation> violations = LevelRules::Check(level);
        if (!violations.empty()) {
            for (const LevelRuleViolation& violation : violations) {
                err << file << ": " << violation.ToString() << '\n';
            }
            err << "tarvelle-sim edit: nothing written; the edited level breaks the rules above.\n";
            return ExitFailed;
        }
        // The output may be the input file itself. This is the last step, after the text was read
        // in full and the rules passed, so earlier failures leave that file alone.
        engine::files::WriteTextAtomic(output, LevelJson::Serialize(level, file));
        return ExitOk;
    } catch (const std::exception& e) {
        err << "tarvelle-sim edit: " << e.what() << '\n';
        return ExitFailed;
    }
}

} // namespace tarvelle::sim
