// The game service's API against a real server process: accounts, the leaderboard's ranks,
// achievements, saved games with their versions, analytics and recovery.
#include "server/ServerFixture.h"

#include <chrono>
#include <regex>
#include <thread>

namespace tarvelle::testing {
namespace {

using ServerApiTest = ServerTest;

const std::string MasteryI = "placeholder-achievement-mastery-i";

// The ASSERT below needs a function returning void, and its failure ends this helper alone: the
// calling test carries on.
void PostScore(httplib::Client& client, const TestAccount& account, int value) {
    // Ties are settled by who reached the value first, to the millisecond: keep the posts apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const Answer answer = Send(client, "POST", "/api/v1/leaderboard", account.token, Json{{"value", value}});
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
}

// Folds name and rank into one string, so a row of rank 1 named Ben with value 12 becomes
// {"Ben#1", 12}. A whole page can then be compared in one check that covers names, ranks, values
// and the order of the rows.
std::vector<std::pair<std::string, int>> Rows(const Json& scores) {
    std::vector<std::pair<std::string, int>> rows;
    for (const Json& row : scores) {
        rows.emplace_back(row["name"].get<std::string>() + "#" + std::to_string(row["rank"].get<int>()), row["value"].get<int>());
    }
    return rows;
}

TEST_P(ServerApiTest, AnAccountIsMadeNamedAndShown) {
    auto server = StartServer();
    auto client = server->Client();
    const Answer health = Send(*client, "GET", "/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, Json({{"status", "ok"}}));

    const TestAccount account = CreateAccount(*client);
    // regex_match must cover the whole string, so a longer token or name fails as well. The
    // recovery code is four groups of five joined by hyphens, 23 characters in all.
    EXPECT_TRUE(std::regex_match(account.token, std::regex("[0-9a-f]{64}")));
    EXPECT_TRUE(std::regex_match(account.name, std::regex("Player-[0-9A-F]{4}")));
    EXPECT_TRUE(std::regex_match(account.recoveryCode, std::regex("([0-9A-Z]{5}-){3}[0-9A-Z]{5}")));
    EXPECT_EQ(Send(*client, "GET", "/api/v1/me", account.token).body, Json({{"id", account.id}, {"name", account.name}}));

    struct Case {
        std::string typed;
        int status;
        std::string stored;
    };
    // The one valid name comes first and is stored without its outer spaces. The five refused ones
    // follow it, so the read after the loop also shows that a refusal leaves the stored name as it
    // was. The run of 21 letters is refused for its length, the last two for their characters.
    const std::vector<Case> cases{{"  Ann-Marie_2.0 ", 200, "Ann-Marie_2.0"}, {"", 422, ""},       {"   ", 422, ""},
                                  {std::string(21, 'x'), 422, ""},           {"<script>", 422, ""}, {"Bob; DROP", 422, ""}};
    for (const Case& c : cases) {
        const Answer answer = Send(*client, "PUT", "/api/v1/me/name", account.token, Json{{"name", c.typed}});
        EXPECT_EQ(answer.status, c.status) << c.typed;
        if (c.status == 200) {
            EXPECT_EQ(answer.body["name"], c.stored);
        }
    }
    EXPECT_EQ(Send(*client, "GET", "/api/v1/me", account.token).body["name"], "Ann-Marie_2.0");
}

TEST_P(ServerApiTest, TheLeaderboardRanksByValueThenByWhoReachedItFirst) {
    auto server = StartServer();
    auto client = server->Client();
    std::vector<TestAccount> players;
    for (const char* name : {"Ann", "Ben", "Cat", "Dan", "Eve"}) {
        players.push_back(CreateAccount(*client));
        ASSERT_EQ(Send(*client, "PUT", "/api/v1/me/name", players.back().token, Json{{"name", name}}).status, 200);
    }
    // The order of these posts decides the ties: Ben reaches 12 before Eve, and Ann reaches 10
    // before Cat.
    PostScore(*client, players[0], 10);
    PostScore(*client, players[1], 12);
    PostScore(*client, players[2], 10);
    PostScore(*client, players[3], 3);
    PostScore(*client, players[4], 12);
    // A lower score never replaces the best.
    const Answer lower = Send(*client, "POST", "/api/v1/leaderboard", players[1].token, Json{{"value", 5}});
    EXPECT_EQ(lower.body, Json({{"accepted", true}, {"best", 12}}));

    // Ben's post of 5 came after Eve's 12, yet Ben stays ahead of Eve: a score that does not beat
    // the best must leave the time of the best alone too.
    const std::vector<std::pair<std::string, int>> order{{"Ben#1", 12}, {"Eve#2", 12}, {"Ann#3", 10}, {"Cat#4", 10}, {"Dan#5", 3}};
    // The scores were all posted moments ago, so the three spans are expected to hold the same
    // rows.
    for (const char* span : {"all-time", "weekly", "daily"}) {
        const Answer top = Send(*client, "GET", std::string("/api/v1/leaderboard?span=") + span + "&start=top&count=10");
        ASSERT_EQ(top.status, 200);
        EXPECT_EQ(Rows(top.body["scores"]), order) << span;
        // The request carries no account token, so there is nobody whose own row could be added.
        EXPECT_FALSE(top.body.contains("player"));
    }
    const Answer firstTwo = Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=top&count=2");
    EXPECT_EQ(Rows(firstTwo.body["scores"]), (std::vector<std::pair<std::string, int>>{{"Ben#1", 12}, {"Eve#2", 12}}));

    // Cat has rank 4, so a page of three centred on that row holds ranks 3 to 5. The player's own
    // row comes separately under "player".
    const Answer aroundCat = Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=player&count=3", players[2].token);
    EXPECT_EQ(Rows(aroundCat.body["scores"]), (std::vector<std::pair<std::string, int>>{{"Ann#3", 10}, {"Cat#4", 10}, {"Dan#5", 3}}));
    EXPECT_EQ(aroundCat.body["player"], Json({{"rank", 4}, {"name", "Cat"}, {"value", 10}}));
    // At the top, the rows that cannot be above come from below.
    const Answer aroundBen = Send(*client, "GET", "/api/v1/leaderboard?span=daily&start=player&count=3", players[1].token);
    EXPECT_EQ(Rows(aroundBen.body["scores"]), (std::vector<std::pair<std::string, int>>{{"Ben#1", 12}, {"Eve#2", 12}, {"Ann#3", 10}}));
    // At the bottom, from above.
    const Answer aroundDan = Send(*client, "GET", "/api/v1/leaderboard?span=weekly&start=player&count=2", players[3].token);
    EXPECT_EQ(Rows(aroundDan.body["scores"]), (std::vector<std::pair<std::string, int>>{{"Cat#4", 10}, {"Dan#5", 3}}));

    // Dan climbs past everyone: a new best moves the row and every rank behind it.
    PostScore(*client, players[3], 13);
    // Dan goes from rank 5 to 1, which pushes Ann from 3 to 4. Ann is then outside the page of
    // three but still gets a "player" row, because that row does not depend on the page.
    const Answer climbed = Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=top&count=3", players[0].token);
    EXPECT_EQ(Rows(climbed.body["scores"]), (std::vector<std::pair<std::string, int>>{{"Dan#1", 13}, {"Ben#2", 12}, {"Eve#3", 12}}));
    EXPECT_EQ(climbed.body["player"], Json({{"rank", 4}, {"name", "Ann"}, {"value", 10}}));
}

TEST_P(ServerApiTest, AchievementsNeverGoDownAndARepeatedIncrementCountsOnce) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount player = CreateAccount(*client);
    const std::string progress = "/api/v1/achievements/" + MasteryI + "/progress";
    const std::string increment = "/api/v1/achievements/placeholder-achievement-mastery-ii/increment";

    // Progress keeps the highest percentage reported: 50, then 20, still reads 50. After 100 the
    // achievement stays unlocked even when 10 is reported.
    EXPECT_EQ(Send(*client, "POST", progress, player.token, Json{{"percent", 50.0}}).body["percent"], 50.0);
    EXPECT_EQ(Send(*client, "POST", progress, player.token, Json{{"percent", 20.0}}).body["percent"], 50.0);
    const Answer unlocked = Send(*client, "POST", progress, player.token, Json{{"percent", 100.0}});
    EXPECT_EQ(unlocked.body, Json({{"id", MasteryI}, {"unlocked", true}, {"percent", 100.0}}));
    EXPECT_EQ(Send(*client, "POST", progress, player.token, Json{{"percent", 10.0}}).body["unlocked"], true);

    // The same requestId stands for a retry of the same increment, so the total stays at 150
    // instead of reaching 300. A new id adds its 50 steps, and the total of 200 unlocks the
    // achievement. The repeat is checked before r2 is sent, so a double count shows up at once.
    EXPECT_EQ(Send(*client, "POST", increment, player.token, Json{{"steps", 150}, {"requestId", "r1"}}).body["steps"], 150);
    EXPECT_EQ(Send(*client, "POST", increment, player.token, Json{{"steps", 150}, {"requestId", "r1"}}).body["steps"], 150);
    const Answer done = Send(*client, "POST", increment, player.token, Json{{"steps", 50}, {"requestId", "r2"}});
    EXPECT_EQ(done.body, Json({{"id", "placeholder-achievement-mastery-ii"}, {"steps", 200}, {"unlocked", true}}));

    const Answer list = Send(*client, "GET", "/api/v1/achievements", player.token);
    ASSERT_EQ(list.body["achievements"].size(), 6U);
    int unlockedCount = 0;
    for (const Json& a : list.body["achievements"]) {
        unlockedCount += a["unlocked"].get<bool>() ? 1 : 0;
    }
    // One was unlocked by percentage and one by steps. The other four are listed too, although
    // this player never touched them.
    EXPECT_EQ(unlockedCount, 2);
    EXPECT_EQ(Send(*client, "POST", "/api/v1/achievements/no-such/progress", player.token, Json{{"percent", 1.0}}).status, 404);
}

TEST_P(ServerApiTest, ASavedGameCommitsOnlyOverTheVersionItRead) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount player = CreateAccount(*client);
    const std::string path = "/api/v1/saves/game_save_001";
    // The base is the version the device last read, with 0 for a save it has never seen. The data
    // is built from the progress number, so a later read tells which commit it came from. The
    // whole answer is returned because some callers expect a refusal.
    const auto commit = [&](int base, int progress, int played) {
        return Send(*client, "PUT", path, player.token,
                    Json{{"baseVersion", base}, {"description", "Level " + std::to_string(progress)}, {"playedMs", played},
                         {"data", CloudRecordBase64(progress)}});
    };

