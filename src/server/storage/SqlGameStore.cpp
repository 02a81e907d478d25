/*
 * Keeps accounts, achievements, saved games and analytics events in SQL tables, each operation
 * being one call to Transact. A conflict can make the database run the lambda again, so a lambda
 * that fills a result resets or overwrites it instead of adding to what an earlier run left.
 * Competing writers are settled inside the statements, by ON CONFLICT, by conditions in WHERE and
 * by the count of changed rows. That count belongs to the last statement, so it is read before the
 * next one runs.
 */
#include "server/storage/SqlGameStore.h"

#include "server/AchievementCatalog.h"
#include "server/storage/Migrations.h"

#include <algorithm>

namespace tarvelle::server {

namespace {

// Progress is held both as a per cent and as steps, and the larger counts, up to 100. With 50
// steps in total, 20 steps done and 30 per cent reported, the steps give 40, so Percent is 40.
// totalSteps is a divisor and must be above 0.
AchievementState StateOf(const std::string& id, std::int64_t totalSteps, double percent, std::int64_t steps,
                         bool unlocked) {
    AchievementState state;
    state.Id = id;
    state.Steps = steps;
    state.Percent = std::min(100.0, std::max(percent, 100.0 * static_cast<double>(steps) / static_cast<double>(totalSteps)));
    // The stored flag keeps an achievement unlocked even if its total is raised later and the
    // steps no longer reach 100 per cent.
    state.Unlocked = unlocked || state.Percent >= 100.0;
    return state;
}

// Reads cells by position, so the SELECT lists in SelectSave and ListSaves must keep the same
// order. The data cell is the sixth and is present just in SelectSave.
SavedGameRecord SaveFrom(const SqlRow& row, bool withData) {
    SavedGameRecord record;
    record.Name = row.Text(0);
    record.Description = row.Text(1);
    record.PlayedMs = row.Int(2);
    record.Version = row.Int(3);
    record.ModifiedMs = row.Int(4);
    if (withData) {
        record.Data = row.Blob(5);
    }
    return record;
}

constexpr const char* SelectSave =
    "SELECT name, description, played_ms, version, modified_ms, data FROM saves WHERE account_id = $1 AND name = $2";

} // namespace

SqlGameStore::SqlGameStore(std::unique_ptr<SqlDatabase> database) : _database(std::move(database)) {
    // If the migration throws, so does the constructor, and no store exists over an outdated
    // schema.
    MigrateSchema(*_database);
}

std::string SqlGameStore::LockSuffix() const {
    // SQLite has one writer at a time already; PostgreSQL locks the rows a change depends on.
    return _database->Dialect() == SqlDialect::Postgres ? " FOR UPDATE" : "";
}

// Takes the same way as a real request, through a transaction and a statement, so it also needs a
// free connection. Exceptions other than DatabaseError pass through.
bool SqlGameStore::Reachable() {
    try {
        _database->Transact(false, [](SqlConnection& connection) { connection.Run("SELECT 1", {}); });
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

// ----- accounts

void SqlGameStore::CreateAccount(const Account& account, const Bytes& tokenHash, const Bytes& recoveryHash,
                                 std::int64_t nowMs) {
    _database->Transact(true, [&](SqlConnection& connection) {
        connection.Run("INSERT INTO accounts (id, name, token_hash, recovery_hash, created_ms) VALUES ($1, $2, $3, $4, $5)",
                       {account.Id, account.Name, tokenHash, recoveryHash, nowMs});
    });
}

std::optional<Account> SqlGameStore::FindAccountByToken(const Bytes& tokenHash) {
    std::optional<Account> found;
    _database->Transact(false, [&](SqlConnection& connection) {
        // An earlier run that was given up may have set this; without the reset its account would
        // be returned even if this run matches no row.
        found.reset();
        const auto rows = connection.Run("SELECT id, name FROM accounts WHERE token_hash = $1", {tokenHash});
        if (!rows.empty()) {
            found = Account{rows[0].Text(0), rows[0].Text(1)};
        }
    });
    return found;
}

// One UPDATE both checks the recovery hash and replaces the two hashes, so there is no gap between
// check and change. Once new hashes are stored, the old recovery hash matches no row and the
// result is empty.
std::optional<Account> SqlGameStore::Recover(const Bytes& recoveryHash, const Bytes& newTokenHash,
                                             const Bytes& newRecoveryHash) {
    std::optional<Account> found;
    _database->Transact(true, [&](SqlConnection& connection) {
        found.reset();
        const auto rows = connection.Run("UPDATE accounts SET token_hash = $2, recovery_hash = $3 "
                                         "WHERE recovery_hash = $1 RETURNING id, name",
                                         {recoveryHash, newTokenHash, newRecoveryHash});
        if (!rows.empty()) {
            found = Account{rows[0].Text(0), rows[0].Text(1)};
        }
    });
    return found;
}

// An unknown account id changes no row and raises no error.
void SqlGameStore::Rename(const std::string& accountId, const std::string& name) {
    _database->Transact(true, [&](SqlConnection& connection) {
        connection.Run("UPDATE accounts SET name = $2 WHERE id = $1", {accountId, name});
    });
}

// ----- achievements

std::vector<AchievementState> SqlGameStore::Achievements(const std::string& accountId) {
    std::vector<AchievementState> states;
    _database->Transact(false, [&](SqlConnection& connection) {
        states.clear();
        const auto rows = connection.Run(
            "SELECT achievement, percent, steps, unlocked FROM achievements WHERE account_id = $1", {accountId});
        // The catalogue decides the list and its order. An achievement without a row appears with
        // zero progress, and a stored row whose id the catalogue lacks is left out.
        for (const AchievementDefinition& definition : AchievementCatalog) {
            const std::string id(definition.Id);
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const SqlRow& r) { return r.Text(0) == id; });
            states.push_back(row == rows.end()
                                 ? StateOf(id, definition.TotalSteps, 0.0, 0, false)
                                 : StateOf(id, definition.TotalSteps, row->Real(1), row->Int(2), row->Int(3) != 0));
        }
    });
    return states;
}

AchievementState SqlGameStore::ReportProgress(const std::string& accountId, const std::string& achievementId,
                                              double percent) {
    // The id must be one the catalogue knows: value() is called without a fallback, before the
    // transaction starts.
    const std::int64_t totalSteps = FindAchievement(achievementId).value().TotalSteps;
    AchievementState state;
    // Insert and merge are one statement, so two reports at once cannot replace a larger value
    // with a smaller one: with 60 stored, a report of 40 leaves 60. Steps start at 0 in a new row
    // and are untouched in an existing one; StateOf brings the two measures together.
    _database->Transact(true, [&](SqlConnection& connection) {
        // Progress never goes down: the larger of the stored and the reported per cent stays.
        const auto rows = connection.Run(
            "INSERT INTO achievements (account_id, achievement, percent, steps, unlocked) VALUES ($1, $2, $3, 0, $4) "
            "ON CONFLICT (account_id, achievement) DO UPDATE SET "
            "percent = CASE WHEN achievements.percent > excluded.percent THEN achievements.percent ELSE excluded.percent END, "
            "unlocked = CASE WHEN achievements.unlocked > excluded.unlocked THEN achievements.unlocked ELSE excluded.unlocked END "
            "RETURNING percent, steps, unlocked",
            {accountId, achievementId, percent, std::int64_t{percent >= 100.0 ? 1 : 0}});
        // DO UPDATE makes RETURNING give a row whether it was inserted or merged, so the first row
        // is there.
        state = StateOf(achievementId, totalSteps, rows.at(0).Real(0), rows.at(0).Int(1), rows.at(0).Int(2) != 0);
    });
    return state;
}

// Adds steps once per request id, so a client can repeat a request whose answer it missed. The id
// and the steps are written in one transaction: either both are stored or neither.
AchievementState SqlGameStore::Increment(const std::string& accountId, const std::string& achievementId,
                                         std::int64_t steps, const std::string& requestId) {
    const std::int64_t totalSteps = FindAchievement(achievementId).value().TotalSteps;
    AchievementState state;
    _database->Transact(true, [&](SqlConnection& connection) {
        // The key is the account and the request id without the achievement, so an id used again
        // for another achievement adds nothing there either.
        connection.Run("INSERT INTO achievement_requests (account_id, request_id) VALUES ($1, $2) "
                       "ON CONFLICT (account_id, request_id) DO NOTHING",
                       {accountId, requestId});
        // A request id seen before was applied then; the answer is the state as it stands.
        const std::int64_t added = connection.Changes() == 1 ? steps : 0;
        // Runs even when nothing is added, because RETURNING supplies the answer. With a total of
        // 10 and 7 steps stored, adding 5 stores 12 and sets unlocked, since 12 >= 10; StateOf
        // then caps the 120 per cent at 100. The unlocked value in VALUES serves a new row, the
        // CASE an existing one.
        const auto rows = connection.Run(
            "INSERT INTO achievements (account_id, achievement, percent, steps, unlocked) VALUES ($1, $2, 0, $3, $4) "
            "ON CONFLICT (account_id, achievement) DO UPDATE SET steps = achievements.steps + excluded.steps, "
            "unlocked = CASE WHEN achievements.steps + excluded.steps >= $5 THEN 1 ELSE achievements.unlocked END "
            "RETURNING percent, steps, unlocked",
            {accountId, achievementId, added, std::int64_t{added >= totalSteps ? 1 : 0}, totalSteps});
        state = StateOf(achievementId, totalSteps, rows.at(0).Real(0), rows.at(0).Int(1), rows.at(0).Int(2) != 0);
    });
    return state;
}

// ----- saved games

std::vector<SavedGameRecord> SqlGameStore::ListSaves(const std::string& accountId) {
    std::vector<SavedGameRecord> saves;
    _database->Transact(false, [&](SqlConnection& connection) {
        saves.clear();
        for (const SqlRow& row : connection.Run("SELECT name, description, played_ms, version, modified_ms FROM saves "
                                                "WHERE account_id = $1 ORDER BY name",
                                                {accountId})) {
            // The data column is not selected here, which keeps the list small, so SaveFrom must
            // not be asked for it.
            saves.push_back(SaveFrom(row, false));
        }
    });
    return saves;
}

std::optional<SavedGameRecord> SqlGameStore::ReadSave(const std::string& accountId, const std::string& name) {
    std::optional<SavedGameRecord> save;
    _database->Transact(false, [&](SqlConnection& connection) {
        save.reset();
        const auto rows = connection.Run(SelectSave, {accountId, name});
        if (!rows.empty()) {
            save = SaveFrom(rows[0], true);
        }
    });
    return save;
}

// A baseVersion of 0 means the device knows no earlier save; any other value is the version it
// started from. Record returns what is stored after the attempt, so a device that lost sees the
// save that won. If the save was deleted meanwhile, the commit fails and Record keeps its
// defaults.
SaveCommit SqlGameStore::CommitSave(const std::string& accountId, const SavedGameRecord& record,
                                    std::int64_t baseVersion, std::int64_t nowMs) {
    SaveCommit commit;
    _database->Transact(true, [&](SqlConnection& connection) {
        commit = SaveCommit{};
        // Must match the $3 + 1 in the UPDATE below: from base 3, both the save and save_versions
        // end at 4.
        std::int64_t version = baseVersion + 1;
        if (baseVersion == 0) {
            // Numbering goes on after a deletion, because save_versions keeps its row. If version
            // 4 was deleted, the new save gets 5, and a device still holding an old version cannot
            // match it by chance. For a first save there is no row to lock, and the insert's ON
            // CONFLICT decides between two devices.
            const auto last = connection.Run(
                "SELECT last_version FROM save_versions WHERE account_id = $1 AND name = $2" + LockSuffix(),
                {accountId, record.Name});
            version = last.empty() ? 1 : last[0].Int(0) + 1;
            // A save that already exists is left as it is; zero changed rows then make the commit
            // fail.
            connection.Run("INSERT INTO saves (account_id, name, version, description, played_ms, modified_ms, data) "
                           "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (account_id, name) DO NOTHING",
                           {accountId, record.Name, version, record.Description, record.PlayedMs, nowMs, record.Data});
        } else {
            // The row is changed only while it still holds the version the device read; a commit
            // that lost the race to another changes nothing.
            connection.Run("UPDATE saves SET version = $3 + 1, description = $4, played_ms = $5, modified_ms = $6, "
                           "data = $7 WHERE account_id = $1 AND name = $2 AND version = $3",
                           {accountId, record.Name, baseVersion, record.Description, record.PlayedMs, nowMs,
                            record.Data});
        }
        // Has to be read here, since the save_versions statement below replaces the count.
        commit.Committed = connection.Changes() == 1;
        if (commit.Committed) {
            connection.Run("INSERT INTO save_versions (account_id, name, last_version) VALUES ($1, $2, $3) "
                           "ON CONFLICT (account_id, name) DO UPDATE SET last_version = excluded.last_version",
                           {accountId, record.Name, version});
        }
        // Reading inside the same transaction shows this commit's own row before others can change
        // it.
        const auto rows = connection.Run(SelectSave, {accountId, record.Name});
        if (!rows.empty()) {
            commit.Record = SaveFrom(rows[0], true);
        }
    });
    return commit;
}

// Leaves the save_versions row in place, which CommitSave needs to continue the numbering. Returns
// false if there was no such save.
bool SqlGameStore::DeleteSave(const std::string& accountId, const std::string& name) {
    bool deleted = false;
    _database->Transact(true, [&](SqlConnection& connection) {
        connection.Run("DELETE FROM saves WHERE account_id = $1 AND name = $2", {accountId, name});
        deleted = connection.Changes() == 1;
    });
    return deleted;
}

// ----- analytics

void SqlGameStore::StoreEvents(const std::optional<std::string>& accountId,
                               const std::vector<AnalyticsEventRecord>& events, std::int64_t nowMs) {
    // One transaction holds the whole batch, so a failure on one event stores none of them.
    _database->Transact(true, [&](SqlConnection& connection) {
        // Events without an account get a NULL account_id, as an empty SqlValue is bound as NULL.
        const SqlValue account = accountId ? SqlValue{*accountId} : SqlValue{};
        for (const AnalyticsEventRecord& event : events) {
            connection.Run("INSERT INTO events (account_id, name, event_time, params, received_ms) VALUES ($1, $2, $3, $4, $5)",
                           {account, event.Name, event.Time, event.Params, nowMs});
        }
    });
}

} // namespace tarvelle::server
