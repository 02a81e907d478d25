/*
 * Turns a list of level files into one line or more of verdict each and a single exit status. All
 * arguments are read before a file is opened, so a usage error prints no verdicts. Each file is
 * then read, parsed and held against the rules; a failure in the first two steps ends that file
 * with one line, while the rules report every violation they return.
 */
#include "ValidateCommand.h"

#include "SimCommandLine.h"
#include "engine/Files.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"

#include <string_view>

namespace tarvelle::sim {

namespace {

constexpr const char* ValidateUsage = R"(Usage: tarvelle-sim validate [--] FILE...

Checks each level file: that it is JSON holding a level record with members of the right
types, and that the level keeps the level rules. Prints "FILE: ok" for a good file, else one
line per problem. Exit status 0 when all files are valid, 1 otherwise.
)";

// Returns whether the file is a valid level.
bool ValidateFile(const std::string& file, std::ostream& out) {
    std::string text;
    try {
        text = engine::files::ReadText(file);
    } catch (const engine::FileError& e) {
        out << file << ": " << e.what() << '\n';
        return false;
    }
    LevelData level;
    try {
        level = LevelJson::Parse(text, file);
    } catch (const LevelFileError& e) {
        out << file << ": " << e.Problem() << '\n';
        return false;
    }
    const std::vector<LevelRuleViolation> violations = LevelRules::Check(level);
    for (const LevelRuleViolation& violation : violations) {
        out << file << ": " << violation.ToString() << '\n';
    }
    if (violations.empty()) {
        out << file << ": ok\n";
    }
    return violations.empty();
}

} // namespace

int RunValidate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // Arguments count in order: help skips the checking of files named before it, but an
        // unknown option further left is reported first.
        if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            out << ValidateUsage;
            return ExitOk;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" passes as a file name, and after "--" so does a name such as "-a.json".
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            err << "tarvelle-sim validate: unknown option '" << argument << "'.\n\n" << ValidateUsage;
            return ExitUsage;
        }
        files.push_back(argument);
    }
    if (files.empty()) {
        err << "tarvelle-sim validate: no level file given.\n\n" << ValidateUsage;
        return ExitUsage;
    }
    bool allValid = true;
    for (const std::string& file : files) {
        // The call stands left of && so that it still runs after a bad file; swapped, the first
        // failure would leave the remaining files unchecked.
        allValid = ValidateFile(file, out) && allValid;
    }
    return allValid ? ExitOk : ExitFailed;
}

} // namespace tarvelle::sim
