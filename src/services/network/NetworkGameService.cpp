/*
 * Runs sign-in, progress and score writes, leaderboard reads and the text screens of the online
 * game service as one scene component. Awake builds the connection that requests and writes go
 * through, and Update drives it and then delivers the callbacks posted for a later frame. Writes
 * are queued and their callbacks told at once whether they were accepted, while reads go through
 * Ask, which drops an answer after OnDestroy. Callers of Authenticate gather in _promptWaiters
 * until the prompt is accepted or declined, or until the request for a new account is answered.
 */
#include "services/network/NetworkGameService.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "services/local/LocalGameService.h"
#include "services/network/ServerRecords.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace tarvelle {

namespace {

using Json = nlohmann::json;

// Every line ends in a newline, the last one too; no lines give an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

const char* SpanName(LeaderboardTimeSpan span) {
    switch (span) {
    case LeaderboardTimeSpan::Daily:
        return "daily";
    case LeaderboardTimeSpan::Weekly:
        return "weekly";
    case LeaderboardTimeSpan::AllTime:
        return "all-time";
    }
    // Reached only by a value outside the enumeration, which is then treated as all-time.
    return "all-time";
}

// Without an answer the status means nothing, so the outcome is tested first. Besides server
// errors such as 500, a 201 whose body held no usable account also ends up as InternalError.
SignInStatus SignInFailureOf(const HttpResponse& response) {
    if (response.outcome != HttpOutcome::Answered) {
        return SignInStatus::NetworkError;
    }
    return response.status == 401 || response.status == 403 ? SignInStatus::NotAuthenticated
                                                            : SignInStatus::InternalError;
}

// A request id no other device draws: 128 bits from the system's random source.
std::string NewRequestId() {
    std::random_device source;
    // Four numbers of eight hex digits make 32 characters, and one more is for the terminating
    // zero. The width of 08 keeps leading zeros, so the length never varies.
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", source(), source(), source(), source());
    return text;
}

} // namespace

// ----- lifecycle

void NetworkGameService::Awake() {
    // A scene loaded again brings a second copy, which goes with its object; the first stays in use.
    if (GameService::Of(GetEngine()) != nullptr) {
        // The second copy leaves with _connection still null, which is what makes its Start and
        // Update do nothing.
        return;
    }
    if (!MakeTransport || ServerUrl.empty()) {
        throw std::logic_error("The network game service needs a server address and a transport; "
                               "set ServerUrl and MakeTransport when the scene is built.");
    }
    // Registration comes after the settings check, so a service that throws above is never found
    // by others. assign leaves exactly one entry in the list.
    GetEngine().Instances<GameService>().assign(1, this);
    std::filesystem::path folder = AccountFolder;
    if (folder.empty() && !GetEngine().DataFolder().empty()) {
        folder = GetEngine().DataFolder() / FolderName;
    }
    _connection = std::make_unique<ServiceConnection>(ServerUrl, MakeTransport(ServerUrl), folder);
    // A holder shared with running requests: they keep a weak reference to it and look through it
    // to learn whether the service still lives.
    _self = std::make_shared<NetworkGameService*>(this);
    engine::Log::Info("Game service: " + ServerUrl);
}

// A device signed in from an earlier run learns its name anew: it may have been changed elsewhere.
void NetworkGameService::Start() {
    if (!_connection || !IsAuthenticated()) {
        return;
    }
    Ask({"GET", "/api/v1/me", {}, {}}, [this](const HttpResponse& response) {
        const auto name = server_records::Text(server_records::Parse(response.body), "name");
        // The file is written only when the name really changed. With any other status or no name
        // in the body, the stored name stays.
        if (response.status == 200 && name && *name != Account().Name) {
            _connection->Account().Name = *name;
            _connection->StoreAccount();
        }
    });
}

void NetworkGameService::OnDestroy() {
    auto& slot = GetEngine().Instances<GameService>();
    // Only the registered service empties the slot; a second copy being destroyed must leave the
    // first one in place.
    if (!slot.empty() && slot.front() == this) {
        slot.clear();
    }
    // The holder is nulled before the connection goes, so an answer arriving during the teardown
    // finds no service and is dropped.
    if (_self) {
        *_self = nullptr;
    }
    _connection.reset();
    // Answers still held for a later frame are discarded here, so their callbacks do not run.
    _answers = LaterAnswers{};
}

