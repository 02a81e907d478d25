/*
 * Answers the game service's calls from one account held in memory and written to disk after each
 * change. Requests are checked and applied at once, but their results go into a queue that Update
 * empties in a later frame. Sign-ins that need the player wait in _promptWaiters until the prompt
 * is answered, while a saved-game selection keeps its single caller in _selectCallback until the
 * screen closes. Screen state lives in the _showing flags, apart from the widgets, so the service
 * also works when widgets are missing. Awake must run before other calls, because it registers the
 * service and loads the account.
 */
#include "services/local/LocalGameService.h"

#include "engine/Engine.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "menus/ModalQueue.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace tarvelle {

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace

// ----- lifecycle

void LocalGameService::Awake() {
    // A scene loaded again brings a second copy, which goes with its object; the first stays in use.
    if (GameService::Of(GetEngine()) != nullptr) {
        return;
    }
    // The list is replaced, not appended to, so it holds this one service and lookups find it.
    GetEngine().Instances<GameService>().assign(1, this);
    // A folder set on the component wins over the engine's data folder. When both are empty
    // nothing is loaded, and Persist leaves the account in memory only.
    _folder = AccountFolder;
    if (_folder.empty() && !GetEngine().DataFolder().empty()) {
        _folder = GetEngine().DataFolder() / FolderName;
    }
    if (!_folder.empty()) {
        _account = LocalGameAccount::Load(_folder);
    }
}

// The slot is cleared only by the copy registered in it, so a second copy going away does not
// unregister the first. Answers still queued are dropped, and their callbacks do not run.
void LocalGameService::OnDestroy() {
    auto& slot = GetEngine().Instances<GameService>();
    if (!slot.empty() && slot.front() == this) {
        slot.clear();
    }
    _answers = LaterAnswers{};
}

void LocalGameService::Update() {
    // Answers run before the prompt check, so a prompt requested by one of these callbacks is
    // already seen below.
    _answers.DeliverDue(GetEngine().GetTime().FrameCount());
    // A prompt waiting in the queue of a scene that was replaced asks the new scene's queue.
    if (IsSignInPromptShowing() && Screens.signInPrompt != nullptr && !Screens.signInPrompt->ActiveSelf()) {
        // This repeats every frame while the prompt is wanted but inactive, also while it waits
        // behind another panel, so the queue's Show has to accept a panel it already holds.
        ShowPrompt();
    }
}

// Needs a prompt widget; both callers test for it. Without a queue in the scene the prompt is
// simply switched on.
void LocalGameService::ShowPrompt() {
    if (ModalQueue* queue = ModalQueue::Find(GetEngine())) {
        queue->Show(ModalQueue::Kind::SignInPrompt, *Screens.signInPrompt);
    } else {
        Screens.signInPrompt->SetActive(true);
    }
}

void LocalGameService::Post(std::function<void()> deliver) {
    _answers.Post(GetEngine().GetTime().FrameCount(), std::move(deliver));
}

void LocalGameService::Persist() {
    if (_folder.empty()) {
        return;
    }
    // The account in memory stays right when the write fails and is written again with the next change.
    engine::WriteFileLoggingFailure(_folder / LocalGameAccount::FileName, _account.ToJson(),
                                    engine::files::FileAccess::Everyone,
                                    "The game service account could not be stored");
}

void LocalGameService::DebugLog(const std::string& text) const {
    if (_debugLog) {
        engine::Log::Info("[game service] " + text);
    }
}

// Applies a change from outside and stores it at once, whether or not the edit altered anything.
void LocalGameService::EditAccount(const std::function<void(LocalGameAccount&)>& edit) {
    edit(_account);
    Persist();
}

// ----- sign-in

void LocalGameService::InitializeInstance(const GameServiceConfiguration& configuration) {
    _savedGamesEnabled = configuration.enableSavedGames;
    DebugLog(std::string("initialised, saved games ") + (_savedGamesEnabled ? "on" : "off"));
}

