// "tarvelle-sim run FILE [--data-dir DIR]": runs a scenario and prints its JSON report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

int RunRun(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
