// The game service of desktop, web and headless runs: one local account kept in a folder, with
// the service's sign-in prompt and its achievements, leaderboard and saved-games screens. The
// scene builds the screens and sets Screens; without them the rules work the same, unseen.
// Requests are answered in the frame after they were made, from this component's Update.
#pragma once

#include "engine/Component.h"
#include "services/GameService.h"
#include "services/LaterAnswers.h"
#include "services/ServiceScreenControls.h"
#include "services/local/LocalGameAccount.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle::engine {
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class LocalGameService final : public engine::Component,
                               public GameService,
                               public ServiceScreenControls,
                               private SavedGameClient {
public:
    static constexpr const char* FolderName = "GameService";
    // A saved game's name is also its file key: letters, digits, '_', '-' and '.', at most this long.
    static constexpr std::size_t MaxSavedGameNameLength = 100;

    // ----- set when the scene is built (or by tests)
    // Where the account is kept; empty uses "GameService" in the data folder (memory only without one).
    std::filesystem::path AccountFolder;
    // Answers every sign-in with this status instead of signing in (a service that is down).
    std::optional<SignInStatus> SignInFailure;
    // Answers every saved-game request with this status.
    std::optional<SavedGameRequestStatus> SavedGameFailure;
    LocalServiceScreens Screens;

    // ----- GameService
    void InitializeInstance(const GameServiceConfiguration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override { _debugLog = enabled; }
    void Activate() override { _activated = true; }
    void Authenticate(SignInInteractivity interactivity, SignInCallback callback) override;
    void SignOut() override;
    [[nodiscard]] bool IsAuthenticated() const override { return _account.SignedIn; }
    [[nodiscard]] LocalUser GetLocalUser() const override;
    void ReportProgress(std::string_view achievementId, double percent, ReportCallback callback) override;
    void IncrementAchievement(std::string_view achievementId, std::int32_t steps,
                              ReportCallback callback) override;
    void ReportScore(std::int64_t score, std::string_view leaderboardId, ReportCallback callback) override;
    void LoadScores(std::string_view leaderboardId, LeaderboardStart start, std::int32_t rowCount,
                    LeaderboardCollection collection, LeaderboardTimeSpan timeSpan,
                    ScoresCallback callback) override;
    void LoadLocalUserScore(std::string_view leaderboardId, LeaderboardTimeSpan timeSpan,
                            UserScoreCallback callback) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    [[nodiscard]] SavedGameClient* SavedGame() override;

    // ----- the screens' controls (the panels bind their buttons to these)
    void AcceptSignIn() override;
    void DeclineSignIn() override;
    void CloseAchievements() override;
    void CloseLeaderboard() override;
    // Index into the saved games the selection screen lists (by name).
    void SelectSavedGame(std::size_t index) override;
    void CreateSavedGame() override;
    void DeleteSavedGame(std::size_t index) override;
    void CloseSavedGames() override;

    // ----- what the screens show
    [[nodiscard]] bool IsSignInPromptShowing() const;
    [[nodiscard]] bool IsAchievementsScreenShowing() const;
    [[nodiscard]] bool IsLeaderboardScreenShowing() const;
    [[nodiscard]] bool IsSavedGamesScreenShowing() const;
    // The lines of the achievements or leaderboard screen, or the saved games listed for selection.
    [[nodiscard]] std::vector<std::string> AchievementLines() const;
    [[nodiscard]] std::vector<std::string> LeaderboardLines() const;
    // The question the sign-in prompt asks.
    [[nodiscard]] std::string SignInQuestion() const override;
    [[nodiscard]] LocalServiceScreens& ScreenWidgets() override { return Screens; }
    [[nodiscard]] std::vector<std::string> ListedSavedGames() const { return _listedGames; }
    [[nodiscard]] const std::string& SavedGamesTitle() const { return _savedGamesTitle; }

    [[nodiscard]] const LocalGameAccount& Account() const { return _account; }
    // Changes the stored account as another device would (tests); the change is written at once.
    void EditAccount(const std::function<void(LocalGameAccount&)>& edit);

    // Digits grouped by thousands, as the service shows scores to players.
    [[nodiscard]] static std::string FormatScore(std::int64_t score);
    [[nodiscard]] static bool IsValidSavedGameName(std::string_view name);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // ----- SavedGameClient
    void OpenWithAutomaticConflictResolution(std::string_view filename, DataSource source,
                                             ConflictResolutionStrategy strategy,
                                             OpenCallback callback) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                      std::vector<std::uint8_t> bytes, OpenCallback callback) override;
    void ShowSelectSavedGameUI(std::string title, std::uint32_t maxDisplayedSavedGames, bool showCreate,
                               bool showDelete, SelectCallback callback) override;

    enum class Screen { SignInPrompt, Achievements, Leaderboard, SavedGames };
    static constexpr std::size_t ScreenCount = 4;

    void Post(std::function<void()> deliver);
    // Calls the callback, when there is one, with the values in the next frame.
    template <typename Callback, typename... Values> void PostAnswer(Callback callback, Values... values) {
        Post([callback = std::move(callback), ... values = std::move(values)] {
            if (callback) {
                callback(values...);
            }
        });
    }
    void AnswerPrompt(SignInStatus status);
    void ShowPrompt();
    void Persist();
    void DebugLog(const std::string& text) const;
    [[nodiscard]] SavedGameMetadata MetadataOf(const std::string& name, bool open) const;
    [[nodiscard]] std::optional<SavedGameRequestStatus> SavedGameProblem(bool needsOpenGame,
                                                                         const SavedGameMetadata* game) const;
    void FillSavedGamesList();
    void SetShowing(Screen screen, bool showing);
    [[nodiscard]] bool IsShowing(Screen screen) const { return _showing[static_cast<std::size_t>(screen)]; }
    [[nodiscard]] engine::SceneObject* ScreenObject(Screen screen) const;

    LocalGameAccount _account;
    std::filesystem::path _folder;
    bool _savedGamesEnabled = false;
    bool _debugLog = false;
    bool _activated = false;
    bool _declinedThisRun = false;
    std::vector<SignInCallback> _promptWaiters;
    LaterAnswers _answers;
    std::array<bool, ScreenCount> _showing{};
    std::vector<std::string> _achievementLines;
    std::vector<std::string> _leaderboardLines;

    std::optional<SelectCallback> _selectCallback;
    std::string _savedGamesTitle;
    std::uint32_t _maxDisplayed = 0;
    bool _showCreate = false;
    bool _showDelete = false;
    std::vector<std::string> _listedGames;
    int _createdGames = 0;
};

} // namespace tarvelle
