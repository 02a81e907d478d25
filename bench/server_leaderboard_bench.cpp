// The leaderboard's two queries on a board of a million players: the top ten, and the ten around
// one player with their ranks. SQLite always; PostgreSQL too when TARVELLE_BENCH_POSTGRES_URL
// names a database (bench/server-load.sh starts a cluster and sets it).
#include "server/storage/SqlGameStore.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using namespace tarvelle::server;

// Times two kinds of leaderboard page, read through GameStore, on a board that is filled once per
// backend and then shared by both benchmarks. Register runs during static initialisation and
// decides which backends take part. Store opens a backend on first use through FilledStore, which
// loads the rows with SQL written for that database, and the benchmarks then only read.
constexpr int Players = 1'000'000;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Must give the same text as the ids made in FillSql, or the lookups would miss: 32 lowercase hex
// digits padded with zeros, so 255 ends in "ff" after 30 zeros.
std::string AccountId(int i) {
    char id[40];
    std::snprintf(id, sizeof id, "%032x", i);
    return id;
}

// Player i's level, from 1 to 3000, thinning out towards the top as real progress does. A fixed
// function of i: the value and the order key are computed from it separately and must agree.
std::string LevelOf(const std::string& i) {
    // All integer arithmetic. For i = 1 the remainders are 1919 and 2695, their product divided by
    // 3001 is 1723, and the level is 1724.
    return "(1 + ((" + i + " * 7919) % 3000) * ((" + i + " * 104729) % 3001) / 3001)";
}

// A million players on the all-time board.
std::string FillSql(SqlDialect dialect) {
    // Player i reached its level i milliseconds after a start 10,000,000 ms ago, so even the last
    // of the million lies in the past.
    const std::string reached = std::to_string(Now() - 10'000'000) + " + i";
    // The sort key is the level times 2^43 plus 2^43 - 1 less the time reached. A higher level
    // therefore wins whatever the time, and among equal levels the earlier player has the larger
    // key. The count rows are grouped from the entries, so they have to be inserted last.
    if (dialect == SqlDialect::Sqlite) {
        return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(Players) + ") "
               "INSERT INTO accounts (id, name, token_hash, recovery_hash, created_ms) "
               "SELECT printf('%032x', i), 'Player-' || i, randomblob(32), randomblob(32), 0 FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(Players) + "), "
               "v(i, value) AS (SELECT i, " + LevelOf("i") + " FROM n) "
               "INSERT INTO leaderboard_entries (span, period, account_id, value, sort_key) "
               "SELECT 0, 0, printf('%032x', i), value, value * 8796093022208 + (8796093022207 - (" + reached + ")) FROM v;"
               "INSERT INTO leaderboard_count_shards (span, period, value, shard, n) "
               "SELECT 0, 0, value, 0, COUNT(*) FROM leaderboard_entries GROUP BY value;";
    }
    // The cast to bigint inside the level is needed because i * 104729 passes the 32-bit range
    // long before i reaches a million. ANALYZE refreshes the planner's statistics after the bulk
    // load.
    return "INSERT INTO accounts (id, name, token_hash, recovery_hash, created_ms) "
           "SELECT lpad(to_hex(i), 32, '0'), 'Player-' || i, sha256(('t' || i)::bytea), sha256(('r' || i)::bytea), 0 "
           "FROM generate_series(1, " + std::to_string(Players) + ") AS i;"
           "INSERT INTO leaderboard_entries (span, period, account_id, value, sort_key) "
           "SELECT 0, 0, lpad(to_hex(i), 32, '0'), value, value * 8796093022208 + (8796093022207 - (" + reached + ")) "
           "FROM (SELECT i, " + LevelOf("i::bigint") + " AS value "
           "FROM generate_series(1, " + std::to_string(Players) + ") AS i) AS v;"
           "INSERT INTO leaderboard_count_shards (span, period, value, shard, n) "
           "SELECT 0, 0, value, 0, COUNT(*) FROM leaderboard_entries GROUP BY value;"
           "ANALYZE;";
}

