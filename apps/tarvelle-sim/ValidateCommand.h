// "tarvelle-sim validate FILE...": checks level files against the format and the level rules.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

// Prints "FILE: ok" or one line per problem to out; usage errors go to err.
int RunValidate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
