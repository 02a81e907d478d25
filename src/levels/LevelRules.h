// The rules every level must satisfy before it is built: nodes, a human start, unique ids and a
// consistent graph of enabled nodes.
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

    // Every broken rule, in node order after the rules about the whole level; empty when the
    // level is valid.
    [[nodiscard]] static std::vector<LevelRuleViolation> Check(const LevelData& level);
};

} // namespace tarvelle
