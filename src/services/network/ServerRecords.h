// The game-service server's JSON records as the client reads them. Every reader checks types and
// gives none for anything else: the server's answers are outside input.
#pragma once

#include "services/network/NetworkAccount.h"
#include "services/network/ServiceOutbox.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tarvelle::server_records {

// A saved game as GET /api/v1/saves/{name} answers it (data in base64).
[[nodiscard]] std::optional<CachedSavedGame> SavedGame(const nlohmann::json& record);

// An account as POST /api/v1/accounts and /api/v1/recover answer it, signed in; none without a token.
[[nodiscard]] std::optional<NetworkAccount> Account(const nlohmann::json& body);

// A record's "modified" as milliseconds since 1970: a number of milliseconds, or ISO-8601 UTC text.
[[nodiscard]] std::optional<std::int64_t> ModifiedMs(const nlohmann::json& record);

// The text at key, or none.
[[nodiscard]] std::optional<std::string> Text(const nlohmann::json& object, const char* key);
// The whole number at key, or none.
[[nodiscard]] std::optional<std::int64_t> Number(const nlohmann::json& object, const char* key);

// The body parsed, or a discarded value when it is no JSON.
[[nodiscard]] nlohmann::json Parse(const std::string& body);

} // namespace tarvelle::server_records
