/*
 * Turns the table of per-server accounts into JSON text and back, and moves that text to and from
 * one file in a given folder. Save writes what ToJson builds, and Load passes the file's text to
 * FromJson. FromJson throws on the first thing it cannot use, while Load catches that, has the
 * file set aside and answers with an empty table, so a start with unusable accounts goes on as if
 * there were none.
 */
#include "services/network/NetworkAccount.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace tarvelle {

namespace {

using Json = nlohmann::json;

} // namespace

std::string NetworkAccounts::ToJson() const {
    Json servers = Json::object();
    for (const auto& [url, account] : ByServer) {
        servers[url] = {{"id", account.Id},
                        {"name", account.Name},
                        {"token", account.Token},
                        {"recoveryCode", account.RecoveryCode},
                        {"signedIn", account.SignedIn}};
    }
    // With the replace handler, bytes that are not valid UTF-8 in a name are written as the
    // replacement character; the default handler would throw and nothing would be saved.
    return Json{{"servers", servers}}.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

NetworkAccounts NetworkAccounts::FromJson(const std::string& text) {
    // Exceptions are off here, so a syntax error gives a discarded value and is reported by the
    // check below in the same words as a wrong shape.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("servers") ||
        !root["servers"].is_object()) {
        throw std::invalid_argument("it is not a JSON object with \"servers\"");
    }
    NetworkAccounts accounts;
    // One bad entry rejects the whole text, because the throw leaves before accounts is returned.
    // An empty "servers" object is fine and gives an empty table.
    for (const auto& item : root["servers"].items()) {
        const Json& entry = item.value();
        // Parser messages could quote a token; only the field's name is told.
        auto member = [&entry](const char* key) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) {
                throw std::invalid_argument(std::string("an account has no text \"") + key + "\"");
            }
            return entry[key].get<std::string>();
        };
        // Braced values are evaluated left to right, so with several fields missing the message
        // names the first of them. SignedIn starts as false and is set once its type has been
        // checked.
        NetworkAccount account{member("id"), member("name"), member("token"), member("recoveryCode"), false};
        if (!entry.contains("signedIn") || !entry["signedIn"].is_boolean()) {
            throw std::invalid_argument("an account has no \"signedIn\"");
        }
        account.SignedIn = entry["signedIn"].get<bool>();
        accounts.ByServer[item.key()] = std::move(account);
    }
    return accounts;
}

NetworkAccounts NetworkAccounts::Load(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    try {
        const std::optional<std::string> text = engine::files::ReadTextIfPresent(file);
        return text ? FromJson(*text) : NetworkAccounts{};
    } catch (const std::exception& damage) {
        // Holds the outcome for the case that SetAside throws; the warning is then still logged
        // and the player still gets an empty table.
        std::string setAside = "it could not be moved aside";
        try {
            setAside = "it was moved to '" + engine::files::SetAside(file).string() + "'";
        } catch (const engine::FileError&) {
        }
        engine::Log::Warning("The game service accounts '" + file.string() + "' cannot be used: " +
                             damage.what() + "; " + setAside + " and the player signs in anew.");
        return {};
    }
}

void NetworkAccounts::Save(const std::filesystem::path& folder) const {
    engine::files::WriteTextAtomic(folder / FileName, ToJson(), engine::files::FileAccess::OwnerOnly);
}

} // namespace tarvelle