    EXPECT_EQ(Send(*client, "GET", path, player.token).status, 404);
    const Answer created = commit(0, 5, 1000);
    ASSERT_EQ(created.status, 200) << created.body.dump();
    EXPECT_EQ(created.body["version"], 1);
    EXPECT_EQ(created.body["description"], "Level 5");
    // A commit over version 1 makes version 2; the number goes up by one with each commit accepted
    // here.
    EXPECT_EQ(commit(1, 6, 2000).body["version"], 2);

    // A device that still holds version 1 is told what stands now.
    const Answer stale = commit(1, 9, 500);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.body["error"], "conflict");
    EXPECT_EQ(stale.body["current"]["version"], 2);
    // The refusal carries the full current record, data included, so the device can settle the
    // conflict without a second read.
    EXPECT_EQ(stale.body["current"]["data"], CloudRecordBase64(6));
    // Base 0 claims that no save exists. One does, so this is a conflict as well and not a fresh
    // start.
    EXPECT_EQ(commit(0, 9, 500).status, 409);

    // Two commits with progress 9 were refused since version 2 was written. Reading back 2000 ms
    // and progress 6 shows that neither left a trace.
    const Answer read = Send(*client, "GET", path, player.token);
    EXPECT_EQ(read.body["version"], 2);
    EXPECT_EQ(read.body["playedMs"], 2000);
    EXPECT_EQ(read.body["data"], CloudRecordBase64(6));
    const Answer list = Send(*client, "GET", "/api/v1/saves", player.token);
    ASSERT_EQ(list.body["saves"].size(), 1U);
    // The list describes the saves without their contents; the data comes from reading a single
    // save.
    EXPECT_FALSE(list.body["saves"][0].contains("data"));

