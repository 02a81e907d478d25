// The server as an intruder meets it: other players' records, forged tokens, malformed and
// oversized requests, floods, foreign origins, and what the log may never hold.
#include "server/ServerFixture.h"

#include "server/Crypto.h"

namespace tarvelle::testing {
namespace {

using ServerSecurityTest = ServerTest;

const std::string SavePath = "/api/v1/saves/game_save_001";

// base is the version the client believes is stored: 0 for a first save, as in SaveBody(0, 40),
// and 1 to claim an earlier one.
Json SaveBody(int base, int progress) {
    return Json{{"baseVersion", base}, {"description", "d"}, {"playedMs", 1}, {"data", CloudRecordBase64(progress)}};
}

// The owner stores a save, a score and an achievement first; the intruder then tries the same
// paths with a valid token of its own. The setup uses ASSERT because the later checks mean nothing
// without those records.
TEST_P(ServerSecurityTest, NoAccountReachesAnotherAccountsRecords) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount owner = CreateAccount(*client);
    const TestAccount intruder = CreateAccount(*client);
    ASSERT_EQ(Send(*client, "PUT", SavePath, owner.token, SaveBody(0, 40)).status, 200);
    ASSERT_EQ(Send(*client, "POST", "/api/v1/leaderboard", owner.token, Json{{"value", 40}}).status, 200);
    ASSERT_EQ(Send(*client, "POST", "/api/v1/achievements/placeholder-achievement-mastery-i/progress", owner.token,
                   Json{{"percent", 100.0}}).status, 200);

    // Saved games are named within the account: the owner's name means nothing to another.
    EXPECT_EQ(Send(*client, "GET", SavePath, intruder.token).status, 404);
    EXPECT_EQ(Send(*client, "GET", "/api/v1/saves", intruder.token).body["saves"], Json::array());
    // Base version 1 claims a save the intruder never made. The conflict must report a null
    // current, since anything else would hand over the owner's record.
    const Answer overwrite = Send(*client, "PUT", SavePath, intruder.token, SaveBody(1, 1));
    EXPECT_EQ(overwrite.status, 409);
    EXPECT_TRUE(overwrite.body["current"].is_null());
    EXPECT_EQ(Send(*client, "DELETE", SavePath, intruder.token).status, 404);
    // The intruder's own save under the same name succeeds, yet the owner still reads progress 40,
    // so the two records exist side by side.
    ASSERT_EQ(Send(*client, "PUT", SavePath, intruder.token, SaveBody(0, 2)).status, 200);
    EXPECT_EQ(Send(*client, "GET", SavePath, owner.token).body["data"], CloudRecordBase64(40));

