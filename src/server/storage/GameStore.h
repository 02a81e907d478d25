// What the server keeps, behind one interface whatever database holds it: accounts, achievements,
// the leaderboard of the highest unlocked level, saved games and analytics events. Every call that
// names an account reads and writes only that account's records.
#pragma once

#include "server/storage/SqlDatabase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle::server {

struct Account {
    std::string Id;
    std::string Name;
};

struct AchievementState {
    std::string Id;
    bool Unlocked = false;
    std::int64_t Steps = 0;
    double Percent = 0.0;
};

enum class LeaderboardSpan { AllTime = 0, Weekly = 1, Daily = 2 };

struct ScoreEntry {
    std::int64_t Rank = 0;
    std::string Name;
    std::int64_t Value = 0;
};

struct LeaderboardPage {
    std::vector<ScoreEntry> Scores;
    // The asking player's own row, when they have a score in that span.
    std::optional<ScoreEntry> Player;
};

struct ScorePosted {
    std::int64_t Best = 0;
    // The rise was larger than play could explain; it counts, and is kept for review.
    bool Flagged = false;
};

struct SavedGameRecord {
    std::string Name;
    std::string Description;
    std::int64_t PlayedMs = 0;
    std::int64_t Version = 0;
    std::int64_t ModifiedMs = 0;
    Bytes Data;
};

struct SaveCommit {
    bool Committed = false;
    // The stored record after the commit, or the one that stands when the commit was stale
    // (none when the commit named a version of a saved game that no longer exists).
    std::optional<SavedGameRecord> Record;
};

struct AnalyticsEventRecord {
    std::string Name;
    std::string Time;
    // The parameters as a JSON object's text.
    std::string Params;
};

class GameStore {
public:
    virtual ~GameStore() = default;

    [[nodiscard]] virtual bool Reachable() = 0;

    virtual void CreateAccount(const Account& account, const Bytes& tokenHash, const Bytes& recoveryHash,
                               std::int64_t nowMs) = 0;
    [[nodiscard]] virtual std::optional<Account> FindAccountByToken(const Bytes& tokenHash) = 0;
    // Moves the account of that recovery code to a new token and code at once; every earlier
    // token and the old code stop working. Nullopt for an unknown code.
    [[nodiscard]] virtual std::optional<Account> Recover(const Bytes& recoveryHash, const Bytes& newTokenHash,
                                                         const Bytes& newRecoveryHash) = 0;
    virtual void Rename(const std::string& accountId, const std::string& name) = 0;

    [[nodiscard]] virtual std::vector<AchievementState> Achievements(const std::string& accountId) = 0;
    virtual AchievementState ReportProgress(const std::string& accountId, const std::string& achievementId,
                                            double percent) = 0;
    virtual AchievementState Increment(const std::string& accountId, const std::string& achievementId,
                                       std::int64_t steps, const std::string& requestId) = 0;

    virtual ScorePosted PostScore(const std::string& accountId, std::int64_t value, std::int64_t nowMs) = 0;
    [[nodiscard]] virtual LeaderboardPage Leaderboard(LeaderboardSpan span, bool playerCentred, int count,
                                                      const std::optional<std::string>& accountId,
                                                      std::int64_t nowMs) = 0;

    [[nodiscard]] virtual std::vector<SavedGameRecord> ListSaves(const std::string& accountId) = 0;
    [[nodiscard]] virtual std::optional<SavedGameRecord> ReadSave(const std::string& accountId,
                                                                  const std::string& name) = 0;
    // baseVersion 0 creates; any other commits only over exactly that stored version.
    virtual SaveCommit CommitSave(const std::string& accountId, const SavedGameRecord& record,
                                  std::int64_t baseVersion, std::int64_t nowMs) = 0;
    virtual bool DeleteSave(const std::string& accountId, const std::string& name) = 0;

    virtual void StoreEvents(const std::optional<std::string>& accountId,
                             const std::vector<AnalyticsEventRecord>& events, std::int64_t nowMs) = 0;
};

} // namespace tarvelle::server
