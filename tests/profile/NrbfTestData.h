// The profile and cloud streams written by the .NET writer, kept in tests/data/nrbf.
#pragma once

#include "engine/Files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelle::testing {

inline std::string NrbfFixturePath(const std::string& name) {
    return std::string(TARVELLE_TEST_DATA_DIR) + "/nrbf/" + name;
}

inline std::vector<std::uint8_t> ReadNrbfFixture(const std::string& name) {
    const std::string text = engine::files::ReadText(NrbfFixturePath(name));
    return {text.begin(), text.end()};
}

} // namespace tarvelle::testing
