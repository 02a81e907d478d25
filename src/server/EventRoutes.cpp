/*
 * Accepts batches of analytics events, from signed-in players or anonymous ones, and stores them.
 * The handler checks the batch as a whole, turns each entry into a record through CheckedEvent and
 * passes the records to the store in a single call. A refused entry throws and so ends the request
 * before anything is stored.
 */
#include "server/ApiRoutes.h"

#include <regex>

namespace tarvelle::server {

namespace {

// The error messages below spell out 100 and 20 as text, so a change here must be made there too.
constexpr std::size_t MaxEventsPerBatch = 100;
constexpr std::size_t MaxParameters = 20;
constexpr std::size_t MaxParameterText = 256;

// Used for parameter keys as well as event names, so both share the 64-character limit.
bool IsEventName(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// Checks the shape only: a month of 13 passes. The fraction and the zone may be left out. The
// pattern is static so that it is built once.
bool IsIsoTime(const std::string& time) {
    static const std::regex pattern(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?(Z|[+-]\d{2}:?\d{2})?)");
    return time.size() <= 40 && std::regex_match(time, pattern);
}

// The index serves only to name the faulty entry in messages, such as "events[3]".
AnalyticsEventRecord CheckedEvent(const Json& event, std::size_t index) {
    const std::string where = "events[" + std::to_string(index) + "]";
    if (!event.is_object()) {
        throw ApiError(400, "bad-request", where + " must be an object.");
    }
    AnalyticsEventRecord record;
    record.Name = TextMember(event, "name", 64);
    if (!IsEventName(record.Name)) {
        throw ApiError(422, "invalid-event", where + ".name must be letters, digits and '_'.");
    }
    record.Time = TextMember(event, "time", 40);
    if (!IsIsoTime(record.Time)) {
        throw ApiError(422, "invalid-event", where + ".time must be an ISO-8601 date and time.");
    }
    // Entries are copied one by one after their check. An event without params is stored with
    // "{}", while params set to null is refused.
    Json params = Json::object();
    if (const auto it = event.find("params"); it != event.end()) {
        if (!it->is_object() || it->size() > MaxParameters) {
            throw ApiError(422, "invalid-event", where + ".params must be an object of at most 20 entries.");
        }
        for (const auto& [key, value] : it->items()) {
            // The type test comes first because get would throw on a non-string. Booleans, nulls,
            // arrays and nested objects are refused.
            const bool text = value.is_string() && value.get<std::string>().size() <= MaxParameterText;
            if (!IsEventName(key) || !(text || value.is_number())) {
                throw ApiError(422, "invalid-event", where + ".params holds a key or value of the wrong kind.");
            }
            params[key] = value;
        }
    }
    record.Params = params.dump();
    return record;
}

} // namespace

void AddEventRoutes(httplib::Server& server, ApiContext& context) {
    server.Post("/api/v1/events", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        // Without an Authorization header the events are stored with no account id; a bad token
        // still gives 401.
        const std::optional<Account> account = context.OptionalAccount(request);
        const Json body = ReadJsonObject(request);
        const auto events = body.find("events");
        if (events == body.end() || !events->is_array()) {
            throw ApiError(400, "bad-request", "The body needs \"events\", an array.");
        }
        if (events->size() > MaxEventsPerBatch) {
            throw ApiError(422, "too-many-events", "Send at most 100 events at once.");
        }
        std::vector<AnalyticsEventRecord> records;
        for (std::size_t i = 0; i < events->size(); ++i) {
            records.push_back(CheckedEvent((*events)[i], i));
        }
        // An empty array skips the store and is answered with 202 and a count of 0.
        if (!records.empty()) {
            context.Store.StoreEvents(account ? std::optional(account->Id) : std::nullopt, records, NowMs());
        }
        SendJson(response, 202, Json{{"stored", records.size()}});
    }));
}

} // namespace tarvelle::server
