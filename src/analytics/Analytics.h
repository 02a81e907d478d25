// Turns game moments into analytics events: finished, restarted and skipped levels and the
// colour of a won match.
#pragma once

#include "analytics/AnalyticsSink.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvelle {

class Analytics {
public:
    Analytics() = delete;

    static constexpr std::array<std::int32_t, 10> tresholds{0, 5, 10, 20, 50, 100, 150, 200, 300, 500};
    // Index 3 and 7 are both "Purple", as the reports have always had them.
    static constexpr std::array<std::string_view, 9> colors{"Yellow", "Blue",   "Red",    "Purple",   "Green",
                                                            "Teal",   "Orange", "Purple", "DarkGreen"};
    static constexpr std::string_view _LevelFinishedGrouped = "LEVEL_FINISH_GROUP";
    static constexpr std::string_view _skipLevel = "SKIP_LEVEL";
    static constexpr std::string_view _color = "COLOR";

    static void SendLevelFinishedEvent(std::int32_t levelId);
    static void SendEventLevelRestart(std::int32_t levelId, std::int32_t nodesCount);
    static void SendSkipLevelEvent(std::int32_t levelId, std::string_view result);
    static void SendColor(std::int32_t colorIndex);

private:
    static void Send(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters);
    [[nodiscard]] static std::int32_t GameMode();
};

} // namespace tarvelle
