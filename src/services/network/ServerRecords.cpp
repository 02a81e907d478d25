/*
 * Turns answer bodies into typed values in two steps: Parse makes JSON without throwing, then the
 * record readers fetch their fields through Text and Number. A missing field or one of another
 * type gives none, and a single such field rejects the whole saved game or account. Nothing is
 * kept between calls.
 */
#include "services/network/ServerRecords.h"

#include "services/network/Base64.h"

#include <chrono>
#include <cstdio>

namespace tarvelle::server_records {

using Json = nlohmann::json;

// The false turns exceptions off. The discarded value is not an object, so Text and Number give
// none for it and callers need no check of their own.
nlohmann::json Parse(const std::string& body) {
    return Json::parse(body, nullptr, false);
}

std::optional<std::string> Text(const Json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<std::int64_t> Number(const Json& object, const char* key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(key);
    // Only whole numbers pass: 3 is taken, while 3.5 and the text "3" give none.
    if (it == object.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

std::optional<CachedSavedGame> SavedGame(const Json& record) {
    const auto version = Number(record, "version");
    const auto description = Text(record, "description");
    const auto playedMs = Number(record, "playedMs");
    const auto data = Text(record, "data");
    if (!version || !description || !playedMs || !data) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = base64::Decode(*data);
    if (!bytes) {
        return std::nullopt;
    }
    return CachedSavedGame{*version, *description, *playedMs, std::move(*bytes)};
}

std::optional<NetworkAccount> Account(const Json& body) {
    const auto id = Text(body, "id");
    const auto token = Text(body, "token");
    const auto name = Text(body, "name");
    const auto code = Text(body, "recoveryCode");
    // An empty token is refused as well, since requests are signed with it; the other texts may be
    // empty.
    if (!id || !token || !name || !code || token->empty()) {
        return std::nullopt;
    }
    return NetworkAccount{*id, *name, *token, *code, true};
}

std::optional<std::int64_t> ModifiedMs(const Json& record) {
    if (const auto ms = Number(record, "modified")) {
        return ms;
    }
    const auto text = Text(record, "modified");
    if (!text) {
        return std::nullopt;
    }
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // All six fields must be read; whatever follows the seconds is ignored, so a fraction is lost.
    // "1970-01-02T00:00:01Z" gives 86401000.
    if (std::sscanf(text->c_str(), "%4d-%2u-%2uT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) !=
        6) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // Refuses days the calendar lacks, such as 30 February.
    if (!date.ok()) {
        return std::nullopt;
    }
    const auto when = std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
                      std::chrono::seconds{second};
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

} // namespace tarvelle::server_records