void NetworkGameService::Update() {
    if (!_connection) {
        return;
    }
    // The connection gets two clocks: time since startup and the wall clock in milliseconds. It
    // runs before the posted answers are delivered.
    _connection->Update(GetEngine().GetTime().RealtimeSinceStartup(), WallMs());
    _answers.DeliverDue(GetEngine().GetTime().FrameCount());
}

std::int64_t NetworkGameService::WallMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               GetEngine().GetTime().WallNow().time_since_epoch())
        .count();
}

// The current frame number is stored with the answer, and Update later compares it with its own
// frame to decide what is due. This keeps a callback from running inside the call that caused it.
void NetworkGameService::Post(std::function<void()> deliver) {
    _answers.Post(GetEngine().GetTime().FrameCount(), std::move(deliver));
}

void NetworkGameService::Ask(HttpRequest request, std::function<void(const HttpResponse&)> answer) {
    _connection->Request(std::move(request), [self = std::weak_ptr(_self),
                                              answer = std::move(answer)](const HttpResponse& response) {
        // The lock fails when the service object is gone, and the pointer is null after OnDestroy.
        // Because of this test, the callers' lambdas can capture a plain this.
        const auto alive = self.lock();
        if (alive && *alive != nullptr) {
            answer(response);
        }
    });
}

void NetworkGameService::DebugLog(const std::string& text) const {
    if (_debugLog) {
        engine::Log::Info("[game service] " + text);
    }
}

void NetworkGameService::Enqueue(PendingWrite write) {
    // The write is tied to the account that made it. The account in use may be another one by the
    // time the write is sent, for example after a recovery code was entered.
    write.accountId = Account().Id;
    _connection->Enqueue(std::move(write));
}

// ----- sign-in

void NetworkGameService::InitializeInstance(const GameServiceConfiguration& configuration) {
    _savedGamesEnabled = configuration.enableSavedGames;
    DebugLog(std::string("initialised, saved games ") + (_savedGamesEnabled ? "on" : "off"));
}

// The connection is tested first because Account() dereferences it. After SignOut the token is
// still there, so SignedIn alone makes the difference.
bool NetworkGameService::IsAuthenticated() const {
    // A device with its token is signed in while the server cannot be reached: its writes wait.
    return _connection && Account().Exists() && Account().SignedIn;
}

void NetworkGameService::Authenticate(SignInInteractivity interactivity, SignInCallback callback) {
    if (IsAuthenticated()) {
        PostAnswer(std::move(callback), SignInStatus::Success);
        return;
    }
    // Only CanPromptOnce respects an earlier decline; with CanPromptAlways the prompt opens again.
    if (interactivity == SignInInteractivity::CanPromptOnce && _declinedThisRun) {
        DebugLog("sign-in not prompted again after a decline");
        PostAnswer(std::move(callback), SignInStatus::NotAuthenticated);
        return;
    }
    // The callback is queued before the test below, so a call made while an account is being
    // created shares that answer and opens no second prompt. Calls made while the prompt is open
    // share its answer in the same way.
    _promptWaiters.push_back(std::move(callback));
    if (_creatingAccount) {
        return;
    }
    if (Screens.signInQuestion != nullptr) {
        Screens.signInQuestion->text = SignInQuestion();
    }
    SetShowing(Screen::SignInPrompt, true);
}

std::string NetworkGameService::SignInQuestion() const {
    if (_connection && Account().Exists()) {
        return "Sign in to the game service as " + Account().Name + "?";
    }
    return "Sign in to the game service? Your progress is kept online and follows you to your other devices.";
}

void NetworkGameService::AcceptSignIn() {
    if (!IsSignInPromptShowing()) {
        return;
    }
    SetShowing(Screen::SignInPrompt, false);
    // A device that already has a token, such as one that signed out earlier, signs in without a
    // request and so also without a network.
    if (Account().Exists()) {
        _connection->Account().SignedIn = true;
        _connection->StoreAccount();
        DebugLog("signed in as " + Account().Name);
        AnswerPrompt(SignInStatus::Success);
        return;
    }
    CreateAccount();
}

