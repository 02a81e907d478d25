// The platform's game service as the game uses it: sign-in, achievements, leaderboards, saved games
// and the service's own screens. Every answer comes later, on the main thread, through the frame
// loop; no callback ever runs inside the call that asked for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle {

namespace engine {
class Engine;
} // namespace engine

enum class SignInInteractivity {
    // May show the sign-in prompt whenever the player is not signed in.
    CanPromptAlways,
    // May show it, but not again in this run once the player has declined it.
    CanPromptOnce,
};

enum class SignInStatus { Success, Canceled, NotAuthenticated, NetworkError, InternalError };

enum class SavedGameRequestStatus {
    Success,
    TimeoutError,
    AuthenticationError,
    BadInputError,
    InternalError
};

enum class SelectUIStatus {
    SavedGameSelected,
    UserClosedUI,
    TimeoutError,
    AuthenticationError,
    BadInputError,
    InternalError,
};

enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };

enum class ConflictResolutionStrategy { UseLongestPlaytime, UseMostRecentlySaved, UseOriginal };

enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { Daily, Weekly, AllTime };

// Statuses are logged by these names.
[[nodiscard]] std::string_view NameOf(SignInStatus status);
[[nodiscard]] std::string_view NameOf(SavedGameRequestStatus status);
[[nodiscard]] std::string_view NameOf(SelectUIStatus status);

struct SavedGameMetadata {
    std::string Filename;
    std::string Description;
    std::chrono::milliseconds TotalTimePlayed{0};
    // Only an open saved game can be read or committed to.
    bool IsOpen = false;
};

// A change of a saved game's metadata; fields left empty keep their values.
struct SavedGameMetadataUpdate {
    std::optional<std::string> Description;
    std::optional<std::chrono::milliseconds> PlayedTime;
};

struct LeaderboardScore {
    std::string userID;
    std::int64_t value = 0;
    // The value as the service shows it to players (it may group digits).
    std::string formattedValue;
};

struct LeaderboardScoreData {
    bool Valid = false;
    std::string Id;
    std::optional<LeaderboardScore> PlayerScore;
};

// The signed-in player as the platform's generic social calls see them.
struct LocalUser {
    bool authenticated = false;
    std::string id;
    std::string userName;
};

struct GameServiceConfiguration {
    bool enableSavedGames = false;
};

class SavedGameClient {
public:
    using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
    using ReadCallback = std::function<void(SavedGameRequestStatus, const std::vector<std::uint8_t>&)>;
    using SelectCallback = std::function<void(SelectUIStatus, const SavedGameMetadata&)>;

    virtual ~SavedGameClient() = default;
    // Opens (creating it when new) the saved game of that name; conflicts between devices are
    // settled by the strategy before the answer.
    virtual void OpenWithAutomaticConflictResolution(std::string_view filename, DataSource source,
                                                     ConflictResolutionStrategy strategy,
                                                     OpenCallback callback) = 0;
    virtual void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) = 0;
    // Replaces the saved game's bytes whole and applies the metadata change.
    virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                              std::vector<std::uint8_t> bytes, OpenCallback callback) = 0;
    virtual void ShowSelectSavedGameUI(std::string title, std::uint32_t maxDisplayedSavedGames,
                                       bool showCreate, bool showDelete, SelectCallback callback) = 0;
};

class GameService {
public:
    using SignInCallback = std::function<void(SignInStatus)>;
    using ReportCallback = std::function<void(bool)>;
    using ScoresCallback = std::function<void(const LeaderboardScoreData&)>;
    using UserScoreCallback = std::function<void(bool, std::int64_t)>;

    virtual ~GameService() = default;

    // The service of the running engine; null when the scene has none.
    [[nodiscard]] static GameService* Current();
    [[nodiscard]] static GameService* Of(engine::Engine& engine);

    virtual void InitializeInstance(const GameServiceConfiguration& configuration) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    // Makes this service answer the platform's generic social calls (the local user, social scores).
    virtual void Activate() = 0;

    virtual void Authenticate(SignInInteractivity interactivity, SignInCallback callback) = 0;
    virtual void SignOut() = 0;
    [[nodiscard]] virtual bool IsAuthenticated() const = 0;
    [[nodiscard]] virtual LocalUser GetLocalUser() const = 0;

    virtual void ReportProgress(std::string_view achievementId, double percent, ReportCallback callback) = 0;
    virtual void IncrementAchievement(std::string_view achievementId, std::int32_t steps,
                                      ReportCallback callback) = 0;
    virtual void ReportScore(std::int64_t score, std::string_view leaderboardId, ReportCallback callback) = 0;
    virtual void LoadScores(std::string_view leaderboardId, LeaderboardStart start, std::int32_t rowCount,
                            LeaderboardCollection collection, LeaderboardTimeSpan timeSpan,
                            ScoresCallback callback) = 0;
    // The generic social leaderboard query: the local user's score on a leaderboard.
    virtual void LoadLocalUserScore(std::string_view leaderboardId, LeaderboardTimeSpan timeSpan,
                                    UserScoreCallback callback) = 0;

    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;

    // Null unless the service was initialised with saved games enabled.
    [[nodiscard]] virtual SavedGameClient* SavedGame() = 0;
};

} // namespace tarvelle