std::unique_ptr<GameStore> FilledStore(const std::string& url) {
    {
        // Constructed and dropped at once: the fill script only inserts, so the tables have to
        // exist before it runs.
        auto store = std::make_unique<SqlGameStore>(OpenDatabase(url, 1));
    }
    auto database = OpenDatabase(url, 1);
    database->Transact(true, [&](SqlConnection& connection) {
        const auto rows = connection.Run("SELECT COUNT(*) FROM accounts", {});
        // Fills only a database without accounts, so a PostgreSQL board kept from an earlier run
        // is reused and its ids are not inserted twice.
        if (rows.at(0).Int(0) == 0) {
            connection.RunScript(FillSql(connection.Dialect()));
        }
    });
    return std::make_unique<SqlGameStore>(OpenDatabase(url, 1));
}

// The SQLite board is made for this run and removed with it.
struct TemporaryFile {
    std::filesystem::path Path;
    ~TemporaryFile() {
        // SQLite may leave its write-ahead log and shared-memory files beside the database. The
        // error code keeps a missing file from throwing out of the destructor.
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(Path.string() + suffix, ignored);
        }
    }
};

GameStore& Store(const std::string& backend) {
    // Declared before the stores, so at exit it is destroyed after them and the file is removed
    // once the SQLite store is gone. The process id keeps parallel runs apart.
    static TemporaryFile file{std::filesystem::temp_directory_path() /
                              ("tarvelle-leaderboard-bench-" + std::to_string(::getpid()) + ".sqlite3")};
    static std::unique_ptr<GameStore> sqlite;
    static std::unique_ptr<GameStore> postgres;
    if (backend == "sqlite") {
        if (!sqlite) {
            sqlite = FilledStore("sqlite:" + file.Path.string());
        }
        return *sqlite;
    }
    if (!postgres) {
        // The variable is set here, because Register adds this backend only when it is.
        postgres = FilledStore(std::getenv("TARVELLE_BENCH_POSTGRES_URL"));
    }
    return *postgres;
}

void TopTen(benchmark::State& state, const std::string& backend) {
    // Fetched before the loop, so filling the board is not part of the measured time.
    GameStore& store = Store(backend);
    for (auto _ : state) {
        const LeaderboardPage page = store.Leaderboard(LeaderboardSpan::AllTime, false, 10, std::nullopt, Now());
        benchmark::DoNotOptimize(page.Scores.data());
        if (page.Scores.size() != 10) {
            state.SkipWithError("the top ten are not ten");
        }
    }
}

void AroundAPlayer(benchmark::State& state, const std::string& backend) {
    GameStore& store = Store(backend);
    // A fixed seed repeats the same sequence of players, and the range 1 to Players matches the
    // numbers the fill script uses.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> player(1, Players);
    for (auto _ : state) {
        const LeaderboardPage page =
            store.Leaderboard(LeaderboardSpan::AllTime, true, 10, AccountId(player(random)), Now());
        benchmark::DoNotOptimize(page.Scores.data());
        // A page without the player or with fewer rows would be cheaper to produce, so it is
        // reported as an error and not as a good time.
        if (!page.Player || page.Scores.size() != 10) {
            state.SkipWithError("the player's page is not ten rows around a ranked player");
        }
    }
}

void Register() {
    std::vector<std::string> backends{"sqlite"};
    // An empty variable counts as unset.
    if (const char* url = std::getenv("TARVELLE_BENCH_POSTGRES_URL"); url != nullptr && *url != '\0') {
        backends.emplace_back("postgres");
    }
    for (const std::string& backend : backends) {
        benchmark::RegisterBenchmark(("LeaderboardTopTen/" + backend).c_str(), TopTen, backend)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LeaderboardAroundAPlayer/" + backend).c_str(), AroundAPlayer, backend)->Unit(benchmark::kMillisecond);
    }
}

// The comma expression gives the constant a value of 0 and runs Register before main starts.
const int Registered = (Register(), 0);

} // namespace
