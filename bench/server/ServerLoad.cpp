// tarvelle-server-load: simulated players against running servers. Each player is one kept-alive
// connection that signs in, then for a bounded time climbs level by level: posts the score,
// commits the saved game over the version it holds, and reads the leaderboard. Afterwards every
// player reads its score and saved game back (through the next server, when there are several)
// and the tool counts any acknowledged write that is missing. Prints one JSON line of figures.
#include "profile/GameSaveCodec.h"
#include "server/Crypto.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Runs each simulated player on its own thread, which writes only to its own PlayerResult, so the
// results need no lock and main reads them after joining the threads. A barrier releases the
// players and main together, signedIn tells main when the sign-in attempts are over, and endTicks
// carries the deadline back to the waiting players. After the climb main checks the stored scores
// and saves against what each player recorded, merges the latencies and turns the outcome into the
// exit code.
struct Target {
    std::string host;
    int port = 0;
};

// What one player saw. The latencies include failed requests. lastScore and lastVersion move only
// on a 200 answer, so they hold what the server acknowledged, and 0 means nothing was. An empty
// token means the sign-in failed.
struct PlayerResult {
    std::vector<double> latenciesMs;
    int errors = 0;
    int conflicts = 0;
    int lastScore = 0;
    int lastVersion = 0;
    std::string token;
};

// Splits at the last colon, so an IPv6 host keeps its own: "::1:8080" gives host "::1" and port
// 8080. Text without a colon throws.
Target ParseTarget(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("--server takes HOST:PORT, not " + text);
    }
    return Target{text.substr(0, colon), std::stoi(text.substr(colon + 1))};
}

