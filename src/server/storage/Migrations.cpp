/*
 * Brings a database up to the schema this server expects. The steps are an ordered list of SQL
 * scripts, written once with placeholders that are filled in for the database in use.
 * MigrateSchema reads the highest version recorded in schema_migrations, runs each later step and
 * records it, all within one Transact call. To change the schema, append a step with a higher
 * number: an edit to an existing one never reaches a database that has already recorded it.
 */
#include "server/storage/Migrations.h"

#include <array>
#include <chrono>
#include <string>

namespace tarvelle::server {

namespace {

// Versions must rise through the array, since the last entry is taken as the newest and the loop
// skips by comparing numbers. A step may move data as well as create tables: step 3 copies the old
// counts into shard 0 before it drops their table, so the sums stay the same.
struct Migration {
    int Version;
    const char* Sql;
};

// {blob}, {real} and {id} stand for the types that differ between the two databases.
constexpr std::array<Migration, 3> Steps{{
    {1, R"(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    token_hash {blob} NOT NULL UNIQUE,
    recovery_hash {blob} NOT NULL UNIQUE,
    created_ms BIGINT NOT NULL,
    last_score_ms BIGINT
);
CREATE TABLE achievements (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    achievement TEXT NOT NULL,
    percent {real} NOT NULL,
    steps BIGINT NOT NULL,
    unlocked INTEGER NOT NULL,
    PRIMARY KEY (account_id, achievement)
);
CREATE TABLE achievement_requests (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    request_id TEXT NOT NULL,
    PRIMARY KEY (account_id, request_id)
);
CREATE TABLE leaderboard_entries (
    span INTEGER NOT NULL,
    period BIGINT NOT NULL,
    account_id TEXT NOT NULL REFERENCES accounts(id),
    value BIGINT NOT NULL,
    sort_key BIGINT NOT NULL,
    PRIMARY KEY (span, period, account_id)
);
CREATE INDEX leaderboard_ranking ON leaderboard_entries (span, period, sort_key, account_id);
CREATE TABLE leaderboard_counts (
    span INTEGER NOT NULL,
    period BIGINT NOT NULL,
    value BIGINT NOT NULL,
    n BIGINT NOT NULL,
    PRIMARY KEY (span, period, value)
);
CREATE TABLE score_reviews (
    id {id},
    account_id TEXT NOT NULL REFERENCES accounts(id),
    previous BIGINT NOT NULL,
    value BIGINT NOT NULL,
    posted_ms BIGINT NOT NULL,
    reason TEXT NOT NULL
);
CREATE TABLE saves (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    version BIGINT NOT NULL,
    description TEXT NOT NULL,
    played_ms BIGINT NOT NULL,
    modified_ms BIGINT NOT NULL,
    data {blob} NOT NULL,
    PRIMARY KEY (account_id, name)
);
CREATE TABLE events (
    id {id},
    account_id TEXT REFERENCES accounts(id),
    name TEXT NOT NULL,
    event_time TEXT NOT NULL,
    params TEXT NOT NULL,
    received_ms BIGINT NOT NULL
);
)"},
    // A deleted saved game keeps counting its versions, so a device that still holds an old
    // version can never commit over a saved game created again under the same name.
    {2, R"(
CREATE TABLE save_versions (
    account_id TEXT NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    last_version BIGINT NOT NULL,
    PRIMARY KEY (account_id, name)
);
INSERT INTO save_versions (account_id, name, last_version) SELECT account_id, name, version FROM saves;
)"},
    // The count of players per value, split over a few rows per value: players climbing the same
    // levels at once no longer queue for one row's lock, and a rank still sums only a few rows.
    {3, R"(
CREATE TABLE leaderboard_count_shards (
    span INTEGER NOT NULL,
    period BIGINT NOT NULL,
    value BIGINT NOT NULL,
    shard INTEGER NOT NULL,
    n BIGINT NOT NULL,
    PRIMARY KEY (span, period, value, shard)
);
INSERT INTO leaderboard_count_shards (span, period, value, shard, n) SELECT span, period, value, 0, n FROM leaderboard_counts;
DROP TABLE leaderboard_counts;
)"},
}};

std::string ForDialect(std::string sql, SqlDialect dialect) {
    const auto replace = [&sql](const std::string& from, const std::string& to) {
        // Each search resumes behind the text just inserted, so a replacement is never scanned
        // again. Every occurrence is replaced, such as the two {id} columns of step 1, and SQL
        // without placeholders comes back unchanged.
        for (std::size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size())) {
            sql.replace(at, from.size(), to);
        }
    };
    const bool sqlite = dialect == SqlDialect::Sqlite;
    replace("{blob}", sqlite ? "BLOB" : "BYTEA");
    replace("{real}", sqlite ? "REAL" : "DOUBLE PRECISION");
    // This replacement brings PRIMARY KEY with it, so a column written with {id} must not declare
    // the key again.
    replace("{id}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY");
    return sql;
}

} // namespace

int LatestSchemaVersion() {
    return Steps.back().Version;
}

int MigrateSchema(SqlDatabase& database) {
    // Set again from the table whenever the lambda runs, so it carries nothing over from an
    // earlier run.
    int reached = 0;
    database.Transact(true, [&](SqlConnection& connection) {
        // The lock is held until the transaction ends and must come before the version is read.
        // Otherwise two instances could both see the old version and run the same step.
        if (connection.Dialect() == SqlDialect::Postgres) {
            // Instances that start together take turns; the second finds the work done.
            connection.Run("SELECT pg_advisory_xact_lock(726001)", {});
        }
        // Created before the query below, so a new database yields an empty table there, not an
        // error.
        connection.RunScript(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        // MAX over an empty table is NULL; COALESCE turns it into 0, which lies below every step,
        // so a new database gets them all.
        const auto rows = connection.Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
        reached = static_cast<int>(rows.at(0).Int(0));
        // Checked before any step runs: a database at version 4 is refused by a server whose last
        // step is 3, with its tables untouched.
        if (reached > LatestSchemaVersion()) {
            throw DatabaseError("The database is at schema version " + std::to_string(reached) +
                                ", newer than this server's " + std::to_string(LatestSchemaVersion()) +
                                "; run the newer server on it.");
        }
        const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
        // A database at version 1 skips step 1, runs 2 and 3 and returns 3. One already at 3 runs
        // nothing and also returns 3.
        for (const Migration& step : Steps) {
            if (step.Version <= reached) {
                continue;
            }
            connection.RunScript(ForDialect(step.Sql, connection.Dialect()));
            // Recorded in the same transaction as the step's own SQL, so the version number and
            // the tables change together.
            connection.Run("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, $2)",
                           {std::int64_t{step.Version}, nowMs});
            reached = step.Version;
        }
    });
    return reached;
}

} // namespace tarvelle::server
