/*
 * Implements the checks and answers the API routes share. A handler wrapped by Guarded asks
 * ApiContext for the account, reads the body with ReadJsonObject and takes values out with the
 * typed member functions; each of these throws ApiError when the request does not fit. Guarded
 * turns the exception into a JSON answer, so handlers need no error paths of their own. SendJson
 * writes the answers, errors included.
 */
#include "server/ApiContext.h"

#include "server/Crypto.h"
#include "server/storage/SqlDatabase.h"

#include <chrono>
#include <cmath>
#include <iostream>

namespace tarvelle::server {

// The per-minute options are divided by 60.0 to give a rate per second: 6 per minute becomes 0.1,
// with 6 itself as the second argument. The address and account rates are passed as they are, with
// twice the rate second. Store and options are kept by reference and must outlive the context.
ApiContext::ApiContext(GameStore& store, const ServerOptions& options)
    : Store(store), Options(options), AddressLimiter(options.AddressRate, options.AddressRate * 2.0),
      AccountLimiter(options.AccountRate, options.AccountRate * 2.0),
      CreationLimiter(options.AccountsPerMinute / 60.0, options.AccountsPerMinute),
      RecoveryLimiter(options.RecoveriesPerMinute / 60.0, options.RecoveriesPerMinute) {}

// Only a missing header means an anonymous request. A header that is malformed or holds an unknown
// token gives 401, so a client with a stale token is told instead of being treated as signed out.
std::optional<Account> ApiContext::OptionalAccount(const httplib::Request& request) {
    if (!request.has_header("Authorization")) {
        return std::nullopt;
    }
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    // rfind with position 0 tests for the prefix at the start, with its case as written. The order
    // matters: substr would throw on a header shorter than the prefix if it ran first.
    if (header.rfind(prefix, 0) != 0 || !IsWellFormedToken(header.substr(prefix.size()))) {
        throw ApiError(401, "unauthorized", "The Authorization header must be \"Bearer\" and the account's 64-digit token.");
    }
    // The stored hash is looked up by its index; the one found is compared in constant time.
    const Bytes hash = Sha256(header.substr(prefix.size()));
    std::optional<Account> account = Store.FindAccountByToken(hash);
    if (!account) {
        throw ApiError(401, "unauthorized", "The token belongs to no account (it may have moved to another device).");
    }
    // The limit is keyed by account id, so it can be applied only after the lookup, and it also
    // covers callers that come through RequireAccount.
    Limit(AccountLimiter, account->Id);
    return account;
}

Account ApiContext::RequireAccount(const httplib::Request& request) {
    std::optional<Account> account = OptionalAccount(request);
    if (!account) {
        throw ApiError(401, "unauthorized", "Sign in first: this needs the header \"Authorization: Bearer TOKEN\".");
    }
    return *account;
}

// The forwarded header counts only when the option is on and the connection comes from the
// loopback address; otherwise a client could choose its own limiter key by sending the header.
std::string ApiContext::ClientAddress(const httplib::Request& request) const {
    if (Options.TrustForwardedFor && (request.remote_addr == "127.0.0.1" || request.remote_addr == "::1") &&
        request.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw last; earlier entries are the client's own claims.
        const std::string forwarded = request.get_header_value("X-Forwarded-For");
        // From "a, b" this takes " b", then drops the leading space; without a comma the whole
        // value is used. A blank entry or one over 45 characters falls back to the connection's
        // address.
        const std::size_t comma = forwarded.rfind(',');
        std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
        last.erase(0, last.find_first_not_of(' '));
        if (!last.empty() && last.size() <= 45) {
            return last;
        }
    }
    return request.remote_addr;
}

// Allow reports the wait in seconds through its second argument, which goes into both the message
// and the Retry-After value.
void ApiContext::Limit(RateLimiter& limiter, const std::string& key) {
    int wait = 0;
    if (!limiter.Allow(key, wait)) {
        ApiError error(429, "rate-limited", "Too many requests; try again in " + std::to_string(wait) + " s.");
        error.RetryAfter = wait;
        throw error;
    }
}

// The order of the catch blocks matters: ApiError derives from std::runtime_error, so behind the
// std::exception block each refusal would become a 500.
httplib::Server::Handler Guarded(ApiHandler handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        try {
            handler(request, response);
        } catch (const ApiError& error) {
            if (error.RetryAfter > 0) {
                response.set_header("Retry-After", std::to_string(error.RetryAfter));
            }
            SendError(response, error.Status, error.Code, error.what());
        } catch (const DatabaseError& error) {
            std::cerr << "database: " << error.what() << std::endl;
            SendError(response, 503, "unavailable", "The database cannot be reached; try again shortly.");
        } catch (const std::exception& error) {
            std::cerr << "internal error: " << error.what() << std::endl;
            SendError(response, 500, "internal", "The server failed this request.");
        }
    };
}

