// The game's achievements as the server knows them: the mastery ladder, each unlocked by a number
// of completed levels, which is also its step count when it is reported step by step.
#pragma once

#include "services/GPGSIds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvelle::server {

struct AchievementDefinition {
    std::string_view Id;
    std::int64_t TotalSteps;
};

inline constexpr std::array<AchievementDefinition, 6> AchievementCatalog{{
    {GPGSIds::achievement_tarvelle_mastery_i, 100},
    {GPGSIds::achievement_tarvelle_mastery_ii, 200},
    {GPGSIds::achievement_tarvelle_mastery_iii, 300},
    {GPGSIds::achievement_tarvelle_mastery_iv, 400},
    {GPGSIds::achievement_tarvelle_mastery_v, 500},
    {GPGSIds::achievement_tarvelle_ultimate_champion, 1000},
}};

[[nodiscard]] inline std::optional<AchievementDefinition> FindAchievement(std::string_view id) {
    for (const AchievementDefinition& definition : AchievementCatalog) {
        if (definition.Id == id) {
            return definition;
        }
    }
    return std::nullopt;
}

} // namespace tarvelle::server
