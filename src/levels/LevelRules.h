// The rules every level must satisfy before it is built: nodes, a human start, unique ids, a
// consistent graph of enabled nodes, and positions and a camera within a sane range.
#pragma once

#include "levels/LevelData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle {

struct LevelRuleViolation {
    // The node the rule is broken at; empty for rules about the whole level.
    std::optional<std::int32_t> NodeId;
    std::string Rule;

    // "node 3: <rule>", or the rule alone.
    [[nodiscard]] std::string ToString() const;
    bool operator==(const LevelRuleViolation&) const = default;
};

class LevelRules {
public:
    LevelRules() = delete;

    // Node positions and the recorded camera stay this close to the origin (world units): the
    // largest level spans some 30 units, and far beyond this the editor's grid and single
    // precision give out. The camera's half-height is at most as large; 0 stands for a file that
    // leaves it out.
    static constexpr float MaxCoordinate = 1000.0f;
    static constexpr float MaxCameraSize = 1000.0f;

    // Every broken rule, in node order after the rules about the whole level; empty when the
    // level is valid.
    [[nodiscard]] static std::vector<LevelRuleViolation> Check(const LevelData& level);

    // Only the ranges of the numbers: the camera's, then each node's position. A record outside
    // them cannot even be shown; the others can be shown and mended.
    [[nodiscard]] static std::vector<LevelRuleViolation> CheckRanges(const LevelData& level);
};

} // namespace tarvelle