void NetworkGameService::CreateAccount() {
    // While this is set, Authenticate only adds to the waiters. The answer clears it before
    // anything else, so a failed attempt can be followed by a new prompt.
    _creatingAccount = true;
    Ask({"POST", "/api/v1/accounts", "{}", {}}, [this](const HttpResponse& response) {
        _creatingAccount = false;
        std::optional<NetworkAccount> account;
        if (response.outcome == HttpOutcome::Answered && response.status == 201) {
            account = server_records::Account(server_records::Parse(response.body));
        }
        if (!account) {
            const SignInStatus status = SignInFailureOf(response);
            engine::Log::Warning(
                "The game service account could not be made (" + std::string(NameOf(status)) +
                (response.outcome == HttpOutcome::Answered ? ", " + std::to_string(response.status)
                                                           : std::string()) +
                ").");
            AnswerPrompt(status);
            return;
        }
        // The connection takes the account first, since the log line reads the name back through
        // Account().
        _connection->ReplaceAccount(std::move(*account));
        engine::Log::Info("Signed in to the game service as " + Account().Name + ".");
        AnswerPrompt(SignInStatus::Success);
    });
}

void NetworkGameService::DeclineSignIn() {
    if (IsSignInPromptShowing()) {
        // Remembered for later CanPromptOnce calls, which are then answered NotAuthenticated; the
        // callers waiting now get Canceled.
        _declinedThisRun = true;
        DebugLog("sign-in declined");
        SetShowing(Screen::SignInPrompt, false);
        AnswerPrompt(SignInStatus::Canceled);
    }
}

// Each callback is moved into a posted answer and runs in a later frame, when the list is already
// cleared. A callback that calls Authenticate again therefore adds to a fresh list, not to the one
// being walked.
void NetworkGameService::AnswerPrompt(SignInStatus status) {
    for (SignInCallback& waiter : _promptWaiters) {
        PostAnswer(std::move(waiter), status);
    }
    _promptWaiters.clear();
}

void NetworkGameService::SignOut() {
    if (!IsAuthenticated()) {
        return;
    }
    // The token stays, so the next prompt asks by name and accepting it needs no new account.
    _connection->Account().SignedIn = false;
    _connection->StoreAccount();
    DebugLog("signed out");
}

LocalUser NetworkGameService::GetLocalUser() const {
    LocalUser user;
    // Activate must have been called too, so this can return an unauthenticated user while
    // IsAuthenticated is true.
    if (_activated && IsAuthenticated()) {
        user.authenticated = true;
        user.id = Account().Id;
        user.userName = Account().Name;
    }
    return user;
}

// ----- achievements and leaderboards: writes wait in the outbox, reads ask the server

void NetworkGameService::ReportProgress(std::string_view achievementId, double percent,
                                        ReportCallback callback) {
    // Accepted means that the write was queued, not that the server has it; the callback gets this
    // value without waiting for the network.
    const bool accepted = IsAuthenticated() && !achievementId.empty();
    if (accepted) {
        PendingWrite write;
        write.kind = PendingWrite::Kind::Progress;
        write.target = std::string(achievementId);
        // Out-of-range values are pulled in, not refused: 120 is stored as 100 and -5 as 0.
        write.percent = std::clamp(percent, 0.0, 100.0);
        Enqueue(std::move(write));
    }
    DebugLog("progress " + std::string(achievementId) + (accepted ? " kept for sending" : " refused"));
    PostAnswer(std::move(callback), accepted);
}

void NetworkGameService::IncrementAchievement(std::string_view achievementId, std::int32_t steps,
                                              ReportCallback callback) {
    const bool accepted = IsAuthenticated() && !achievementId.empty() && steps > 0;
    if (accepted) {
        PendingWrite write;
        write.kind = PendingWrite::Kind::Increment;
        write.target = std::string(achievementId);
        write.value = steps;
        // Repeating an increment would add its steps again, so each one carries its own id by
        // which a repeat can be told apart. Progress and score writes set no id.
        write.requestId = NewRequestId();
        Enqueue(std::move(write));
    }
    PostAnswer(std::move(callback), accepted);
}

void NetworkGameService::ReportScore(std::int64_t score, std::string_view leaderboardId,
                                     ReportCallback callback) {
    const bool accepted = IsAuthenticated() && !leaderboardId.empty();
    if (accepted) {
        PendingWrite write;
        write.kind = PendingWrite::Kind::Score;
        write.target = std::string(leaderboardId);
        write.value = score;
        Enqueue(std::move(write));
    }
    DebugLog("score " + std::to_string(score) + (accepted ? " kept for sending" : " refused"));
    PostAnswer(std::move(callback), accepted);
}

