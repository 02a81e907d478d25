/*
 * Serves reads and posts of scores under /api/v1/leaderboard. A read turns the query into a span,
 * a starting point and a count, asks the store for one page and writes it as JSON; a post needs an
 * account and hands the store a single value. Parameters are checked before the store is called,
 * and a bad one leaves the handler as an ApiError. Ranks come ready from the store, and nothing is
 * kept here between requests.
 */
#include "profile/GameSave.h"
#include "server/ApiRoutes.h"

namespace tarvelle::server {

namespace {

Json EntryJson(const ScoreEntry& entry) {
    return Json{{"rank", entry.Rank}, {"name", entry.Name}, {"value", entry.Value}};
}

LeaderboardSpan SpanParameter(const httplib::Request& request) {
    const std::string span = request.has_param("span") ? request.get_param_value("span") : "all-time";
    if (span == "all-time") {
        return LeaderboardSpan::AllTime;
    }
    if (span == "weekly") {
        return LeaderboardSpan::Weekly;
    }
    if (span == "daily") {
        return LeaderboardSpan::Daily;
    }
    throw ApiError(400, "bad-request", "span is all-time, weekly or daily.");
}

int CountParameter(const httplib::Request& request) {
    if (!request.has_param("count")) {
        return 10;
    }
    const std::string text = request.get_param_value("count");
    // Digits only, and three at most, so std::stoi below can neither throw nor overflow. "+5" and
    // "10.5" stop here, while "000" and "999" get through and fail the range check instead.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
        throw ApiError(400, "bad-request", "count is a whole number from 1 to 100.");
    }
    const int count = std::stoi(text);
    if (count < 1 || count > 100) {
        throw ApiError(400, "bad-request", "count is a whole number from 1 to 100.");
    }
    return count;
}

} // namespace

void AddLeaderboardRoutes(httplib::Server& server, ApiContext& context) {
    server.Get("/api/v1/leaderboard", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const LeaderboardSpan span = SpanParameter(request);
        const std::string start = request.has_param("start") ? request.get_param_value("start") : "top";
        if (start != "top" && start != "player") {
            throw ApiError(400, "bad-request", "start is top or player.");
        }
        const int count = CountParameter(request);
        // A token is optional for the top of the board. When there is one, its account goes to the
        // store even for start=top, so the page can also carry the player's own row.
        std::optional<Account> account = context.OptionalAccount(request);
        if (start == "player" && !account) {
            throw ApiError(401, "unauthorized", "start=player needs the player's token.");
        }
        const LeaderboardPage page =
            context.Store.Leaderboard(span, start == "player", count, account ? std::optional(account->Id) : std::nullopt, NowMs());
        Json scores = Json::array();
        for (const ScoreEntry& entry : page.Scores) {
            scores.push_back(EntryJson(entry));
        }
        Json body{{"scores", scores}};
        // Without a score in this span the "player" key is left out, not sent as null.
        if (page.Player) {
            body["player"] = EntryJson(*page.Player);
        }
        SendJson(response, 200, body);
    }));

    server.Post("/api/v1/leaderboard", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const Account account = context.RequireAccount(request);
        const std::int64_t value = IntMember(ReadJsonObject(request), "value", 1, GameSave::MaxUnlockedLevel);
        // The answer carries only the best value; posted.Flagged is not passed on to the client.
        const ScorePosted posted = context.Store.PostScore(account.Id, value, NowMs());
        SendJson(response, 200, Json{{"accepted", true}, {"best", posted.Best}});
    }));
}

} // namespace tarvelle::server
