// The leaderboard half of the SQL game store. Each span keeps one row per player and period with
// the player's best and an order key; a count of players per value (split over a few rows) makes
// a rank one sum over the values above and a count among the players tied on the same value,
// never a walk over all players.
#include "server/storage/SqlGameStore.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarvelle::server {

namespace {

constexpr std::int64_t DayMs = 86'400'000;
// Milliseconds since 1970 fit in 43 bits until the year 2248; the value sits above them.
constexpr int ReachedBits = 43;
constexpr std::int64_t ReachedMask = (std::int64_t{1} << ReachedBits) - 1;
// A level won by play takes this long at least; skips add a few at once.
constexpr std::int64_t FastestLevelMs = 15'000;
constexpr std::int64_t LevelsSkippableAtOnce = 3;

constexpr std::array<LeaderboardSpan, 3> Spans{LeaderboardSpan::AllTime, LeaderboardSpan::Weekly,
                                               LeaderboardSpan::Daily};

constexpr std::uint32_t CountShards = 8;

std::int64_t SpanNumber(LeaderboardSpan span) {
    return static_cast<std::int64_t>(span);
}

// The same for every instance and every run: a hash of the account's id.
std::int64_t ShardOf(const std::string& accountId) {
    std::uint32_t hash = 2166136261U;
    for (const char c : accountId) {
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619U;
    }
    return hash % CountShards;
}

} // namespace

std::int64_t SqlGameStore::SortKey(std::int64_t value, std::int64_t reachedMs) {
    return (value << ReachedBits) | (ReachedMask - std::clamp<std::int64_t>(reachedMs, 0, ReachedMask));
}

std::int64_t SqlGameStore::PeriodOf(LeaderboardSpan span, std::int64_t nowMs) {
    const std::int64_t day = nowMs / DayMs;
    switch (span) {
    case LeaderboardSpan::AllTime:
        return 0;
    case LeaderboardSpan::Daily:
        return day;
    case LeaderboardSpan::Weekly:
        // 1 January 1970 was a Thursday.
        return (day + 3) / 7;
    }
    return 0;
}

ScorePosted SqlGameStore::PostScore(const std::string& accountId, std::int64_t value, std::int64_t nowMs) {
    ScorePosted posted;
    _database->Transact(true, [&](SqlConnection& connection) {
        posted = ScorePosted{};
        // Every change of one player's rows goes through the lock on the player's account.
        const auto account = connection.Run(
            "SELECT created_ms, last_score_ms FROM accounts WHERE id = $1" + LockSuffix(), {accountId});
        const std::int64_t since = account.at(0).IsNull(1) ? account.at(0).Int(0) : account.at(0).Int(1);
        const auto best = connection.Run(
            "SELECT value FROM leaderboard_entries WHERE span = 0 AND period = 0 AND account_id = $1", {accountId});
        const std::int64_t previous = best.empty() ? 0 : best[0].Int(0);
        posted.Best = std::max(previous, value);
        const std::int64_t explicable = LevelsSkippableAtOnce + 1 + std::max<std::int64_t>(0, nowMs - since) / FastestLevelMs;
        if (value - previous > explicable) {
            posted.Flagged = true;
            connection.Run("INSERT INTO score_reviews (account_id, previous, value, posted_ms, reason) VALUES ($1, $2, $3, $4, $5)",
                           {accountId, previous, value, nowMs,
                            std::string(previous == 0 ? "first score above what play explains"
                                                      : "rise above what play explains")});
        }
        const std::int64_t key = SortKey(value, nowMs);
        const std::int64_t shard = ShardOf(accountId);
        struct CountChange {
            std::int64_t Span;
            std::int64_t Period;
            std::int64_t OldValue;
        };
        std::vector<CountChange> changes;
        for (const LeaderboardSpan span : Spans) {
            const std::int64_t period = PeriodOf(span, nowMs);
            const auto entry = connection.Run(
                "SELECT value FROM leaderboard_entries WHERE span = $1 AND period = $2 AND account_id = $3",
                {SpanNumber(span), period, accountId});
            if (!entry.empty() && entry[0].Int(0) >= value) {
                continue;
            }
            if (entry.empty()) {
                connection.Run("INSERT INTO leaderboard_entries (span, period, account_id, value, sort_key) VALUES ($1, $2, $3, $4, $5)",
                               {SpanNumber(span), period, accountId, value, key});
            } else {
                connection.Run("UPDATE leaderboard_entries SET value = $4, sort_key = $5 "
                               "WHERE span = $1 AND period = $2 AND account_id = $3",
                               {SpanNumber(span), period, accountId, value, key});
            }
            changes.push_back(CountChange{SpanNumber(span), period, entry.empty() ? 0 : entry[0].Int(0)});
        }
        connection.Run("UPDATE accounts SET last_score_ms = $2 WHERE id = $1", {accountId, nowMs});
        // The shared counts come last, so their row locks are held for the least time, and in a
        // fixed order (span, then the old value before the new), so instances never deadlock.
        for (const CountChange& change : changes) {
            if (change.OldValue > 0) {
                connection.Run("UPDATE leaderboard_count_shards SET n = n - 1 "
                               "WHERE span = $1 AND period = $2 AND value = $3 AND shard = $4",
                               {change.Span, change.Period, change.OldValue, shard});
            }
            connection.Run("INSERT INTO leaderboard_count_shards (span, period, value, shard, n) VALUES ($1, $2, $3, $4, 1) "
                           "ON CONFLICT (span, period, value, shard) DO UPDATE SET n = leaderboard_count_shards.n + 1",
                           {change.Span, change.Period, value, shard});
        }
    });
    return posted;
}