void Usage() {
    std::cout << "tarvelle-server-load --server HOST:PORT [--server HOST:PORT ...] --players N --seconds S\n"
                 "  Players are spread over the servers in turn; loopback addresses only.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Target> targets;
    int players = 100;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            Usage();
            return 0;
        }
        // Every option but --help takes a value, so an option in last place prints the usage and
        // exits with 2.
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--server") {
            targets.push_back(ParseTarget(value));
        } else if (arg == "--players") {
            // Out-of-range numbers are pulled to the nearest limit rather than refused: 0 becomes
            // 1 and 9000 becomes 5000.
            players = std::clamp(std::stoi(value), 1, 5000);
        } else if (arg == "--seconds") {
            seconds = std::clamp(std::stod(value), 1.0, 600.0);
        } else {
            Usage();
            return 2;
        }
    }
    if (targets.empty()) {
        Usage();
        return 2;
    }
    for (const Target& target : targets) {
        // The host is compared as text with three spellings, before any thread or connection is
        // made; another name for this machine is refused too.
        if (target.host != "127.0.0.1" && target.host != "localhost" && target.host != "::1") {
            std::cerr << "The load tool only drives servers on this machine.\n";
            return 2;
        }
    }

    // Sized once and never resized, because each thread keeps a reference to its element.
    std::vector<PlayerResult> results(static_cast<std::size_t>(players));
    std::atomic<int> signedIn{0};
    // The extra place is for main, which also waits at the barrier: 100 players need 101 arrivals.
    std::barrier start(players + 1);
    // The end of the timed climb, set once every player has signed in (0 until then).
    std::atomic<Clock::rep> endTicks{0};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(players));
    for (int p = 0; p < players; ++p) {
        // p is copied because the loop goes on changing it; the rest is captured by reference and
        // stays alive until main has joined the threads.
        threads.emplace_back([&, p] {
            PlayerResult& result = results[static_cast<std::size_t>(p)];
            const Target& target = targets[static_cast<std::size_t>(p) % targets.size()];
            httplib::Client client(target.host, target.port);
            client.set_keep_alive(true);
            // Headers and body go out in two writes; without this each request waits for a delayed ACK.
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            client.set_connection_timeout(30, 0);
            const httplib::Headers none;
            // Records the time of each call whatever its outcome, so timeouts and refused requests
            // show in the percentiles too.
            const auto timed = [&](auto&& call) {
                const auto t0 = Clock::now();
                auto answer = call();
                result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                return answer;
            };
            start.arrive_and_wait();
            auto account = timed([&] { return client.Post("/api/v1/accounts", "{}", "application/json"); });
            if (!account || account->status != 201) {
                ++result.errors;
                // A failed sign-in is counted as well, otherwise main would wait out its full
                // minute for a player that has already gone.
                ++signedIn;
                return;
            }
            result.token = Json::parse(account->body)["token"];
            ++signedIn;
            const httplib::Headers auth{{"Authorization", "Bearer " + result.token}};
            int level = 1;
            while (endTicks == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The deadline is checked once a round, so a round begun just before it still finishes
            // its three requests.
            while (Clock::now().time_since_epoch().count() < endTicks) {
                // The level rises every round, even after a failed post, so the first score sent
                // is 2.
                ++level;
                auto score = timed([&] {
                    return client.Post("/api/v1/leaderboard", auth, Json{{"value", level}}.dump(), "application/json");
                });
                if (!score || score->status != 200) {
                    ++result.errors;
                } else {
                    result.lastScore = level;
                }
                // The base is the last version the server acknowledged, 0 for a first save. In the
                // first round the level is 2, which gives "Level 2" and 60000 ms played.
                const Json save{{"baseVersion", result.lastVersion}, {"description", "Level " + std::to_string(level)},
                                {"playedMs", level * 30000},
                                {"data", tarvelle::server::Base64Encode(tarvelle::EncodeGameSaveCloud({level, 0}))}};
                auto commit = timed([&] {
                    return client.Put("/api/v1/saves/game_save_001", auth, save.dump(), "application/json");
                });
                if (!commit) {
                    ++result.errors;
                } else if (commit->status == 200) {
                    result.lastVersion = Json::parse(commit->body)["version"];
                } else if (commit->status == 409) {
                    // Conflicts are counted apart from errors, but either one makes the run fail.
                    ++result.conflicts;
                } else {
                    ++result.errors;
                }
                auto board = timed([&] {
                    return client.Get("/api/v1/leaderboard?span=all-time&start=player&count=10", auth);
                });
                if (!board || board->status != 200) {
                    ++result.errors;
                }
            }
        });
    }
    start.arrive_and_wait();
    // Sign-ins are part of the load; the timed climb starts for everyone at once.
    const auto signInStart = Clock::now();
    // Waits for all the sign-in attempts, but for no more than 60 seconds; after that the climb
    // starts without the stragglers.
    while (signedIn < players && Clock::now() - signInStart < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Clock::time_point begin = Clock::now();
    // The deadline is stored as a plain tick count of the steady clock, the same unit the players
    // compare it with.
    endTicks = (begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)))
                   .time_since_epoch()
                   .count();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Measured after the joins, since the last rounds run past the deadline; the request rate is
    // divided by this and not by the requested seconds.
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();

    // Every acknowledged write must be there, read through another instance than the one that took it.
    int lost = 0;
    for (int p = 0; p < players; ++p) {
        const PlayerResult& result = results[static_cast<std::size_t>(p)];
        // A player that never signed in has no acknowledged writes to look for.
        if (result.token.empty()) {
            continue;
        }
        // The index is one further than the player used when writing: with two servers, player 0
        // wrote to server 0 and reads from server 1. With a single server it is the same one.
        const Target& target = targets[static_cast<std::size_t>(p + 1) % targets.size()];
        httplib::Client client(target.host, target.port);
        const httplib::Headers auth{{"Authorization", "Bearer " + result.token}};
        auto board = client.Get("/api/v1/leaderboard?span=all-time&start=player&count=1", auth);
        auto save = client.Get("/api/v1/saves/game_save_001", auth);
        // A higher score also passes, because the server may have stored a later post whose answer
        // never reached the player. A missing value reads as 0, and a failed read counts as lost.
        const bool scoreKept = board && board->status == 200 &&
                               Json::parse(board->body).value("/player/value"_json_pointer, 0) >= result.lastScore;
        const bool saveKept = result.lastVersion == 0 ||
                              (save && save->status == 200 && Json::parse(save->body)["version"] == result.lastVersion);
        // Score and save count separately, so one player can add up to two.
        lost += (scoreKept ? 0 : 1) + (saveKept ? 0 : 1);
    }

    std::vector<double> all;
    int errors = 0;
    int conflicts = 0;
    for (const PlayerResult& result : results) {
        all.insert(all.end(), result.latenciesMs.begin(), result.latenciesMs.end());
        errors += result.errors;
        conflicts += result.conflicts;
    }
    std::sort(all.begin(), all.end());
    const auto percentile = [&](double q) {
        // Needs the sorted list. The position is truncated and kept within the list: for 200
        // samples the 0.50 percentile is element 100, counting from 0.
        return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(q * static_cast<double>(all.size())))];
    };
    // Requests in the timed climb only: the total less the sign-ins.
    const double climbRequests = static_cast<double>(all.size()) - static_cast<double>(signedIn.load());
    // The request total and the latency figures include the sign-ins; only requestsPerSecond
    // leaves them out.
    const Json report{{"players", players},
                      {"servers", targets.size()},
                      {"seconds", elapsed},
                      {"requests", all.size()},
                      {"requestsPerSecond", climbRequests / elapsed},
                      {"p50Ms", percentile(0.50)},
                      {"p99Ms", percentile(0.99)},
                      {"maxMs", all.empty() ? 0.0 : all.back()},
                      {"errors", errors},
                      {"conflicts", conflicts},
                      {"lostWrites", lost}};
    std::cout << report.dump() << std::endl;
    // Exits with 0 only when there were no errors, conflicts or lost writes, so a script can test
    // the result; wrong arguments give 2 instead.
    return errors == 0 && conflicts == 0 && lost == 0 ? 0 : 1;
}