void NetworkGameService::LoadScores(std::string_view leaderboardId, LeaderboardStart start,
                                    std::int32_t rowCount, LeaderboardCollection /*collection*/,
                                    LeaderboardTimeSpan timeSpan, ScoresCallback callback) {
    // The refused answer, with only the leaderboard's id filled in; it is also the base for the
    // real answer below.
    LeaderboardScoreData none;
    none.Id = std::string(leaderboardId);
    if (!IsAuthenticated() || rowCount <= 0 || leaderboardId.empty()) {
        PostAnswer(std::move(callback), none);
        return;
    }
    // The row count is capped at 100, so asking for 250 sends count=100.
    const std::string path = std::string("/api/v1/leaderboard?span=") + SpanName(timeSpan) +
                             "&start=" + (start == LeaderboardStart::PlayerCentered ? "player" : "top") +
                             "&count=" + std::to_string(std::min(rowCount, 100));
    Ask({"GET", path, {}, {}}, [this, none, callback = std::move(callback)](const HttpResponse& response) {
        LeaderboardScoreData data = none;
        const Json body = server_records::Parse(response.body);
        // Valid tells that the server gave a usable answer, not that the player has a score: when
        // "player" is missing or has no number, PlayerScore stays empty.
        data.Valid = response.outcome == HttpOutcome::Answered && response.status == 200 && body.is_object();
        if (data.Valid && body.contains("player") && body["player"].is_object()) {
            if (const auto value = server_records::Number(body["player"], "value")) {
                data.PlayerScore =
                    LeaderboardScore{Account().Id, *value, LocalGameService::FormatScore(*value)};
            }
        }
        // Called directly, without Post, because this already runs later than the LoadScores call.
        if (callback) {
            callback(data);
        }
    });
}

void NetworkGameService::LoadLocalUserScore(std::string_view leaderboardId, LeaderboardTimeSpan timeSpan,
                                            UserScoreCallback callback) {
    // Asks GetLocalUser, not IsAuthenticated, so a service that was not activated is refused as
    // well.
    if (!GetLocalUser().authenticated || leaderboardId.empty()) {
        PostAnswer(std::move(callback), false, std::int64_t{0});
        return;
    }
    LoadScores(leaderboardId, LeaderboardStart::PlayerCentered, 1, LeaderboardCollection::Public, timeSpan,
               [callback = std::move(callback)](const LeaderboardScoreData& data) {
                   if (callback) {
                       // A player without a score gets true and 0, a failed request false and 0.
                       callback(data.Valid, data.PlayerScore ? data.PlayerScore->value : 0);
                   }
               });
}

void NetworkGameService::ShowLines(Screen screen, engine::Text* text, std::vector<std::string>& lines,
                                   std::vector<std::string> shown) {
    // The lines are kept even when there is no text widget, so LeaderboardLines() and
    // AchievementLines() still tell what is shown.
    lines = std::move(shown);
    if (text != nullptr) {
        text->text = JoinLines(lines);
    }
    SetShowing(screen, true);
}

void NetworkGameService::ShowAchievementsUI() {
    if (!IsAuthenticated()) {
        engine::Log::Warning("The achievements screen needs a signed-in player; sign in first.");
        return;
    }
    // The screen opens at once with a placeholder, and the answer replaces its lines.
    ShowLines(Screen::Achievements, Screens.achievementsText, _achievementLines, {"Loading..."});
    Ask({"GET", "/api/v1/achievements", {}, {}}, [this](const HttpResponse& response) {
        const Json body = server_records::Parse(response.body);
        // The order matters: on a constant JSON object, [] with an absent key is undefined, so
        // contains has to come first.
        if (response.status != 200 || !body.is_object() || !body.contains("achievements") ||
            !body["achievements"].is_array()) {
            ShowLines(Screen::Achievements, Screens.achievementsText, _achievementLines,
                      {"The game service cannot be reached.", "Your achievements are kept and sent later."});
            return;
        }
        std::vector<std::string> lines;
        for (const Json& entry : body["achievements"]) {
            const auto id = server_records::Text(entry, "id");
            // An entry without an id is passed over and the rest are still listed.
            if (!id) {
                continue;
            }
            const bool unlocked =
                entry.contains("unlocked") && entry["unlocked"].is_boolean() && entry["unlocked"].get<bool>();
            const double percent = entry.contains("percent") && entry["percent"].is_number()
                                       ? entry["percent"].get<double>()
                                       : 0.0;
            const std::int64_t steps = server_records::Number(entry, "steps").value_or(0);
            // Achievements with no progress at all are left out; one step or a fraction of a
            // percent is enough to be listed.
            if (!unlocked && percent <= 0.0 && steps <= 0) {
                continue;
            }
            char shown[32];
            // With 40 percent and 4 steps the line reads "id: 40.0%, 4 steps"; once unlocked, the
            // word takes the place of the percentage. snprintf cuts a number too long for the
            // buffer.
            std::snprintf(shown, sizeof shown, "%.1f%%", percent);
            std::string line = *id + ": " + (unlocked ? std::string("unlocked") : shown);
            if (steps > 0) {
                line += ", " + std::to_string(steps) + " steps";
            }
            lines.push_back(std::move(line));
        }
        if (lines.empty()) {
            lines.emplace_back("No achievements yet");
        }
        ShowLines(Screen::Achievements, Screens.achievementsText, _achievementLines, std::move(lines));
    });
}