    const Answer achievements = Send(*client, "GET", "/api/v1/achievements", intruder.token);
    for (const Json& a : achievements.body["achievements"]) {
        EXPECT_FALSE(a["unlocked"].get<bool>()) << a.dump();
    }
    // Scores are kept per account too: after the intruder posts 2, the owner's entry still shows
    // 40.
    ASSERT_EQ(Send(*client, "POST", "/api/v1/leaderboard", intruder.token, Json{{"value", 2}}).status, 200);
    EXPECT_EQ(Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=player&count=1", owner.token).body["player"]["value"], 40);

    // Tokens that are not the owner's: forged, cut, altered, in the wrong scheme, or none.
    std::string altered = owner.token;
    // Changes one character in the middle, choosing b where an a already stands so that the token
    // differs in every case.
    altered[10] = altered[10] == 'a' ? 'b' : 'a';
    // The shortened and the lengthened token would pass a comparison that looks only at a common
    // prefix. The new one has the right form but belongs to no account.
    for (const std::string& header :
         {"Bearer " + server::NewToken(), "Bearer " + owner.token.substr(0, 63), "Bearer " + altered, "Basic " + owner.token,
          "Bearer " + owner.token + "0", std::string("Bearer ")}) {
        // The token argument is empty so that Send adds no Authorization header beside the one
        // under test.
        const Answer answer = Send(*client, "GET", SavePath, "", std::nullopt, {{"Authorization", header}});
        EXPECT_EQ(answer.status, 401) << header;
        EXPECT_EQ(answer.body["error"], "unauthorized");
    }
    for (const char* path : {"/api/v1/me", "/api/v1/saves", "/api/v1/achievements"}) {
        EXPECT_EQ(Send(*client, "GET", path).status, 401) << path;
    }
    EXPECT_EQ(Send(*client, "POST", "/api/v1/leaderboard", "", Json{{"value", 999}}).status, 401);
}

// The cases go to the HTTP client directly, because Send can only produce valid JSON with a JSON
// content type.
TEST_P(ServerSecurityTest, MalformedAndOversizedRequestsGetAClear4xx) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount player = CreateAccount(*client);
    // Each case carries a valid token, so the status comes from the malformed request and not from
    // a missing login.
    const httplib::Headers auth{{"Authorization", "Bearer " + player.token}};
    // This is valid base64 of something that is not a game record, so it gets past decoding and is
    // refused with 422, whereas *** is not base64 at all and gets 400.
    const std::string foreign = server::Base64Encode(server::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd'});
    // 65 KiB become 88,748 base64 characters. That is well under the 200 KiB body that earns 413,
    // so the save is refused for its data with 422.
    const std::string huge = server::Base64Encode(server::Bytes(65 * 1024, 0));

    struct Case {
        std::string method;
        std::string path;
        std::string body;
        std::string type;
        int status;
    };
    // For scores, broken JSON, a missing value or a wrong type gives 400, while an integer out of
    // range gives 422. 18446744073709551615 is the largest unsigned 64-bit number and would turn
    // into -1 if forced into a signed one.
    const std::vector<Case> cases{
        {"POST", "/api/v1/leaderboard", "{\"value\": ", "application/json", 400},
        {"POST", "/api/v1/leaderboard", "[1]", "application/json", 400},
        {"POST", "/api/v1/leaderboard", "{}", "application/json", 400},
        {"POST", "/api/v1/leaderboard", "{\"value\": \"9\"}", "application/json", 400},
        {"POST", "/api/v1/leaderboard", "{\"value\": 1.5}", "application/json", 400},
        {"POST", "/api/v1/leaderboard", "{\"value\": 0}", "application/json", 422},
        {"POST", "/api/v1/leaderboard", "{\"value\": 1000001}", "application/json", 422},
        {"POST", "/api/v1/leaderboard", "{\"value\": 18446744073709551615}", "application/json", 422},
        {"POST", "/api/v1/leaderboard", "{\"value\": 5}", "text/plain", 415},
        {"POST", "/api/v1/leaderboard", "{\"value\": \"" + std::string(200 * 1024, 'x') + "\"}", "application/json", 413},
        {"PUT", SavePath, "{\"baseVersion\":0,\"description\":\"\",\"playedMs\":0,\"data\":\"***\"}", "application/json", 400},
        {"PUT", SavePath, "{\"baseVersion\":0,\"description\":\"\",\"playedMs\":0,\"data\":\"" + foreign + "\"}", "application/json", 422},
        {"PUT", SavePath, "{\"baseVersion\":0,\"description\":\"\",\"playedMs\":0,\"data\":\"" + huge + "\"}", "application/json", 422},
        {"PUT", SavePath, "{\"baseVersion\":-1,\"description\":\"\",\"playedMs\":0,\"data\":\"\"}", "application/json", 422},
        {"PUT", "/api/v1/saves/..%2F..%2Fetc", "{}", "application/json", 404},
        {"PUT", "/api/v1/saves/a%20b", "{}", "application/json", 400},
        {"PUT", "/api/v1/saves/" + std::string(65, 'a'), "{}", "application/json", 400},
        {"PUT", "/api/v1/me/name", "{\"name\": 7}", "application/json", 400},
        {"POST", "/api/v1/achievements/placeholder-achievement-mastery-i/progress", "{\"percent\": 101}", "application/json", 422},
        {"POST", "/api/v1/achievements/placeholder-achievement-mastery-i/increment", "{\"steps\": 1}", "application/json", 400},
        {"POST", "/api/v1/events", "{\"events\": {}}", "application/json", 400},
        {"POST", "/api/v1/events", "{\"events\": [{\"name\": \"x y\", \"time\": \"2027-01-01T00:00:00Z\"}]}", "application/json", 422},
        {"POST", "/api/v1/events", "{\"events\": [{\"name\": \"x\", \"time\": \"yesterday\"}]}", "application/json", 422},
        {"POST", "/api/v1/recover", "{\"recoveryCode\": \"'; DROP TABLE accounts; --\"}", "application/json", 422},
        {"GET", "/api/v1/leaderboard?span=yearly&start=top&count=5", "", "", 400},
        {"GET", "/api/v1/leaderboard?span=all-time&start=top&count=0", "", "", 400},
        {"GET", "/api/v1/leaderboard?span=all-time&start=top&count=101", "", "", 400},
        {"GET", "/api/v1/no-such-thing", "", "", 404},
    };
    for (const Case& c : cases) {
        httplib::Result result = c.method == "GET"  ? client->Get(c.path.c_str(), auth)
                                 : c.method == "PUT" ? client->Put(c.path.c_str(), auth, c.body, c.type.c_str())
                                                     : client->Post(c.path.c_str(), auth, c.body, c.type.c_str());
        // The result is dereferenced below, so a lost connection has to end the test here. Paths
        // and bodies are cut to 80 characters in messages because one body is over 200 KiB.
        ASSERT_TRUE(result) << c.method << " " << c.path.substr(0, 80);
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path.substr(0, 80) << " " << c.body.substr(0, 80);
        // Parsing without exceptions lets a reply that is not JSON fail the check below with its
        // text shown, instead of aborting the test.
        const Json body = Json::parse(result->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error") && body.contains("message")) << result->body.substr(0, 200);
    }
    // Builds 101 events that are alike and well formed, with a comma before each but the first, so
    // that their number is what gets refused.
    std::string events = "{\"events\": [";
    for (int i = 0; i < 101; ++i) {
        events += std::string(i == 0 ? "" : ",") + "{\"name\": \"e\", \"time\": \"2027-01-01T00:00:00Z\"}";
    }
    EXPECT_EQ(client->Post("/api/v1/events", auth, events + "]}", "application/json")->status, 422);
    // start=player asks for the caller's own place, which needs an account, so the request without
    // a token gets 401.
    EXPECT_EQ(Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=player&count=5").status, 401);
    // After all that the account is as it was, and the server still answers.
    EXPECT_EQ(Send(*client, "GET", "/api/v1/saves", player.token).body["saves"], Json::array());
    EXPECT_EQ(Send(*client, "GET", "/health").status, 200);
}

// Uses two servers on one database: the first with a low general limit, the second with the limits
// that apply when no option is given.
TEST_P(ServerSecurityTest, FloodsAndGuessedRecoveryCodesAreSlowedWith429) {
    auto server = StartServer({"--rate-limit", "2"});
    auto client = server->Client();
    int limited = 0;
    std::string retryAfter;
    // Ends at the first 429, so limited is 0 or 1. The cap of 100 requests makes a server that
    // never limits fail the test instead of looping forever.
    for (int i = 0; i < 100 && limited == 0; ++i) {
        const Answer answer = Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=top&count=1");
        if (answer.status == 429) {
            ++limited;
            retryAfter = answer.headers.count("Retry-After") != 0 ? answer.headers.find("Retry-After")->second : "";
            EXPECT_EQ(answer.body["error"], "rate-limited");
        }
    }
    EXPECT_EQ(limited, 1);
    // A missing header leaves the string empty, which atoi reads as 0, so this checks both that
    // the header is there and that it asks for at least a second.
    EXPECT_GE(std::atoi(retryAfter.c_str()), 1);
    // The health check is for the machines that watch the server and is never limited.
    EXPECT_EQ(Send(*client, "GET", "/health").status, 200);

    // The empty list replaces the fixture's default of --rate-limit 0, leaving this server with
    // its own limits.
    auto open = StartServer({});
    auto other = open->Client();
    std::vector<int> statuses;
    // Each try uses a freshly made code that belongs to no account: five are looked up and answer
    // 404, and the last two are refused with 429 before that.
    for (int i = 0; i < 7; ++i) {
        statuses.push_back(Send(*other, "POST", "/api/v1/recover", "", Json{{"recoveryCode", server::NewRecoveryCode()}}).status);
    }
    EXPECT_EQ(statuses, (std::vector<int>{404, 404, 404, 404, 404, 429, 429}));
    int created = 0;
    int refused = 0;
    // Ten of twelve creations succeed although recovery is already exhausted for this client, so
    // the two are counted apart. Since 10 and 2 add up to 12, no other status can have occurred.
    for (int i = 0; i < 12; ++i) {
        const int status = Send(*other, "POST", "/api/v1/accounts", "", Json::object()).status;
        created += status == 201 ? 1 : 0;
        refused += status == 429 ? 1 : 0;
    }
    EXPECT_EQ(created, 10);
    EXPECT_EQ(refused, 2);
}

TEST_P(ServerSecurityTest, OnlyConfiguredOriginsMayCallFromAPage) {
    auto server = StartServer({"--rate-limit", "0", "--allow-origin", "https://play.example"});
    auto client = server->Client();
    // Sends a plain GET with the given Origin header, as a browser does for a page on that site.
    const auto origin = [&](const std::string& value) {
        return Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=top&count=1", "", std::nullopt, {{"Origin", value}});
    };
    const Answer allowed = origin("https://play.example");
    // Must stop the test on failure, because the next line dereferences the header it finds.
    ASSERT_EQ(allowed.headers.count("Access-Control-Allow-Origin"), 1U);
    EXPECT_EQ(allowed.headers.find("Access-Control-Allow-Origin")->second, "https://play.example");
    // The second origin starts with the allowed one and would pass a prefix match; null is what
    // browsers send for pages without an origin of their own, such as sandboxed frames. Refusal
    // shows in the missing header, without which a browser keeps the answer from the page.
    for (const char* foreign : {"https://evil.example", "https://play.example.evil", "null"}) {
        EXPECT_EQ(origin(foreign).headers.count("Access-Control-Allow-Origin"), 0U) << foreign;
    }
    // A browser sends this OPTIONS request by itself before a cross-origin PUT with an
    // Authorization header, and goes on only if the answer permits both. It uses the client
    // directly, as Send has no OPTIONS.
    const auto preflight = [&](const std::string& value) {
        return client->Options("/api/v1/saves/game_save_001",
                               {{"Origin", value}, {"Access-Control-Request-Method", "PUT"},
                                {"Access-Control-Request-Headers", "authorization, content-type"}});
    };
    const httplib::Result good = preflight("https://play.example");
    EXPECT_EQ(good->status, 204);
    // Without Authorization in this list a browser would not send the player's token, and saving
    // from the allowed page would fail.
    EXPECT_NE(good->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
    const httplib::Result evil = preflight("https://evil.example");
    EXPECT_EQ(evil->status, 403);
    EXPECT_FALSE(evil->has_header("Access-Control-Allow-Origin"));
}

TEST_P(ServerSecurityTest, TheLogHasOneLinePerRequestAndNoSecret) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount player = CreateAccount(*client);
    // Recovery gives out a new token and a new code, and the old token stops working, as the 200
    // and the 401 below show.
    const Answer moved = Send(*client, "POST", "/api/v1/recover", "", Json{{"recoveryCode", player.recoveryCode}});
    const std::string token = moved.body["token"];
    EXPECT_EQ(Send(*client, "GET", "/api/v1/me", token).status, 200);
    EXPECT_EQ(Send(*client, "GET", "/api/v1/me", player.token).status, 401);
    // Stop waits for the process and then for the reader thread, so the log is complete; read
    // earlier, it might lack the last requests.
    server->Stop();
    const std::string log = server->Log();
    // Covers both generations: the token and code from account creation and those that replaced
    // them.
    for (const std::string& secret : {player.token, token, player.recoveryCode, moved.body["recoveryCode"].get<std::string>()}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a secret";
    }
    EXPECT_NE(log.find("POST /api/v1/accounts 201"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /api/v1/recover 200"), std::string::npos) << log;
    // The 401 is the request with the old token, so refused requests are logged as well.
    EXPECT_NE(log.find("GET /api/v1/me 401"), std::string::npos) << log;
}

TEST_P(ServerSecurityTest, AScoreNeverFallsAndARiseBeyondPlayIsKeptForReview) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount player = CreateAccount(*client);
    // Posts a score for the one player; the best in the answer is the highest value accepted so
    // far, not necessarily the one just sent.
    const auto post = [&](int value) { return Send(*client, "POST", "/api/v1/leaderboard", player.token, Json{{"value", value}}); };
    EXPECT_EQ(post(3).body["best"], 3);
    EXPECT_EQ(post(4).body["best"], 4);
    // Reads the table over a separate connection while the server runs. Rising from 3 to 4 is
    // ordinary play and leaves no row.
    EXPECT_EQ(database->Query("SELECT COUNT(*) FROM score_reviews")[0].Int(0), 0);
    // Progress from an old profile or another device: it counts, and is kept for a look.
    const Answer jump = post(600);
    EXPECT_EQ(jump.status, 200);
    EXPECT_EQ(jump.body["best"], 600);
    // A lower score is accepted but changes nothing: the best stays 600.
    EXPECT_EQ(post(2).body["best"], 600);
    // 1000000 is the highest score accepted; one more is refused with 422 and stores nothing.
    EXPECT_EQ(post(1000000).body["best"], 1000000);
    EXPECT_EQ(post(1000001).status, 422);
    const auto reviews = database->Query("SELECT previous, value FROM score_reviews ORDER BY id");
    // Two rows for six posts: only the rises from 4 to 600 and from 600 to 1000000 were kept, not
    // the small steps, the lower score or the refused one.
    ASSERT_EQ(reviews.size(), 2U);
    EXPECT_EQ(reviews[0].Int(0), 4);
    EXPECT_EQ(reviews[0].Int(1), 600);
    EXPECT_EQ(reviews[1].Int(1), 1000000);
}

// Without this, gtest has no parameters for the TEST_P bodies above and would run none of them.
TARVELLE_SERVER_BACKENDS(ServerSecurityTest);

} // namespace
} // namespace tarvelle::testing