    EXPECT_EQ(Send(*client, "DELETE", path, player.token).status, 204);
    EXPECT_EQ(Send(*client, "GET", path, player.token).status, 404);
    EXPECT_EQ(Send(*client, "DELETE", path, player.token).status, 404);
    // Made again, it counts on from the deleted one, so version 2 of the old one cannot land on it.
    EXPECT_EQ(commit(0, 7, 100).body["version"], 3);
    EXPECT_EQ(commit(2, 8, 100).status, 409);
}

TEST_P(ServerApiTest, AnalyticsEventsAreStoredInBatches) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount player = CreateAccount(*client);
    // In these nested braces a list of pairs that each begin with a string becomes a JSON object,
    // and another list becomes an array, so "events" holds an array of two objects. The second
    // time has a fraction of a second and an offset from UTC, so both ways of writing a time must
    // be accepted.
    const Json events{{"events",
                       {{{"name", "level_finished"}, {"time", "2027-01-02T10:00:00Z"}, {"params", {{"level_id", 20}, {"game_mode", 0}}}},
                        {{"name", "SKIP_LEVEL"}, {"time", "2027-01-02T10:01:00.250+01:00"}, {"params", {{"level", 21}, {"result", "Finished"}}}}}}};
    const Answer stored = Send(*client, "POST", "/api/v1/events", player.token, events);
    EXPECT_EQ(stored.status, 202);
    EXPECT_EQ(stored.body, Json({{"stored", 2}}));
    // Reads the table itself, since the answer gives no more than a count. Ordering by id puts the
    // rows in the order they were stored.
    const auto rows = database->Query("SELECT name, params, account_id FROM events ORDER BY id");
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].Text(0), "level_finished");
    // Compared as parsed JSON, so the spacing and key order of the stored text do not matter.
    EXPECT_EQ(Json::parse(rows[1].Text(1)), Json({{"level", 21}, {"result", "Finished"}}));
    // The batch names no account: the server takes it from the token of the request.
    EXPECT_EQ(rows[0].Text(2), player.id);
}

