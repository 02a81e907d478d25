/*
 * Builds named events with their parameters and passes them to the sink of the live analytics
 * service. All events go through Send, which drops them silently when there is no service or sink,
 * so callers need no check. The finished and restarted events also carry the preferred game mode
 * from the settings.
 */
#include "analytics/Analytics.h"

#include "analytics/AnalyticsService.h"
#include "engine/Engine.h"
#include "match/Constants.h"
#include "profile/GameManager.h"

#include <algorithm>
#include <string>

namespace tarvelle {

void Analytics::Send(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) {
    AnalyticsService* service = AnalyticsService::Instance();
    if (service != nullptr && service->Sink) {
        service->Sink->CustomEvent(eventName, parameters);
    }
}

std::int32_t Analytics::GameMode() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    // Without an engine or a stored preference the mode is reported as 0.
    if (engine == nullptr || !engine->GetSettings().HasKey(Constants::GameModePreffered)) {
        return 0;
    }
    return engine->GetSettings().GetInt(Constants::GameModePreffered);
}

void Analytics::SendLevelFinishedEvent(std::int32_t levelId) {
    Send("level_finished", {{"level_id", levelId}, {"game_mode", GameMode()}});
    // Level 50 sends both events, level 51 only the first.
    if (std::find(tresholds.begin(), tresholds.end(), levelId) != tresholds.end()) {
        Send(_LevelFinishedGrouped, {{"level", levelId}});
    }
}

void Analytics::SendEventLevelRestart(std::int32_t levelId, std::int32_t nodesCount) {
    Send("level_restart", {{"level_id", levelId}, {"nodes_count", nodesCount}, {"game_mode", GameMode()}});
}

void Analytics::SendSkipLevelEvent(std::int32_t levelId, std::string_view result) {
    Send(_skipLevel, {{"level", levelId}, {"result", std::string(result)}});
}

void Analytics::SendColor(std::int32_t colorIndex) {
    GameManager* manager = GameManager::Instance();
    // Colours are reported only from level 50 on.
    if (manager == nullptr || manager->ActualLevel.Id < 50) {
        return;
    }
    // The index is checked before the table lookup; one outside it sends nothing.
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= colors.size()) {
        return;
    }
    Send(_color, {{"Color", std::string(colors[static_cast<std::size_t>(colorIndex)])}});
}

} // namespace tarvelle
