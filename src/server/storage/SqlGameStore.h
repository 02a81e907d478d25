// The game store over either SQL database: the same statements for SQLite and PostgreSQL.
#pragma once

#include "server/storage/GameStore.h"

#include <memory>

namespace tarvelle::server {

class SqlGameStore final : public GameStore {
public:
    // Brings the schema up to date before the first request.
    explicit SqlGameStore(std::unique_ptr<SqlDatabase> database);

    [[nodiscard]] bool Reachable() override;

    void CreateAccount(const Account& account, const Bytes& tokenHash, const Bytes& recoveryHash,
                       std::int64_t nowMs) override;
    [[nodiscard]] std::optional<Account> FindAccountByToken(const Bytes& tokenHash) override;
    [[nodiscard]] std::optional<Account> Recover(const Bytes& recoveryHash, const Bytes& newTokenHash,
                                                 const Bytes& newRecoveryHash) override;
    void Rename(const std::string& accountId, const std::string& name) override;

    [[nodiscard]] std::vector<AchievementState> Achievements(const std::string& accountId) override;
    AchievementState ReportProgress(const std::string& accountId, const std::string& achievementId,
                                    double percent) override;
    AchievementState Increment(const std::string& accountId, const std::string& achievementId, std::int64_t steps,
                               const std::string& requestId) override;

    ScorePosted PostScore(const std::string& accountId, std::int64_t value, std::int64_t nowMs) override;
    [[nodiscard]] LeaderboardPage Leaderboard(LeaderboardSpan span, bool playerCentred, int count,
                                              const std::optional<std::string>& accountId,
                                              std::int64_t nowMs) override;

    [[nodiscard]] std::vector<SavedGameRecord> ListSaves(const std::string& accountId) override;
    [[nodiscard]] std::optional<SavedGameRecord> ReadSave(const std::string& accountId,
                                                          const std::string& name) override;
    SaveCommit CommitSave(const std::string& accountId, const SavedGameRecord& record, std::int64_t baseVersion,
                          std::int64_t nowMs) override;
    bool DeleteSave(const std::string& accountId, const std::string& name) override;

    void StoreEvents(const std::optional<std::string>& accountId, const std::vector<AnalyticsEventRecord>& events,
                     std::int64_t nowMs) override;

    // The leaderboard's order in one number: the value first, then who reached it first.
    [[nodiscard]] static std::int64_t SortKey(std::int64_t value, std::int64_t reachedMs);
    // The period of a span that a moment falls in: 0 for all time, the UTC day, or the week from Monday.
    [[nodiscard]] static std::int64_t PeriodOf(LeaderboardSpan span, std::int64_t nowMs);

private:
    [[nodiscard]] std::string LockSuffix() const;

    std::unique_ptr<SqlDatabase> _database;
};

} // namespace tarvelle::server
