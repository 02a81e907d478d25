// The command line of tarvelle-sim: picks the command and reports usage errors.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// The arguments after the program name; returns the exit status.
int RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