void LocalGameService::Authenticate(SignInInteractivity interactivity, SignInCallback callback) {
    // A forced failure comes before all else, so it is reported even to a player who is already
    // signed in.
    if (SignInFailure) {
        const SignInStatus status = *SignInFailure;
        DebugLog("sign-in fails with " + std::string(NameOf(status)));
        PostAnswer(std::move(callback), status);
        return;
    }
    if (_account.SignedIn) {
        PostAnswer(std::move(callback), SignInStatus::Success);
        return;
    }
    // CanPromptAlways passes this test even after a decline. The flag is set by a decline under
    // either mode and a later sign-in does not clear it: decline, accept through CanPromptAlways,
    // sign out, and CanPromptOnce is still refused.
    if (interactivity == SignInInteractivity::CanPromptOnce && _declinedThisRun) {
        DebugLog("sign-in not prompted again after a decline");
        PostAnswer(std::move(callback), SignInStatus::NotAuthenticated);
        return;
    }
    // A request made while the prompt is already up joins the same list, so one press answers them
    // all.
    _promptWaiters.push_back(std::move(callback));
    if (Screens.signInQuestion != nullptr) {
        Screens.signInQuestion->text = SignInQuestion();
    }
    SetShowing(Screen::SignInPrompt, true);
}

void LocalGameService::AcceptSignIn() {
    // The flag is tested, not the widget, so a press after the prompt was answered does nothing,
    // and a prompt without a widget can still be accepted.
    if (IsSignInPromptShowing()) {
        _account.SignedIn = true;
        Persist();
        DebugLog("signed in as " + _account.PlayerName);
        AnswerPrompt(SignInStatus::Success);
    }
}

void LocalGameService::DeclineSignIn() {
    if (IsSignInPromptShowing()) {
        _declinedThisRun = true;
        DebugLog("sign-in declined");
        AnswerPrompt(SignInStatus::Canceled);
    }
}

// Every sign-in that waited for the prompt gets the player's answer.
void LocalGameService::AnswerPrompt(SignInStatus status) {
    // The prompt is marked closed first, so a repeated accept or decline finds nothing to answer.
    // The loop counts on the answers running later: a callback asking to sign in again right here
    // would grow the list being walked.
    SetShowing(Screen::SignInPrompt, false);
    for (SignInCallback& waiter : _promptWaiters) {
        PostAnswer(std::move(waiter), status);
    }
    _promptWaiters.clear();
}

void LocalGameService::SignOut() {
    if (!_account.SignedIn) {
        return;
    }
    _account.SignedIn = false;
    Persist();
    DebugLog("signed out");
}

LocalUser LocalGameService::GetLocalUser() const {
    LocalUser user;
    // Being signed in is not enough: until the service is activated for the generic social calls,
    // the user returned is blank and unauthenticated.
    if (_activated && _account.SignedIn) {
        user.authenticated = true;
        user.id = _account.PlayerId;
        user.userName = _account.PlayerName;
    }
    return user;
}

// ----- achievements and leaderboards

void LocalGameService::ReportProgress(std::string_view achievementId, double percent,
                                      ReportCallback callback) {
    const bool accepted = _account.SignedIn && !achievementId.empty();
    if (accepted) {
        // The first report creates the entry, so even a report of 0 percent puts the achievement
        // on the list. With 40 stored, a report of 25 leaves 40, and one of 130 is clamped and
        // stores 100.
        LocalAchievement& achievement = _account.Achievements[std::string(achievementId)];
        // Progress only grows, as on the service: a lower report changes nothing.
        achievement.Percent = std::max(achievement.Percent, std::clamp(percent, 0.0, 100.0));
        Persist();
    }
    DebugLog("progress " + std::string(achievementId) + (accepted ? " reported" : " refused"));
    PostAnswer(std::move(callback), accepted);
}

void LocalGameService::IncrementAchievement(std::string_view achievementId, std::int32_t steps,
                                            ReportCallback callback) {
    const bool accepted = _account.SignedIn && !achievementId.empty() && steps > 0;
    if (accepted) {
        LocalAchievement& achievement = _account.Achievements[std::string(achievementId)];
        // The room left is compared before adding, since the sum itself could overflow. With
        // 2147483640 steps stored, 7 more fit, so adding 10 stops at 2147483647.
        achievement.Steps = steps > std::numeric_limits<std::int32_t>::max() - achievement.Steps
                                ? std::numeric_limits<std::int32_t>::max()
                                : achievement.Steps + steps;
        Persist();
    }
    PostAnswer(std::move(callback), accepted);
}

