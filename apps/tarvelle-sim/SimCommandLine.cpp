#include "SimCommandLine.h"

#include "ValidateCommand.h"

namespace tarvelle::sim {

namespace {

constexpr const char* Usage = R"(Usage: tarvelle-sim COMMAND [ARGUMENTS]

Headless tools for Tarvelle.

Commands:
  validate FILE...   Check level files: the file format and the level rules. Prints
                     "FILE: ok" for a good file, else one line per problem:
                     "FILE: node ID: RULE", or "FILE: PROBLEM" when no node applies.

Options:
  -h, --help         Show this help and exit.

Exit status: 0 when every file is valid, 1 when any file is invalid or unreadable,
2 on a usage error.
)";

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

} // namespace

int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        err << "tarvelle-sim: no command given.\n\n" << Usage;
        return ExitUsage;
    }
    const std::string& command = arguments.front();
    if (IsHelp(command)) {
        out << Usage;
        return ExitOk;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "validate") {
        return RunValidate(rest, out, err);
    }
    err << "tarvelle-sim: unknown command '" << command << "'.\n\n" << Usage;
    return ExitUsage;
}

} // namespace tarvelle::sim
