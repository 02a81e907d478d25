/*
 * Registers the HTTP routes that create an account, show it, rename it and recover it by code.
 * Each handler runs inside Guarded, so a check refuses a request by throwing ApiError and the
 * lines after it can rely on checked values. New tokens and recovery codes leave in the response
 * as plain text, while the store is handed only their hashes.
 */
#include "server/ApiRoutes.h"
#include "server/Crypto.h"

#include <algorithm>

namespace tarvelle::server {

namespace {

constexpr std::size_t MaxNameLength = 20;

Json AccountJson(const Account& account) {
    return Json{{"id", account.Id}, {"name", account.Name}};
}

// A body that may be empty: an empty one reads as {}.
void RequireEmptyOrJson(const httplib::Request& request) {
    // A body that is present must still be a JSON object sent as JSON; its content is then
    // dropped, as only the check matters.
    if (!request.body.empty()) {
        (void)ReadJsonObject(request);
    }
}

} // namespace

// Trims spaces at both ends, then checks what remains, so padding does not count towards the
// length. Text that is empty or all spaces gives nullopt.
std::optional<std::string> ValidDisplayName(const std::string& typed) {
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    // For "  Ann " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters
    // remain.
    std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
               c == '_' || c == '.';
    });
    if (!allowed || name.size() > MaxNameLength) {
        return std::nullopt;
    }
    return name;
}

void AddAccountRoutes(httplib::Server& server, ApiContext& context) {
    server.Post("/api/v1/accounts", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        RequireEmptyOrJson(request);
        ApiContext::Limit(context.CreationLimiter, context.ClientAddress(request));
        Account account{NewAccountId(), ""};
        // The suffix comes from a second random id, so the name reveals no part of the account's
        // own id. An id starting "3fa9" gives "Player-3FA9"; four hex digits can repeat, so names
        // are not unique.
        std::string suffix = NewAccountId().substr(0, 4);
        std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
        account.Name = "Player-" + suffix;
        const std::string token = NewToken();
        const std::string recoveryCode = NewRecoveryCode();
        context.Store.CreateAccount(account, Sha256(token), Sha256(recoveryCode), NowMs());
        SendJson(response, 201,
                 Json{{"id", account.Id}, {"token", token}, {"name", account.Name}, {"recoveryCode", recoveryCode}});
    }));

    server.Get("/api/v1/me", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        SendJson(response, 200, AccountJson(context.RequireAccount(request)));
    }));

    server.Put("/api/v1/me/name", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        Account account = context.RequireAccount(request);
        const Json body = ReadJsonObject(request);
        // Up to 200 bytes are read so that a padded name can still be trimmed to fit; longer text
        // is refused as too long before trimming.
        const std::optional<std::string> name = ValidDisplayName(TextMember(body, "name", 200));
        if (!name) {
            throw ApiError(422, "invalid-name", "A name has 1 to 20 letters, digits, spaces, '-', '_' or '.'.");
        }
        context.Store.Rename(account.Id, *name);
        account.Name = *name;
        SendJson(response, 200, AccountJson(account));
    }));

    server.Post("/api/v1/recover", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        // Counted before the code is looked at, so guessing costs the same whether it hits or not.
        ApiContext::Limit(context.RecoveryLimiter, context.ClientAddress(request));
        const Json body = ReadJsonObject(request);
        // The typed code must be brought to the exact form NewRecoveryCode produces, because the
        // lookup compares hashes of the text.
        const std::optional<std::string> code = NormalizeRecoveryCode(TextMember(body, "recoveryCode", 64));
        if (!code) {
            throw ApiError(422, "invalid-code", "A recovery code is four groups of five letters and digits.");
        }
        const std::string token = NewToken();
        const std::string newCode = NewRecoveryCode();
        // The replacement token and code are made beforehand so that their hashes go to the store
        // in the same call as the old code's hash. They are discarded if no account matches.
        const std::optional<Account> account = context.Store.Recover(Sha256(*code), Sha256(token), Sha256(newCode));
        if (!account) {
            throw ApiError(404, "unknown-code", "No account has this recovery code.");
        }
        SendJson(response, 200,
                 Json{{"id", account->Id}, {"token", token}, {"name", account->Name}, {"recoveryCode", newCode}});
    }));
}

} // namespace tarvelle::server
