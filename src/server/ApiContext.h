// What every route of the API shares: the store, the limits, and the checks that turn a request
// into trusted values or a clear 4xx answer.
#pragma once

#include "server/RateLimiter.h"
#include "server/ServerOptions.h"
#include "server/storage/GameStore.h"

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tarvelle::server {

using Json = nlohmann::json;

// A request the server refuses: the status, a short code for programs and a sentence for people.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), Status(status), Code(std::move(code)) {}

    int Status;
    std::string Code;
    // Seconds for the Retry-After header of a 429.
    int RetryAfter = 0;
};

struct ApiContext {
    ApiContext(GameStore& store, const ServerOptions& options);

    GameStore& Store;
    const ServerOptions& Options;
    RateLimiter AddressLimiter;
    RateLimiter AccountLimiter;
    RateLimiter CreationLimiter;
    RateLimiter RecoveryLimiter;

    // The signed-in account of the request: 401 without a valid token, 429 over its limit.
    [[nodiscard]] Account RequireAccount(const httplib::Request& request);
    // The same when the request carries a token at all; none when it carries none.
    [[nodiscard]] std::optional<Account> OptionalAccount(const httplib::Request& request);
    // The address the request came from (the forwarded one behind a trusted local proxy).
    [[nodiscard]] std::string ClientAddress(const httplib::Request& request) const;
    // Throws 429 with the wait when the key is over its limit.
    static void Limit(RateLimiter& limiter, const std::string& key);
};

using ApiHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
// Turns the errors a handler throws into JSON answers: ApiError as itself, an unreachable
// database as 503, anything else as 500 (logged, never shown).
[[nodiscard]] httplib::Server::Handler Guarded(ApiHandler handler);

void SendJson(httplib::Response& response, int status, const Json& body);
void SendError(httplib::Response& response, int status, const std::string& code, const std::string& message);

// The request's body as a JSON object: 415 unless it is sent as JSON, 400 unless it parses.
[[nodiscard]] Json ReadJsonObject(const httplib::Request& request);
// Members of a checked body; each throws 400 naming the member when it is missing or of the wrong
// type, and 422 when it is out of range.
[[nodiscard]] std::int64_t IntMember(const Json& body, const char* key, std::int64_t low, std::int64_t high);
[[nodiscard]] double NumberMember(const Json& body, const char* key, double low, double high);
[[nodiscard]] std::string TextMember(const Json& body, const char* key, std::size_t maxLength);

[[nodiscard]] std::int64_t NowMs();

} // namespace tarvelle::server