void LocalGameService::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                   ReportCallback callback) {
    const bool accepted = _account.SignedIn && !leaderboardId.empty();
    if (accepted) {
        // A leaderboard keeps the player's best score.
        const auto [it, added] = _account.Scores.try_emplace(std::string(leaderboardId), score);
        if (!added) {
            it->second = std::max(it->second, score);
        }
        Persist();
    }
    DebugLog("score " + std::to_string(score) + " for " + std::string(leaderboardId) +
             (accepted ? " reported" : " refused"));
    PostAnswer(std::move(callback), accepted);
}

void LocalGameService::LoadScores(std::string_view leaderboardId, LeaderboardStart /*start*/,
                                  std::int32_t rowCount, LeaderboardCollection /*collection*/,
                                  LeaderboardTimeSpan /*timeSpan*/, ScoresCallback callback) {
    // One local player: every start, collection and span holds the same single entry.
    DebugLog("scores of " + std::string(leaderboardId) + " asked");
    LeaderboardScoreData data;
    data.Id = std::string(leaderboardId);
    // Valid speaks of the request, not of a score: a signed-in player without an entry on the
    // board gets valid data with an empty PlayerScore, so callers must test both.
    data.Valid = _account.SignedIn && rowCount > 0 && !leaderboardId.empty();
    if (data.Valid) {
        if (const auto it = _account.Scores.find(leaderboardId); it != _account.Scores.end()) {
            data.PlayerScore = LeaderboardScore{_account.PlayerId, it->second, FormatScore(it->second)};
        }
    }
    PostAnswer(std::move(callback), data);
}

void LocalGameService::LoadLocalUserScore(std::string_view leaderboardId, LeaderboardTimeSpan /*timeSpan*/,
                                          UserScoreCallback callback) {
    // Unlike LoadScores this goes through GetLocalUser, so it also needs the service to be
    // activated. A player without a score gets success with 0, the same answer as for a stored
    // score of 0.
    const bool success = GetLocalUser().authenticated && !leaderboardId.empty();
    std::int64_t value = 0;
    if (const auto it = _account.Scores.find(leaderboardId); success && it != _account.Scores.end()) {
        value = it->second;
    }
    PostAnswer(std::move(callback), success, value);
}

std::string LocalGameService::FormatScore(std::int64_t score) {
    std::string digits = std::to_string(score);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    // Commas go in from the right, so the positions still to come are not shifted: 1234567 becomes
    // 1234,567 and then 1,234,567. Counting from first keeps a comma from following the minus
    // sign, so -123456 becomes -123,456.
    for (std::size_t i = digits.size(); i > first + 3; i -= 3) {
        digits.insert(i - 3, 1, ',');
    }
    return digits;
}

void LocalGameService::ShowAchievementsUI() {
    if (!_account.SignedIn) {
        engine::Log::Warning("The achievements screen needs a signed-in player; sign in first.");
        return;
    }
    std::vector<std::string> lines;
    // The map is sorted, so lines come in order of id. An achievement at 37.5 percent with 3 steps
    // reads "id: 37.5%, 3 steps"; one that was only incremented shows 0.0%, because steps do not
    // add to the percentage.
    for (const auto& [id, achievement] : _account.Achievements) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.1f%%", achievement.Percent);
        std::string line = id + ": " + (achievement.Percent >= 100.0 ? std::string("unlocked") : percent);
        if (achievement.Steps > 0) {
            line += ", " + std::to_string(achievement.Steps) + " steps";
        }
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        lines.emplace_back("No achievements yet");
    }
    if (Screens.achievementsText != nullptr) {
        Screens.achievementsText->text = JoinLines(lines);
    }
    // The lines are moved only after the widget text has been built from them. They are a
    // snapshot: reports made while the screen is open appear when it is shown again.
    _achievementLines = std::move(lines);
    SetShowing(Screen::Achievements, true);
}