void SendJson(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& response, int status, const std::string& code, const std::string& message) {
    SendJson(response, status, Json{{"error", code}, {"message", message}});
}

// Checks type, syntax and shape in that order, so callers can look up members at once.
Json ReadJsonObject(const httplib::Request& request) {
    const std::string type = request.get_header_value("Content-Type");
    // A prefix test, so "application/json; charset=utf-8" passes; a missing header reads as empty
    // text and gives 415.
    if (type.rfind("application/json", 0) != 0) {
        throw ApiError(415, "unsupported-media-type", "Send the body as JSON with \"Content-Type: application/json\".");
    }
    // With exceptions turned off, bad input yields a discarded value. A parse exception would end
    // up as a 500 instead of a 400.
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded()) {
        throw ApiError(400, "bad-json", "The body is not valid JSON.");
    }
    if (!body.is_object()) {
        throw ApiError(400, "bad-request", "The body must be a JSON object.");
    }
    return body;
}

namespace {

// The result refers into the body, which must outlive it. A member set to null counts as present
// and is left to the caller's type check.
const Json& Member(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) {
        throw ApiError(400, "bad-request", std::string("The body needs \"") + key + "\".");
    }
    return *it;
}

} // namespace

// Both bounds are inclusive, and high must not be negative because it is cast to unsigned below. A
// value written as 5.0 is refused, since the parser stores it as a floating-point number.
std::int64_t IntMember(const Json& body, const char* key, std::int64_t low, std::int64_t high) {
    const Json& value = Member(body, key);
    if (!value.is_number_integer()) {
        throw ApiError(400, "bad-request", std::string("\"") + key + "\" must be a whole number.");
    }
    // A number past the 64-bit range arrives as unsigned; it is out of range all the same.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
        throw ApiError(422, "out-of-range", std::string("\"") + key + "\" must be at most " + std::to_string(high) + ".");
    }
    // The check above ensures an unsigned value fits here; without it 18446744073709551615 would
    // turn into -1.
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high) {
        throw ApiError(422, "out-of-range", std::string("\"") + key + "\" must be from " + std::to_string(low) +
                                                " to " + std::to_string(high) + ".");
    }
    return number;
}

double NumberMember(const Json& body, const char* key, double low, double high) {
    const Json& value = Member(body, key);
    if (!value.is_number()) {
        throw ApiError(400, "bad-request", std::string("\"") + key + "\" must be a number.");
    }
    const auto number = value.get<double>();
    // NaN compares false with both bounds, so it needs the isfinite test to be refused.
    if (!std::isfinite(number) || number < low || number > high) {
        throw ApiError(422, "out-of-range", std::string("\"") + key + "\" is out of range.");
    }
    return number;
}

// The limit counts bytes, so a non-ASCII letter uses more than one. Empty text passes; callers
// that need content check for it.
std::string TextMember(const Json& body, const char* key, std::size_t maxLength) {
    const Json& value = Member(body, key);
    if (!value.is_string()) {
        throw ApiError(400, "bad-request", std::string("\"") + key + "\" must be a string.");
    }
    auto text = value.get<std::string>();
    if (text.size() > maxLength) {
        throw ApiError(422, "too-long", std::string("\"") + key + "\" is longer than " + std::to_string(maxLength) + " bytes.");
    }
    return text;
}

// Wall-clock milliseconds since the Unix epoch; the value can step back when the system clock is
// set.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace tarvelle::server
