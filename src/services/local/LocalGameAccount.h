// The local game service's account: the player, whether they are signed in, their achievements,
// leaderboard scores and saved games, kept in one JSON file that every change rewrites atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tarvelle {

struct LocalAchievement {
    double Percent = 0.0;
    std::int32_t Steps = 0;

    bool operator==(const LocalAchievement&) const = default;
};

struct LocalSavedGame {
    std::vector<std::uint8_t> Bytes;
    std::string Description;
    std::int64_t PlayedMilliseconds = 0;

    bool operator==(const LocalSavedGame&) const = default;
};

class LocalGameAccount {
public:
    static constexpr const char* FileName = "account.json";

    bool SignedIn = false;
    std::string PlayerId = "local-player";
    std::string PlayerName = "Player";
    std::map<std::string, LocalAchievement, std::less<>> Achievements;
    // The player's best score per leaderboard.
    std::map<std::string, std::int64_t, std::less<>> Scores;
    std::map<std::string, LocalSavedGame, std::less<>> SavedGames;

    // Reads the account file in the folder. No file is a new account; a damaged one is moved aside
    // with a warning (so it can still be looked at) and a new account is used.
    [[nodiscard]] static LocalGameAccount Load(const std::filesystem::path& folder);
    // Throws engine::FileError when the file cannot be written; the old file is then untouched.
    void Save(const std::filesystem::path& folder) const;

    [[nodiscard]] std::string ToJson() const;
    // Throws std::invalid_argument naming what is wrong.
    [[nodiscard]] static LocalGameAccount FromJson(const std::string& text);

    bool operator==(const LocalGameAccount&) const = default;
};

} // namespace tarvelle
