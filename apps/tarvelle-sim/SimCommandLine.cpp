/*
 * Picks a command by the first argument and hands it the remaining ones with the same two streams.
 * The command's return value becomes the exit status unchanged, so each command parses its own
 * options and reports its own mistakes. Only a missing command, a top-level help request and an
 * unknown name are answered here.
 */
#include "SimCommandLine.h"

#include "BalanceCommand.h"
#include "CurveCheck.h"
#include "EditCommand.h"
#include "GenerateCommand.h"
#include "ProfileCommand.h"
#include "ReplayCommand.h"
#include "RunCommand.h"
#include "ValidateCommand.h"

namespace tarvelle::sim {

namespace {

// Goes to out when help was asked for and to err after a mistake, so redirected output never holds
// a usage error.
constexpr const char* Usage = R"(Usage: tarvelle-sim COMMAND [ARGUMENTS]

Headless tools for Tarvelle.

Commands:
  validate FILE...   Check level files: the file format and the level rules. Prints
                     "FILE: ok" for a good file, else one line per problem:
                     "FILE: node ID: RULE", or "FILE: PROBLEM" when no node applies.
  run FILE [--data-dir DIR] [--verbose]
                     Run a scenario on the game scene, headless, and print a JSON
                     report; see "tarvelle-sim run --help".
  generate --level N [--seed S] [--screen WxH] [--count K]
                     Print the level the game makes for level N as a level file;
                     see "tarvelle-sim generate --help" for raw generator runs.
  balance --levels A-B --runs R --bot BOT [--features] [--seed S] [--max-minutes M]
          [--jobs N]
                     Match a bot (Strategist or a difficulty) against each level R
                     times, headless, and print wins, losses, unfinished and median
                     minutes per level; see "tarvelle-sim balance --help".
  check-curve FILE...
                     Check panel tables of "balance --panel --json" against the goals
                     of the difficulty curve; see "tarvelle-sim check-curve --help".
  edit FILE [EDIT]... [--out OUT]
                     Change a level file (difficulty, shields, owners, bonuses, links,
                     extra start nodes) and write it back in the packaged form; see
                     "tarvelle-sim edit --help".
  replay FILE [--verify]
                     Play a recorded match headless and print its end state and hash;
                     --verify names the first frame that differs from the recording.
  profile read FILE  Print the profile file FILE as JSON.
  profile write FILE [--unlocked N] [--points P] [--ticks T] [--kind K]
                     Write a profile file; see "tarvelle-sim profile --help".
  profile read-cloud FILE
                     Print the cloud record (saved-game bytes) in FILE as JSON.
  profile write-cloud FILE [--progress N] [--classic M]
                     Write a cloud record file.

Options:
  -h, --help         Show this help and exit.

Exit status: 0 on success, 1 when a file is invalid or unreadable or a scenario cannot
run, 2 on a usage error.
)";

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

} // namespace

// The name must match exactly, case included; there are no abbreviations. Each branch returns, so
// reaching the end means that no command matched.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    // This test must stay first: front() and begin() + 1 below need at least one element.
    if (arguments.empty()) {
        err << "tarvelle-sim: no command given.\n\n" << Usage;
        return ExitUsage;
    }
    const std::string& command = arguments.front();
    // Only the first position counts here. In "run --help" the command is "run", and the help flag
    // travels on in rest for RunRun to answer.
    if (IsHelp(command)) {
        out << Usage;
        return ExitOk;
    }
    // Drops the command name: {"run", "a.json", "--verbose"} becomes {"a.json", "--verbose"}. A
    // command given alone gets an empty vector and has to cope with it.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "validate") {
        return RunValidate(rest, out, err);
    }
    if (command == "run") {
        return RunRun(rest, out, err);
    }
    if (command == "generate") {
        return RunGenerate(rest, out, err);
    }
    if (command == "balance") {
        return RunBalance(rest, out, err);
    }
    if (command == "check-curve") {
        return RunCheckCurve(rest, out, err);
    }
    if (command == "edit") {
        return RunEdit(rest, out, err);
    }
    if (command == "replay") {
        return RunReplay(rest, out, err);
    }
    // The second word, such as "read" or "write-cloud", is not looked at here; it reaches
    // RunProfile as the first element of rest.
    if (command == "profile") {
        return RunProfile(rest, out, err);
    }
    // An option placed before the command ends up here too: "--verbose run a.json" is reported as
    // unknown command '--verbose'.
    err << "tarvelle-sim: unknown command '" << command << "'.\n\n" << Usage;
    return ExitUsage;
}

} // namespace tarvelle::sim