void NetworkGameService::ShowLeaderboardUI() {
    if (!IsAuthenticated()) {
        engine::Log::Warning("The leaderboard screen needs a signed-in player; sign in first.");
        return;
    }
    ShowLines(Screen::Leaderboard, Screens.leaderboardText, _leaderboardLines, {"Loading..."});
    constexpr int Rows = 8;
    Ask({"GET", "/api/v1/leaderboard?span=all-time&start=top&count=" + std::to_string(Rows), {}, {}},
        [this](const HttpResponse& response) {
            const Json body = server_records::Parse(response.body);
            if (response.status != 200 || !body.is_object() || !body.contains("scores") ||
                !body["scores"].is_array()) {
                ShowLines(Screen::Leaderboard, Screens.leaderboardText, _leaderboardLines,
                          {"The game service cannot be reached.", "Your level is kept and sent later."});
                return;
            }
            std::vector<std::string> lines;
            // Builds one row, or nothing when rank, name or value is missing. It serves the top
            // rows and the player's own row, so both look alike.
            auto line = [](const Json& row) -> std::optional<std::string> {
                const auto rank = server_records::Number(row, "rank");
                const auto name = server_records::Text(row, "name");
                const auto value = server_records::Number(row, "value");
                if (!rank || !name || !value) {
                    return std::nullopt;
                }
                return "#" + std::to_string(*rank) + "  " + *name + "  level " +
                       LocalGameService::FormatScore(*value);
            };
            bool playerListed = false;
            for (const Json& row : body["scores"]) {
                if (auto text = line(row)) {
                    // Stays true once a listed row bears the player's name. Rows that could not be
                    // shown do not count.
                    playerListed = playerListed || server_records::Text(row, "name") == Account().Name;
                    lines.push_back(std::move(*text));
                }
            }
            // A player below the listed rows is added after a gap: at rank 42, the eight top rows
            // are followed by "..." and then the row starting "#42".
            if (!playerListed && body.contains("player")) {
                if (auto text = line(body["player"])) {
                    lines.emplace_back("...");
                    lines.push_back(std::move(*text));
                }
            }
            if (lines.empty()) {
                lines.emplace_back("No scores yet");
            }
            ShowLines(Screen::Leaderboard, Screens.leaderboardText, _leaderboardLines, std::move(lines));
        });
}

void NetworkGameService::CloseAchievements() {
    SetShowing(Screen::Achievements, false);
}

void NetworkGameService::CloseLeaderboard() {
    SetShowing(Screen::Leaderboard, false);
}

// ----- screens

engine::SceneObject* NetworkGameService::ScreenObject(Screen screen) const {
    switch (screen) {
    case Screen::SignInPrompt:
        return Screens.signInPrompt;
    case Screen::Achievements:
        return Screens.achievements;
    case Screen::Leaderboard:
        return Screens.leaderboard;
    case Screen::SavedGames:
        return Screens.savedGames;
    case Screen::Account:
        return AccountScreens.account;
    case Screen::CodeEntry:
        return AccountScreens.codeEntry;
    }
    // For a value outside the enumeration; SetShowing treats null as a screen without an object.
    return nullptr;
}

void NetworkGameService::SetShowing(Screen screen, bool showing) {
    // The flag is set whether or not the scene has an object for the screen, and AcceptSignIn,
    // DeclineSignIn and ConfirmCode depend on it. The enumeration value is the index, so
    // ScreenCount must grow with Screen.
    _showing[static_cast<std::size_t>(screen)] = showing;
    if (engine::SceneObject* object = ScreenObject(screen)) {
        object->SetActive(showing);
    }
}

} // namespace tarvelle