LeaderboardPage SqlGameStore::Leaderboard(LeaderboardSpan span, bool playerCentred, int count,
                                          const std::optional<std::string>& accountId, std::int64_t nowMs) {
    LeaderboardPage page;
    const std::int64_t spanNumber = SpanNumber(span);
    const std::int64_t period = PeriodOf(span, nowMs);
    const std::int64_t rows = std::max(count, 1);
    _database->Transact(false, [&](SqlConnection& connection) {
        page = LeaderboardPage{};
        if (accountId) {
            const auto own = connection.Run(
                "SELECT e.value, e.sort_key, a.name FROM leaderboard_entries e JOIN accounts a ON a.id = e.account_id "
                "WHERE e.span = $1 AND e.period = $2 AND e.account_id = $3",
                {spanNumber, period, *accountId});
            if (!own.empty()) {
                const std::int64_t value = own[0].Int(0);
                const std::int64_t key = own[0].Int(1);
                const auto higherValues = connection.Run(
                    "SELECT COALESCE(SUM(n), 0) FROM leaderboard_count_shards WHERE span = $1 AND period = $2 AND value > $3",
                    {spanNumber, period, value});
                const auto aheadOnTie = connection.Run(
                    "SELECT COUNT(*) FROM leaderboard_entries WHERE span = $1 AND period = $2 "
                    "AND (sort_key, account_id) > ($3, $4) AND sort_key < $5",
                    {spanNumber, period, key, *accountId, SortKey(value + 1, ReachedMask)});
                page.Player = ScoreEntry{1 + higherValues.at(0).Int(0) + aheadOnTie.at(0).Int(0), own[0].Text(2), value};
            }
        }
        if (!playerCentred || !page.Player) {
            std::int64_t rank = 0;
            for (const SqlRow& row : connection.Run(
                     "SELECT e.value, a.name FROM leaderboard_entries e JOIN accounts a ON a.id = e.account_id "
                     "WHERE e.span = $1 AND e.period = $2 ORDER BY e.sort_key DESC, e.account_id DESC LIMIT $3",
                     {spanNumber, period, rows})) {
                page.Scores.push_back(ScoreEntry{++rank, row.Text(1), row.Int(0)});
            }
            return;
        }
        // The player's neighbours: about half the rows above, the rest below, more of one side
        // where the other runs out.
        const auto own = connection.Run(
            "SELECT sort_key FROM leaderboard_entries WHERE span = $1 AND period = $2 AND account_id = $3",
            {spanNumber, period, *accountId});
        const std::int64_t key = own.at(0).Int(0);
        const auto above = connection.Run(
            "SELECT e.value, a.name FROM leaderboard_entries e JOIN accounts a ON a.id = e.account_id "
            "WHERE e.span = $1 AND e.period = $2 AND (e.sort_key, e.account_id) > ($3, $4) "
            "ORDER BY e.sort_key ASC, e.account_id ASC LIMIT $5",
            {spanNumber, period, key, *accountId, rows - 1});
        const auto below = connection.Run(
            "SELECT e.value, a.name FROM leaderboard_entries e JOIN accounts a ON a.id = e.account_id "
            "WHERE e.span = $1 AND e.period = $2 AND (e.sort_key, e.account_id) < ($3, $4) "
            "ORDER BY e.sort_key DESC, e.account_id DESC LIMIT $5",
            {spanNumber, period, key, *accountId, rows - 1});
        const std::size_t others = static_cast<std::size_t>(rows - 1);
        const std::size_t aboveTaken = std::min(above.size(), std::max(others / 2, others - std::min(others, below.size())));
        const std::size_t belowTaken = std::min(below.size(), others - aboveTaken);
        const std::int64_t playerRank = page.Player->Rank;
        for (std::size_t i = aboveTaken; i-- > 0;) {
            page.Scores.push_back(ScoreEntry{playerRank - static_cast<std::int64_t>(i) - 1, above[i].Text(1), above[i].Int(0)});
        }
        page.Scores.push_back(*page.Player);
        for (std::size_t i = 0; i < belowTaken; ++i) {
            page.Scores.push_back(ScoreEntry{playerRank + static_cast<std::int64_t>(i) + 1, below[i].Text(1), below[i].Int(0)});
        }
    });
    return page;
}

} // namespace tarvelle::server