TEST_P(ServerApiTest, RecoveryMovesTheAccountAndRetiresTheOldTokenAndCode) {
    auto server = StartServer();
    auto client = server->Client();
    const TestAccount phone = CreateAccount(*client);
    PostScore(*client, phone, 37);

    // The recovery code in the body is what picks the account. The id and name stay the same while
    // the token and the code are both replaced.
    const Answer moved = Send(*client, "POST", "/api/v1/recover", "", Json{{"recoveryCode", phone.recoveryCode}});
    ASSERT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body["id"], phone.id);
    EXPECT_EQ(moved.body["name"], phone.name);
    const std::string desktopToken = moved.body["token"];
    EXPECT_NE(desktopToken, phone.token);
    EXPECT_NE(moved.body["recoveryCode"], phone.recoveryCode);

    // The score was posted with the old token and is read with the new one, so it belongs to the
    // account and not to the device.
    const Answer progress = Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=player&count=1", desktopToken);
    EXPECT_EQ(progress.body["player"]["value"], 37);
    // The device the account left, or whoever had copied its token, is signed out.
    EXPECT_EQ(Send(*client, "GET", "/api/v1/me", phone.token).status, 401);
    // A used code gets the same 404 as one that matches nothing.
    EXPECT_EQ(Send(*client, "POST", "/api/v1/recover", "", Json{{"recoveryCode", phone.recoveryCode}}).status, 404);
    // The code is read however the player types it.
    std::string typed = moved.body["recoveryCode"];
    // Hyphens become spaces and letters lower case, so a group such as "AB1CD-" is sent as "ab1cd
    // ". This starts from the new code, as the first one no longer works.
    std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) { return c == '-' ? ' ' : static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(Send(*client, "POST", "/api/v1/recover", "", Json{{"recoveryCode", typed}}).body["id"], phone.id);
}

TARVELLE_SERVER_BACKENDS(ServerApiTest);

} // namespace
} // namespace tarvelle::testing
