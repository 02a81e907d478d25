// "tarvelle-sim replay FILE [--verify]": plays a replay headless and prints its end state and hash;
// "tarvelle-sim replay --record-random OUT --level N --seed S": records a match of random drags.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvelle::sim {

int RunReplay(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace tarvelle::sim
