// The routes of the HTTP API, one function per part of the game service.
#pragma once

#include "server/ApiContext.h"

namespace tarvelle::server {

void AddAccountRoutes(httplib::Server& server, ApiContext& context);
void AddAchievementRoutes(httplib::Server& server, ApiContext& context);
void AddLeaderboardRoutes(httplib::Server& server, ApiContext& context);
void AddSaveRoutes(httplib::Server& server, ApiContext& context);
void AddEventRoutes(httplib::Server& server, ApiContext& context);

// A display name as the player typed it, trimmed; nullopt unless it is 1 to 20 letters, digits,
// spaces, '-', '_' or '.'.
[[nodiscard]] std::optional<std::string> ValidDisplayName(const std::string& typed);

} // namespace tarvelle::server