void LocalGameService::ShowLeaderboardUI() {
    if (!_account.SignedIn) {
        engine::Log::Warning("The leaderboard screen needs a signed-in player; sign in first.");
        return;
    }
    std::vector<std::string> lines;
    for (const auto& [id, score] : _account.Scores) {
        lines.push_back(id + ": " + _account.PlayerName + " " + FormatScore(score));
    }
    if (lines.empty()) {
        lines.emplace_back("No scores yet");
    }
    if (Screens.leaderboardText != nullptr) {
        Screens.leaderboardText->text = JoinLines(lines);
    }
    _leaderboardLines = std::move(lines);
    SetShowing(Screen::Leaderboard, true);
}

void LocalGameService::CloseAchievements() {
    SetShowing(Screen::Achievements, false);
}

void LocalGameService::CloseLeaderboard() {
    SetShowing(Screen::Leaderboard, false);
}

std::vector<std::string> LocalGameService::AchievementLines() const {
    // The stored lines outlast the screen, so the flag decides whether they count as visible.
    return IsAchievementsScreenShowing() ? _achievementLines : std::vector<std::string>{};
}

std::vector<std::string> LocalGameService::LeaderboardLines() const {
    return IsLeaderboardScreenShowing() ? _leaderboardLines : std::vector<std::string>{};
}

// ----- saved games

SavedGameClient* LocalGameService::SavedGame() {
    return _savedGamesEnabled ? this : nullptr;
}

// Accepts ASCII letters, digits, underscore, hyphen and dot, whatever the locale. "save_1" and
// "a.b" pass; an empty name, "my save" and the bare names "." and ".." do not.
bool LocalGameService::IsValidSavedGameName(std::string_view name) {
    if (name.empty() || name.size() > MaxSavedGameNameLength || name == "." || name == "..") {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// A name the account does not hold gives an empty description and zero played time.
// CreateSavedGame relies on this for a game that does not exist yet.
SavedGameMetadata LocalGameService::MetadataOf(const std::string& name, bool open) const {
    SavedGameMetadata metadata;
    metadata.Filename = name;
    metadata.IsOpen = open;
    if (const auto it = _account.SavedGames.find(name); it != _account.SavedGames.end()) {
        metadata.Description = it->second.Description;
        metadata.TotalTimePlayed = std::chrono::milliseconds(it->second.PlayedMilliseconds);
    }
    return metadata;
}

std::optional<SavedGameRequestStatus>
LocalGameService::SavedGameProblem(bool needsOpenGame, const SavedGameMetadata* game) const {
    // The checks run in a fixed order: a forced failure, then a missing sign-in, then a bad game,
    // so a signed-out caller hears of the sign-in first.
    if (SavedGameFailure) {
        return SavedGameFailure;
    }
    if (!_account.SignedIn) {
        return SavedGameRequestStatus::AuthenticationError;
    }
    // The caller holds a copy of the metadata that can outlive the game, so IsOpen alone does not
    // prove the game exists. Reading and committing use the result of find without a test and
    // depend on this lookup.
    if (needsOpenGame &&
        (game == nullptr || !game->IsOpen || !_account.SavedGames.contains(game->Filename))) {
        return SavedGameRequestStatus::BadInputError;
    }
    return std::nullopt;
}

void LocalGameService::OpenWithAutomaticConflictResolution(std::string_view filename, DataSource /*source*/,
                                                           ConflictResolutionStrategy /*strategy*/,
                                                           OpenCallback callback) {
    // One device writes this account, so there is never a conflict to settle.
    std::optional<SavedGameRequestStatus> problem = SavedGameProblem(false, nullptr);
    if (!problem && !IsValidSavedGameName(filename)) {
        problem = SavedGameRequestStatus::BadInputError;
    }
    SavedGameMetadata metadata;
    if (!problem) {
        const std::string name(filename);
        // Opening is what creates a game; the file is rewritten only when the name was new. A
        // refused request gets blank metadata that is not open.
        if (_account.SavedGames.try_emplace(name).second) {
            Persist();
        }
        metadata = MetadataOf(name, true);
    }
    DebugLog("open " + std::string(filename) + ": " +
             std::string(NameOf(problem.value_or(SavedGameRequestStatus::Success))));
    PostAnswer(std::move(callback), problem.value_or(SavedGameRequestStatus::Success), metadata);
}

void LocalGameService::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
    const std::optional<SavedGameRequestStatus> problem = SavedGameProblem(true, &game);
    std::vector<std::uint8_t> bytes;
    if (!problem) {
        bytes = _account.SavedGames.find(game.Filename)->second.Bytes;
    }
    PostAnswer(std::move(callback), problem.value_or(SavedGameRequestStatus::Success), bytes);
}

void LocalGameService::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                    std::vector<std::uint8_t> bytes, OpenCallback callback) {
    const std::optional<SavedGameRequestStatus> problem = SavedGameProblem(true, &game);
    SavedGameMetadata metadata;
    if (!problem) {
        LocalSavedGame& saved = _account.SavedGames.find(game.Filename)->second;
        // The bytes are replaced whole, so an empty vector empties the game. When the request is
        // refused nothing changes and the bytes passed in are dropped.
        saved.Bytes = std::move(bytes);
        if (update.Description) {
            saved.Description = *update.Description;
        }
        if (update.PlayedTime) {
            saved.PlayedMilliseconds = update.PlayedTime->count();
        }
        Persist();
        // The answer carries metadata marked as not open, so a caller that keeps it has to open
        // the game again before the next read or commit.
        metadata = MetadataOf(game.Filename, false);
    }
    DebugLog("commit " + game.Filename + ": " +
             std::string(NameOf(problem.value_or(SavedGameRequestStatus::Success))));
    PostAnswer(std::move(callback), problem.value_or(SavedGameRequestStatus::Success), metadata);
}

