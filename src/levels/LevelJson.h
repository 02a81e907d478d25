// The level file format: one compact JSON object per level record.
#pragma once

#include "levels/LevelData.h"

#include <string>
#include <string_view>

namespace tarvelle {

// Writing puts every member in field order, with no whitespace, and prints each float as the
// shortest decimal that reads back to the same single-precision value.
// Reading accepts members in any order, ignores unknown ones and gives missing ones their zero
// value, but refuses text that is not JSON and members of the wrong type (an integer outside
// 32 bits counts as the wrong type).
class LevelJson {
public:
    LevelJson() = delete;

    // Throws LevelFileError when a float is not finite (JSON cannot hold it). The source only
    // names the record in that message; empty means "level <Id>".
    [[nodiscard]] static std::string Serialize(const LevelData& level, std::string_view source = {});

    // Reads the record without judging it against the level rules.
    // Throws LevelFileError naming source and the problem.
    [[nodiscard]] static LevelData Parse(std::string_view text, std::string_view source);

    // Parse, then the level rules: throws LevelRulesError listing every broken rule.
    [[nodiscard]] static LevelData ParseAndCheck(std::string_view text, std::string_view source);
};

} // namespace tarvelle
