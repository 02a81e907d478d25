// "tarvelle-sim generate": prints generated levels as compact level files, the way the game makes
// them for a level number, or one raw generator run for given parameters.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

// Prints one level per line to out; usage errors go to err.
int RunGenerate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