void LocalGameService::ShowSelectSavedGameUI(std::string title, std::uint32_t maxDisplayedSavedGames,
                                             bool showCreate, bool showDelete, SelectCallback callback) {
    std::optional<SelectUIStatus> problem;
    if (!_account.SignedIn) {
        problem = SelectUIStatus::AuthenticationError;
    } else if (_selectCallback) {
        // One selection at a time; the screen that is open keeps its caller.
        problem = SelectUIStatus::InternalError;
    }
    if (problem) {
        PostAnswer(std::move(callback), *problem, SavedGameMetadata{});
        return;
    }
    // The limit and the button choices have to be stored before the list is filled, because
    // FillSavedGamesList reads them now and again after each deletion.
    _selectCallback = std::move(callback);
    _savedGamesTitle = std::move(title);
    _maxDisplayed = maxDisplayedSavedGames;
    _showCreate = showCreate;
    _showDelete = showDelete;
    if (Screens.savedGamesTitle != nullptr) {
        Screens.savedGamesTitle->text = _savedGamesTitle;
    }
    if (Screens.createButton != nullptr) {
        Screens.createButton->SetActive(showCreate);
    }
    FillSavedGamesList();
    SetShowing(Screen::SavedGames, true);
}

void LocalGameService::FillSavedGamesList() {
    // Names are copied, so an index from a row keeps its meaning until the next fill. With a limit
    // of 2 and games a, b and c, the list holds a and b; deleting a refills it with b and c.
    _listedGames.clear();
    for (const auto& entry : _account.SavedGames) {
        if (_listedGames.size() >= _maxDisplayed) {
            break;
        }
        _listedGames.push_back(entry.first);
    }
    for (std::size_t i = 0; i < Screens.savedGameRows.size(); ++i) {
        const LocalServiceScreens::SavedGameRow& row = Screens.savedGameRows[i];
        const bool listed = i < _listedGames.size();
        if (row.row != nullptr) {
            row.row->SetActive(listed);
        }
        if (row.deleteButton != nullptr) {
            row.deleteButton->SetActive(listed && _showDelete);
        }
        if (listed && row.label != nullptr) {
            const LocalSavedGame& game = _account.SavedGames.find(_listedGames[i])->second;
            row.label->text =
                game.Description.empty() ? _listedGames[i] : _listedGames[i] + " - " + game.Description;
        }
    }
}

