// The game service over the network: the device's account on a game-service server, with the
// game's own sign-in prompt and its achievements, leaderboard, saved-games and account screens
// showing the server's data. Writes (scores, achievements, saved games) go into an outbox on disk
// and reach the server in order whenever it answers; the game never waits for the network.
// Every answer comes on the main thread, from this component's Update, never inside the call.
#pragma once

#include "engine/Component.h"
#include "services/GameService.h"
#include "services/LaterAnswers.h"
#include "services/ServiceScreenControls.h"
#include "services/network/HttpTransport.h"
#include "services/network/ServiceConnection.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle {

// The account screen (shown from Options) and the entry of another device's recovery code.
struct NetworkAccountScreens {
    engine::SceneObject* account = nullptr;
    engine::Text* accountText = nullptr;
    engine::SceneObject* codeEntry = nullptr;
    engine::Text* codeText = nullptr;
    engine::Text* codeMessage = nullptr;
};

class NetworkGameService final : public engine::Component,
                                 public GameService,
                                 public ServiceScreenControls,
                                 private SavedGameClient {
public:
    static constexpr const char* FolderName = "GameService";
    // The stored setting naming the server ("http://host:port"); absent or empty: the local stand-in.
    static constexpr const char* ServerUrlPref = "GAME_SERVICE_URL";
    // A recovery code has this many letters and digits (shown in groups of five).
    static constexpr std::size_t RecoveryCodeLength = 20;
    // The digits and letters a recovery code is made of (base32 without I, L, O and U).
    static constexpr std::string_view CodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

    // ----- set when the scene is built (or by tests)
    std::string ServerUrl;
    HttpTransportFactory MakeTransport;
    // Where the account and the outbox are kept; empty uses "GameService" in the data folder.
    std::filesystem::path AccountFolder;
    LocalServiceScreens Screens;
    NetworkAccountScreens AccountScreens;

    // ----- GameService
    void InitializeInstance(const GameServiceConfiguration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override { _debugLog = enabled; }
    void Activate() override { _activated = true; }
    void Authenticate(SignInInteractivity interactivity, SignInCallback callback) override;
    void SignOut() override;
    [[nodiscard]] bool IsAuthenticated() const override;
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

    // ----- the screens' controls
    void AcceptSignIn() override;
    void DeclineSignIn() override;
    void CloseAchievements() override;
    void CloseLeaderboard() override;
    void SelectSavedGame(std::size_t index) override;
    void CreateSavedGame() override;
    void DeleteSavedGame(std::size_t index) override;
    void CloseSavedGames() override;
    [[nodiscard]] std::string SignInQuestion() const override;
    [[nodiscard]] LocalServiceScreens& ScreenWidgets() override { return Screens; }

    // The account screen: the player's name and recovery code; from it, the code entry.
    void ShowAccountUI();
    void CloseAccount();
    void ShowCodeEntry();
    void TypeCodeCharacter(char c);
    void EraseCodeCharacter();
    // Takes over the account of the code entered; on success the sign-in's follow-ups run (the
    // progress question comes when that account is further than this device).
    void ConfirmCode();
    void CancelCodeEntry();

    // ----- what the screens show
    [[nodiscard]] bool IsSignInPromptShowing() const { return IsShowing(Screen::SignInPrompt); }
    [[nodiscard]] bool IsLeaderboardScreenShowing() const { return IsShowing(Screen::Leaderboard); }
    [[nodiscard]] bool IsAccountScreenShowing() const { return IsShowing(Screen::Account); }
    [[nodiscard]] bool IsCodeEntryShowing() const { return IsShowing(Screen::CodeEntry); }
    [[nodiscard]] const std::vector<std::string>& LeaderboardLines() const { return _leaderboardLines; }
    [[nodiscard]] const std::vector<std::string>& AchievementLines() const { return _achievementLines; }
    [[nodiscard]] const std::string& EnteredCode() const { return _enteredCode; }
    [[nodiscard]] const std::string& CodeMessage() const { return _codeMessage; }

    [[nodiscard]] const NetworkAccount& Account() const { return _connection->Account(); }
    [[nodiscard]] const ServiceOutbox& Outbox() const { return _connection->Outbox(); }
    [[nodiscard]] bool IsOffline() const { return _connection && _connection->IsOffline(); }
    // "ABCDE-FGHIJ-…": the code in groups of five, as the account screen shows it.
    [[nodiscard]] static std::string GroupedCode(std::string_view code);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // ----- SavedGameClient (NetworkSavedGames.cpp)
    void OpenWithAutomaticConflictResolution(std::string_view filename, DataSource source,
                                             ConflictResolutionStrategy strategy,
                                             OpenCallback callback) override;
    void ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) override;
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                      std::vector<std::uint8_t> bytes, OpenCallback callback) override;
    void ShowSelectSavedGameUI(std::string title, std::uint32_t maxDisplayedSavedGames, bool showCreate,
                               bool showDelete, SelectCallback callback) override;
    void ShowSavedGamesList(std::vector<std::string> names);
    void FinishSelection(SelectUIStatus status, const std::string& name);
    [[nodiscard]] SavedGameMetadata MetadataOf(const std::string& name, bool open) const;
    [[nodiscard]] std::optional<SavedGameRequestStatus> SavedGameProblem(const SavedGameMetadata* game) const;

    enum class Screen { SignInPrompt, Achievements, Leaderboard, SavedGames, Account, CodeEntry };
    static constexpr std::size_t ScreenCount = 6;

    void Post(std::function<void()> deliver);
    template <typename Callback, typename... Values> void PostAnswer(Callback callback, Values... values) {
        Post([callback = std::move(callback), ... values = std::move(values)] {
            if (callback) {
                callback(values...);
            }
        });
    }
    // Runs a request whose answer must not reach a destroyed service.
    void Ask(HttpRequest request, std::function<void(const HttpResponse&)> answer);
    void CreateAccount();
    void AnswerPrompt(SignInStatus status);
    void Enqueue(PendingWrite write);
    void ShowLines(Screen screen, engine::Text* text, std::vector<std::string>& lines,
                   std::vector<std::string> shown);
    void FillAccountText();
    void SetCodeMessage(std::string text);
    void DebugLog(const std::string& text) const;
    void SetShowing(Screen screen, bool showing);
    [[nodiscard]] bool IsShowing(Screen screen) const { return _showing[static_cast<std::size_t>(screen)]; }
    [[nodiscard]] engine::SceneObject* ScreenObject(Screen screen) const;
    [[nodiscard]] std::int64_t WallMs() const;

    std::unique_ptr<ServiceConnection> _connection;
    // Answers that need no server: refusals and what is known here, held to the next frame.
    LaterAnswers _answers;
    std::shared_ptr<NetworkGameService*> _self;
    bool _savedGamesEnabled = false;
    bool _debugLog = false;
    bool _activated = false;
    bool _declinedThisRun = false;
    bool _creatingAccount = false;
    std::vector<SignInCallback> _promptWaiters;
    std::array<bool, ScreenCount> _showing{};
    std::vector<std::string> _achievementLines;
    std::vector<std::string> _leaderboardLines;
    std::string _enteredCode;
    std::string _codeMessage;
    bool _recovering = false;

    std::optional<SelectCallback> _selectCallback;
    std::uint32_t _maxDisplayed = 0;
    bool _showCreate = false;
    bool _showDelete = false;
    std::vector<std::string> _listedGames;
    // Opened saved games and the strategy their commits settle conflicts with.
    std::map<std::string, ConflictResolutionStrategy, std::less<>> _openGames;
    int _createdGames = 0;
};

} // namespace tarvelle
