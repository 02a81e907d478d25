// The fixed numbers and names the whole game shares: match balance, stored-settings keys,
// level resource names and the outside addresses.
#pragma once

#include "match/Enums.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvelle {

class Constants {
public:
    Constants() = delete;

    static constexpr std::int32_t LevelCount = 50;
    static constexpr std::int32_t MaxAIPlayerCount = 5;

    static constexpr std::string_view GameModePreffered = "PREF_GAME_MODE";
    static constexpr std::string_view BonusNodeActivationPreffered = "BONUS_NODE_ACTIV_PREFS";
    static constexpr std::string_view LevelNameUrlPart = "Levels/level_";

    static constexpr float PauseCameraZoom = 6.0f;
    // Indexed by the effective bonus of a node (see EffectiveBonus below).
    static constexpr std::array<std::int32_t, 4> MaxShieldsCounds{8, 0, 3, 16};

    static constexpr std::int32_t GroupUnitHp = 5;
    static constexpr std::int32_t HugeUnitHp = 10;
    static constexpr float BaseSpawnUnitDelay = 3.0f;
    static constexpr float BonusSpawnUnitDelay = 1.0f;
    static constexpr float SendUnitToTargetsDelay = 0.45f;
    static constexpr float GenerateShieldsDelay = 5.0f;
    static constexpr std::int32_t HugeUnitSpwanCount = 10;
    static constexpr std::int32_t MaxNodeUnitCap = 10;

    static constexpr std::string_view GameSpeedPref = "GAME_SPEED_PREF";
    static constexpr float MinGameSpeed = 0.75f;
    static constexpr float MaxGameSpeed = 3.0f;
    static constexpr float DefaultGameSpeed = 1.5f;
    static constexpr std::string_view SoundMutedPref = "SOUND_MUTED_PREF";
    static constexpr std::string_view RatePerformedPref = "RATE_PERFORMED_PREF";
    static constexpr std::string_view WinCountPref = "WIN_COUNT_PREF";

    // Product settings chosen by the publisher; their values live in ProductSettings.
    static const std::string_view RateGameLinkGooglePlay;
    static const std::string_view MoreGamesLink;
    static const std::string_view WebLink;
    static const std::string_view MusicWebLink;

    static constexpr float CameraZoomSpeed = 0.75f;
    static constexpr std::string_view ProgressQuestionDisabled = "LOAD_PROGRESS_QUESTION_DISABLED";
    static constexpr std::string_view LevelUnlockedPref = "DualModeUnlockedLevel";
};

// A node's bonus counts only while bonus nodes are switched on; otherwise it acts as None.
[[nodiscard]] constexpr NodeBonusType EffectiveBonus(NodeBonusType bonus, bool bonusNodesActive) {
    return bonusNodesActive ? bonus : NodeBonusType::None;
}

// The largest shield count a node grows by itself. A value that names no bonus (it can only come
// from a damaged level file) is treated as None rather than read past the table.
[[nodiscard]] constexpr std::int32_t MaxShieldsFor(NodeBonusType effectiveBonus) {
    const auto index = static_cast<std::int32_t>(effectiveBonus);
    if (index < 0 || index >= static_cast<std::int32_t>(Constants::MaxShieldsCounds.size())) {
        return Constants::MaxShieldsCounds[static_cast<std::size_t>(NodeBonusType::None)];
    }
    return Constants::MaxShieldsCounds[static_cast<std::size_t>(index)];
}

} // namespace tarvelle