void LocalGameService::SelectSavedGame(std::size_t index) {
    // The index counts listed games, not rows, so a listed game without a row can still be chosen.
    if (!_selectCallback || index >= _listedGames.size()) {
        return;
    }
    SetShowing(Screen::SavedGames, false);
    // The metadata is taken now and marked as not open, so the caller must open the game before
    // using it. Moving the callback out leaves the optional filled, so it has to be reset below or
    // the selection would still count as running.
    Post([callback = std::move(*_selectCallback), metadata = MetadataOf(_listedGames[index], false)] {
        callback(SelectUIStatus::SavedGameSelected, metadata);
    });
    _selectCallback.reset();
}

void LocalGameService::CreateSavedGame() {
    if (!_selectCallback || !_showCreate) {
        return;
    }
    std::string name;
    do {
        // Names already in the account are skipped: with the counter at 0 and save_1 stored, the
        // result is save_2. Only the name is chosen here; the game enters the account when the
        // caller opens it.
        name = "save_" + std::to_string(++_createdGames);
    } while (_account.SavedGames.contains(name));
    SetShowing(Screen::SavedGames, false);
    Post([callback = std::move(*_selectCallback), metadata = MetadataOf(name, false)] {
        callback(SelectUIStatus::SavedGameSelected, metadata);
    });
    _selectCallback.reset();
}

void LocalGameService::DeleteSavedGame(std::size_t index) {
    if (!_selectCallback || !_showDelete || index >= _listedGames.size()) {
        return;
    }
    // The screen stays open and its caller keeps waiting after a deletion. The list must be filled
    // again, as it still names the erased game and FillSavedGamesList looks up each listed name
    // without a test.
    _account.SavedGames.erase(_listedGames[index]);
    Persist();
    FillSavedGamesList();
}

void LocalGameService::CloseSavedGames() {
    if (!_selectCallback) {
        return;
    }
    SetShowing(Screen::SavedGames, false);
    // Closing counts as an answer too, so the caller is told and the next selection can start.
    Post([callback = std::move(*_selectCallback)] {
        callback(SelectUIStatus::UserClosedUI, SavedGameMetadata{});
    });
    _selectCallback.reset();
}

// ----- screens

std::string LocalGameService::SignInQuestion() const {
    return "Sign in to the game service as " + _account.PlayerName + "?";
}

engine::SceneObject* LocalGameService::ScreenObject(Screen screen) const {
    switch (screen) {
    case Screen::SignInPrompt:
        return Screens.signInPrompt;
    case Screen::Achievements:
        return Screens.achievements;
    case Screen::Leaderboard:
        return Screens.leaderboard;
    case Screen::SavedGames:
        return Screens.savedGames;
    }
    return nullptr;
}

void LocalGameService::SetShowing(Screen screen, bool showing) {
    // The flag records what is wanted, not what is visible: the prompt can be flagged while its
    // panel waits its turn, and Update uses that difference to ask again. The screen's enum value
    // serves as the index into the flags.
    _showing[static_cast<std::size_t>(screen)] = showing;
    if (screen == Screen::SignInPrompt && Screens.signInPrompt != nullptr) {
        // The game's other panels may be up: the prompt takes its turn among them.
        if (showing) {
            ShowPrompt();
        } else if (ModalQueue* queue = ModalQueue::Find(GetEngine())) {
            queue->Hide(*Screens.signInPrompt);
        } else {
            Screens.signInPrompt->SetActive(false);
        }
        return;
    }
    // With no widget only the flag changes, and the screen still counts as showing. A prompt
    // without a widget ends up here as well.
    if (engine::SceneObject* object = ScreenObject(screen)) {
        object->SetActive(showing);
    }
}

bool LocalGameService::IsSignInPromptShowing() const {
    return IsShowing(Screen::SignInPrompt);
}
bool LocalGameService::IsAchievementsScreenShowing() const {
    return IsShowing(Screen::Achievements);
}
bool LocalGameService::IsLeaderboardScreenShowing() const {
    return IsShowing(Screen::Leaderboard);
}
bool LocalGameService::IsSavedGamesScreenShowing() const {
    return IsShowing(Screen::SavedGames);
}

} // namespace tarvelle
