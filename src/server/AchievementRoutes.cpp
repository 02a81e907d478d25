/*
 * Registers the routes that list an account's achievements and report progress on one, either as a
 * percentage or as a number of steps. Each handler first resolves the account, then the
 * achievement id from the path, then the body, and only then calls the store. The two reporting
 * routes answer with the state the store returns, not with the numbers the client sent.
 */
#include "server/AchievementCatalog.h"
#include "server/ApiRoutes.h"

namespace tarvelle::server {

namespace {

// Reads the first capture group of the route's pattern, so it works only for routes whose pattern
// captures the id there. An id outside the catalog ends the request with 404 before the store is
// asked.
std::string KnownAchievement(const httplib::Request& request) {
    const std::string id = request.matches[1];
    if (!FindAchievement(id)) {
        throw ApiError(404, "unknown-achievement", "The game has no achievement \"" + id.substr(0, 80) + "\".");
    }
    return id;
}

} // namespace

void AddAchievementRoutes(httplib::Server& server, ApiContext& context) {
    server.Get("/api/v1/achievements", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const Account account = context.RequireAccount(request);
        // Starting from an explicit array makes an account without achievements answer [] instead
        // of null.
        Json list = Json::array();
        for (const AchievementState& state : context.Store.Achievements(account.Id)) {
            list.push_back(Json{{"id", state.Id}, {"unlocked", state.Unlocked}, {"steps", state.Steps}, {"percent", state.Percent}});
        }
        SendJson(response, 200, Json{{"achievements", list}});
    }));

    server.Post(R"(/api/v1/achievements/([^/]+)/progress)",
                Guarded([&context](const httplib::Request& request, httplib::Response& response) {
                    // The account is checked first, so a request without a valid token gets 401
                    // even when its achievement id is unknown.
                    const Account account = context.RequireAccount(request);
                    const std::string id = KnownAchievement(request);
                    // Both ends are allowed: 0 and 100 pass, 100.5 gives 422.
                    const double percent = NumberMember(ReadJsonObject(request), "percent", 0.0, 100.0);
                    const AchievementState state = context.Store.ReportProgress(account.Id, id, percent);
                    SendJson(response, 200, Json{{"id", state.Id}, {"unlocked", state.Unlocked}, {"percent", state.Percent}});
                }));

    server.Post(R"(/api/v1/achievements/([^/]+)/increment)",
                Guarded([&context](const httplib::Request& request, httplib::Response& response) {
                    const Account account = context.RequireAccount(request);
                    const std::string id = KnownAchievement(request);
                    const Json body = ReadJsonObject(request);
                    const std::int64_t steps = IntMember(body, "steps", 1, 1'000'000);
                    const std::string requestId = TextMember(body, "requestId", 64);
                    // TextMember refuses a missing or overlong requestId but lets an empty string
                    // through, so that case is refused here.
                    if (requestId.empty()) {
                        throw ApiError(422, "invalid-request-id", "\"requestId\" must not be empty.");
                    }
                    const AchievementState state = context.Store.Increment(account.Id, id, steps, requestId);
                    SendJson(response, 200, Json{{"id", state.Id}, {"steps", state.Steps}, {"unlocked", state.Unlocked}});
                }));
}

} // namespace tarvelle::server
