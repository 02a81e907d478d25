// "tarvelle-sim profile read|write FILE": shows a profile file as JSON and writes one from values.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

// The arguments after "profile"; returns the exit status. The JSON goes to out, problems to err.
int RunProfile(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
