// What the service promises beyond one request: a write the server acknowledged survives the
// server being killed, and instances on one database agree on every record.
#include "server/ServerFixture.h"

#include "profile/GameSaveCodec.h"
#include "server/Crypto.h"

#include <atomic>
#include <future>
#include <thread>

namespace tarvelle::testing {
namespace {

using ServerDurabilityTest = ServerTest;

const std::string SavePath = "/api/v1/saves/game_save_001";

// Takes the record's data back through Base64 and the game's own save codec, so the checks see the
// level inside the saved data and not just the fields stored beside it.
int ProgressOf(const Json& record) {
    const auto bytes = server::Base64Decode(record["data"].get<std::string>());
    return DecodeGameSaveCloud(bytes.value()).value().ProgressHexagon;
}

TEST_P(ServerDurabilityTest, AKilledServerLosesNoAcknowledgedWrite) {
    auto server = StartServer();
    constexpr int Players = 4;
    std::vector<TestAccount> players;
    {
        auto client = server->Client();
        for (int i = 0; i < Players; ++i) {
            players.push_back(CreateAccount(*client));
        }
    }
    // Each player climbs level by level, posting the score and committing the save; the last
    // step the server acknowledged is noted before the next is sent.
    std::atomic<int> acknowledged{0};
    // Each writer touches only its own element, and the test reads them after the joins, so these
    // need no lock. The counter above is read while the writers run and has to be atomic.
    std::vector<int> lastScore(Players, 0);
    std::vector<int> lastSave(Players, 0);
    std::vector<std::thread> writers;
    for (int p = 0; p < Players; ++p) {
        // The index is copied because the loop changes it while the thread runs; the rest is
        // shared by reference and outlives the threads.
        writers.emplace_back([&, p] {
            auto client = server->Client();
            // Bounds the wait for an answer that will not come, so that the joins after the kill
            // can finish.
            client->set_read_timeout(5, 0);
            try {
                for (int level = 1; level < 100000; ++level) {
                    if (Send(*client, "POST", "/api/v1/leaderboard", players[p].token, Json{{"value", level}}).status != 200) {
                        return;
                    }
                    lastScore[p] = level;
                    // Level L commits over version L - 1 and so becomes version L, starting with
                    // level 1 over base 0. The checks after the restart rely on version and level
                    // being equal.
                    const Answer saved = Send(*client, "PUT", SavePath, players[p].token,
                                              Json{{"baseVersion", level - 1}, {"description", "d"}, {"playedMs", level},
                                                   {"data", CloudRecordBase64(level)}});
                    if (saved.status != 200) {
                        return;
                    }
                    lastSave[p] = level;
                    ++acknowledged;
                }
            } catch (const std::exception&) {
                // The server went away mid-request: that request was never acknowledged.
            }
        });
    }
    // Counts acknowledged saves over the four writers together, about 30 each, so the kill lands
    // in the middle of steady writing.
    while (acknowledged < 120) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the server gets no chance to write anything out on its way
    // down.
    server->Stop(SIGKILL);
    for (std::thread& writer : writers) {
        writer.join();
    }

    auto restarted = StartServer();
    auto client = restarted->Client();
    for (int p = 0; p < Players; ++p) {
        const Answer score = Send(*client, "GET", "/api/v1/leaderboard?span=all-time&start=player&count=1", players[p].token);
        ASSERT_EQ(score.status, 200);
        // At least, not exactly: the server may have stored a write whose answer was lost in the
        // kill. With 30 noted as the last score, 31 is a correct result too.
        EXPECT_GE(score.body["player"]["value"].get<int>(), lastScore[p]) << "player " << p;
        const Answer save = Send(*client, "GET", SavePath, players[p].token);
        ASSERT_EQ(save.status, 200);
        EXPECT_GE(save.body["version"].get<int>(), lastSave[p]) << "player " << p;
        EXPECT_GE(ProgressOf(save.body), lastSave[p]);
        // A write in flight at the kill either landed whole or not at all.
        EXPECT_EQ(ProgressOf(save.body), save.body["version"].get<int>());
    }
}

TEST_P(ServerDurabilityTest, TwoInstancesOnOneDatabaseAgreeAndRacingCommitsResolve) {
    auto first = StartServer();
    auto second = StartServer();
    auto one = first->Client();
    auto two = second->Client();

    const TestAccount player = CreateAccount(*one);
    const TestAccount rival = CreateAccount(*two);
    ASSERT_EQ(Send(*one, "POST", "/api/v1/leaderboard", player.token, Json{{"value", 21}}).status, 200);
    ASSERT_EQ(Send(*two, "POST", "/api/v1/leaderboard", rival.token, Json{{"value", 9}}).status, 200);
    // Read through the second instance, though the higher score was posted through the first.
    const Answer board = Send(*two, "GET", "/api/v1/leaderboard?span=all-time&start=top&count=10", rival.token);
    ASSERT_EQ(board.body["scores"].size(), 2U);
    EXPECT_EQ(board.body["scores"][0], Json({{"rank", 1}, {"name", player.name}, {"value", 21}}));
    EXPECT_EQ(board.body["player"]["rank"], 2);

    // Two devices of one player read the same version and commit at once, one through each
    // instance. One wins; the other is told of the winner and settles as the game does, by the
    // longest play time, then commits over the version it was shown.
    ASSERT_EQ(Send(*one, "PUT", SavePath, player.token,
                   Json{{"baseVersion", 0}, {"description", "start"}, {"playedMs", 0}, {"data", CloudRecordBase64(1)}}).status, 200);
    for (int round = 0; round < 10; ++round) {
        const int base = Send(*one, "GET", SavePath, player.token).body["version"];
        // Even rounds give the first device the longer play time (700 against 500 in round 0), odd
        // rounds the second (1300 against 1500 in round 1). The times are never equal, so there is
        // always one device that should end up on top.
        const int playedOne = 1000 * round + (round % 2 == 0 ? 700 : 300);
        const int playedTwo = 1000 * round + 500;
        const auto commit = [&](httplib::Client* client, int played, int progress) {
            return Send(*client, "PUT", SavePath, player.token,
                        Json{{"baseVersion", base}, {"description", "d"}, {"playedMs", played}, {"data", CloudRecordBase64(progress)}});
        };
        // The async policy starts a thread at once. With the default policy the call could be put
        // off until get(), and the two commits would run one after the other.
        auto viaFirst = std::async(std::launch::async, [&] {
            auto client = first->Client();
            return commit(client.get(), playedOne, 100 + round);
        });
        auto viaSecond = std::async(std::launch::async, [&] {
            auto client = second->Client();
            return commit(client.get(), playedTwo, 200 + round);
        });
        std::vector<std::pair<Answer, int>> answers{{viaFirst.get(), playedOne}, {viaSecond.get(), playedTwo}};
        const int won = static_cast<int>(answers[0].first.status == 200) + static_cast<int>(answers[1].first.status == 200);
        // Two successes would mean that one device overwrote the other unseen.
        ASSERT_EQ(won, 1) << "round " << round;
        for (const auto& [answer, played] : answers) {
            if (answer.status == 409) {
                const Json& current = answer.body["current"];
                EXPECT_EQ(current["version"], base + 1);
                // In round 0, if the 500 ms commit won, the device with 700 ms commits again over
                // base + 1. If the 700 ms commit won, the other device gives way. The longer time
                // stands in both cases, and the version grows by one or two, which is why each
                // round reads its base anew.
                if (played > current["playedMs"].get<int>()) {
                    EXPECT_EQ(Send(*two, "PUT", SavePath, player.token,
                                   Json{{"baseVersion", current["version"]}, {"description", "d"}, {"playedMs", played},
                                        {"data", CloudRecordBase64(played == playedOne ? 100 + round : 200 + round)}})
                                  .status,
                              200);
                }
            }
        }
        const Answer stands = Send(*two, "GET", SavePath, player.token);
        EXPECT_EQ(stands.body["playedMs"], std::max(playedOne, playedTwo)) << "round " << round;
        EXPECT_EQ(ProgressOf(stands.body), playedOne > playedTwo ? 100 + round : 200 + round);
        EXPECT_EQ(Send(*one, "GET", SavePath, player.token).body, stands.body);
    }
}

TEST_P(ServerDurabilityTest, TheSchemaIsMigratedOnceAndANewerOneIsRefused) {
    StartServer()->Stop();
    // A second start finds its schema in place and keeps the one record of each step.
    auto again = StartServer();
    again->Stop();
    const auto steps = database->Query("SELECT version FROM schema_migrations ORDER BY version");
    // One row for each of three steps; a second start that recorded its steps again would leave
    // more.
    ASSERT_EQ(steps.size(), 3U);
    EXPECT_EQ(steps.back().Int(0), 3);

    auto connection = server::OpenDatabase(database->Url(), 1);
    connection->Transact(true, [](server::SqlConnection& c) {
        // Stands in for a later release that has already migrated this database.
        c.Run("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, 0)", {std::int64_t{99}});
    });
    connection.reset();
    try {
        StartServer();
        // Reached when no exception came; FAIL records the failure and returns from the test.
        FAIL() << "a server started on a database of a newer schema";
    } catch (const std::runtime_error& error) {
        // The error must name the version it found, not merely report that the start failed.
        EXPECT_NE(std::string(error.what()).find("schema version 99"), std::string::npos) << error.what();
    }
}

TARVELLE_SERVER_BACKENDS(ServerDurabilityTest);

} // namespace
} // namespace tarvelle::testing
