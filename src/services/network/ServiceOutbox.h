// What the network game service keeps on disk between runs: the writes not yet acknowledged by
// the server, in the order they were made, and the last known copy of each saved game (so a saved
// game can be opened and committed to while the server cannot be reached). Every change rewrites
// the file atomically, so a game killed at any moment loses no write it had accepted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvelle {

struct PendingWrite {
    enum class Kind { Score, Progress, Increment, Commit, Delete };
    Kind kind = Kind::Score;
    // The account the write was made under; it is sent only under that account.
    std::string accountId;
    // Score: the leaderboard value. Increment: the steps. Progress: unused.
    std::int64_t value = 0;
    double percent = 0.0;
    // Achievement id (progress, increment) or saved-game name (commit, delete).
    std::string target;
    // Increment: applied once by the server however often it is sent.
    std::string requestId;
    // Commit: how a conflict with another device's commit is settled (the strategy's integer).
    int strategy = 0;
    // Commit: when it was made, in milliseconds since 1970.
    std::int64_t madeAtMs = 0;

    bool operator==(const PendingWrite&) const = default;
};

struct CachedSavedGame {
    // The server's version this copy was read from or last acknowledged at; 0: none yet.
    std::int64_t version = 0;
    std::string description;
    std::int64_t playedMs = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const CachedSavedGame&) const = default;
};

class ServiceOutbox {
public:
    static constexpr const char* FileName = "network-outbox.json";

    // The account the saved-game copies belong to.
    std::string cacheAccountId;
    std::vector<PendingWrite> pending;
    std::map<std::string, CachedSavedGame, std::less<>> savedGames;

    [[nodiscard]] bool HasPendingCommit(std::string_view name) const;

    // No file: empty. A damaged file is moved aside with a warning.
    [[nodiscard]] static ServiceOutbox Load(const std::filesystem::path& folder);
    void Save(const std::filesystem::path& folder) const;

    [[nodiscard]] std::string ToJson() const;
    // Throws std::invalid_argument naming what is wrong.
    [[nodiscard]] static ServiceOutbox FromJson(const std::string& text);

    bool operator==(const ServiceOutbox&) const = default;
};

} // namespace tarvelle
