/*
 * Drains a queue of writes from Update, one at a time, and mirrors it to disk when there is a
 * folder. SendNext sends the front write, and OnWriteAnswered then leaves it for another try,
 * removes it, or passes a conflict to SettleConflict. A write stays at the front until its answer
 * has been handled, so one cut off by an exit is sent again after the next start. Saved-game
 * contents lie beside the queue and are read when a commit is sent, so queue and copies are stored
 * together.
 */
#include "services/network/ServiceConnection.h"

#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "services/GameService.h"
#include "services/network/Base64.h"
#include "services/network/ServerRecords.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace tarvelle {

namespace {

using Json = nlohmann::json;
using Kind = PendingWrite::Kind;

const char* Describe(Kind kind) {
    switch (kind) {
    case Kind::Score:
        return "score";
    case Kind::Progress:
        return "achievement progress";
    case Kind::Increment:
        return "achievement steps";
    case Kind::Commit:
        return "saved game";
    case Kind::Delete:
        return "saved-game deletion";
    }
    return "write";
}

} // namespace

ServiceConnection::ServiceConnection(std::string serverUrl, std::unique_ptr<HttpTransport> transport,
                                     std::filesystem::path folder)
    : _serverUrl(std::move(serverUrl)), _transport(std::move(transport)), _folder(std::move(folder)) {
    // Writes left from an earlier run come back here and go out from Update once there is an
    // account.
    if (!_folder.empty()) {
        _accounts = NetworkAccounts::Load(_folder);
        _outbox = ServiceOutbox::Load(_folder);
    }
}

// A const lookup cannot insert, so an unknown server gets one shared empty account; the other
// overload adds an entry instead.
const NetworkAccount& ServiceConnection::Account() const {
    static const NetworkAccount none;
    const auto it = _accounts.ByServer.find(_serverUrl);
    return it != _accounts.ByServer.end() ? it->second : none;
}

void ServiceConnection::StoreAccount() {
    if (_folder.empty()) {
        return;
    }
    engine::WriteFileLoggingFailure(_folder / NetworkAccounts::FileName, _accounts.ToJson(),
                                    engine::files::FileAccess::OwnerOnly,
                                    "The game service account could not be stored");
}

void ServiceConnection::StoreOutbox() {
    if (_folder.empty()) {
        return;
    }
    // Kept in memory when the write fails; the next change writes it again.
    engine::WriteFileLoggingFailure(_folder / ServiceOutbox::FileName, _outbox.ToJson(),
                                    engine::files::FileAccess::OwnerOnly,
                                    "The game service outbox could not be stored");
}

// The account is stored before the outbox. If the program stops in between, SendNext still drops
// the old account's writes by their account id.
void ServiceConnection::ReplaceAccount(NetworkAccount account) {
    // Copied first, because account is moved from on the next line and the id is needed further
    // down.
    const std::string newId = account.Id;
    Account() = std::move(account);
    StoreAccount();
    const auto before = _outbox.pending.size();
    std::erase_if(_outbox.pending, [&newId](const PendingWrite& w) { return w.accountId != newId; });
    if (before != _outbox.pending.size()) {
        engine::Log::Warning("The game service drops " + std::to_string(before - _outbox.pending.size()) +
                             " unsent writes of the account this device held before.");
    }
    // Recovering the account already held keeps its copies, which its waiting commits still need
    // for their contents.
    if (_outbox.cacheAccountId != newId) {
        _outbox.savedGames.clear();
        _outbox.cacheAccountId = newId;
    }
    StoreOutbox();
}

// Does not send anything itself; a later Update does.
void ServiceConnection::Enqueue(PendingWrite write) {
    _outbox.pending.push_back(std::move(write));
    StoreOutbox();
}

void ServiceConnection::Request(HttpRequest request, HttpTransport::Callback callback) {
    // The token is read at each send, so a retried write goes out with the account's present one.
    request.bearerToken = Account().Token;
    _transport->Send(std::move(request), std::move(callback));
}

void ServiceConnection::Update(double realTimeSeconds, std::int64_t /*wallMs*/) {
    // Has to be set before the answers are delivered, since OnWriteAnswered counts the retry pause
    // from it. Answers come before SendNext so that the next write can leave in the same frame.
    _now = realTimeSeconds;
    _transport->DeliverAnswers();
    SendNext(realTimeSeconds);
}

HttpRequest ServiceConnection::RequestFor(const PendingWrite& write) const {
    HttpRequest request;
    request.method = "POST";
    switch (write.kind) {
    case Kind::Score:
        request.path = "/api/v1/leaderboard";
        request.body = Json{{"value", write.value}}.dump();
        break;
    case Kind::Progress:
        request.path = "/api/v1/achievements/" + write.target + "/progress";
        request.body = Json{{"percent", write.percent}}.dump();
        break;
    case Kind::Increment:
        request.path = "/api/v1/achievements/" + write.target + "/increment";
        // The id is stored with the write and stays the same on each retry. Steps add up, so a
        // repeat after a lost answer would otherwise look like a second increment.
        request.body = Json{{"steps", write.value}, {"requestId", write.requestId}}.dump();
        break;
    case Kind::Commit: {
        request.method = "PUT";
        request.path = "/api/v1/saves/" + write.target;
        const auto it = _outbox.savedGames.find(write.target);
        // A commit whose copy is gone is sent as an empty game.
        const CachedSavedGame game = it != _outbox.savedGames.end() ? it->second : CachedSavedGame{};
        // baseVersion is the server version this copy builds on; a 409 answer leads to
        // SettleConflict. Bytes that are not valid UTF-8 in the description are replaced, where
        // dump would otherwise throw.
        request.body = Json{{"baseVersion", game.version},
                            {"description", game.description},
                            {"playedMs", game.playedMs},
                            {"data", base64::Encode(game.data)}}
                           .dump(-1, ' ', false, Json::error_handler_t::replace);
        break;
    }
    case Kind::Delete:
        request.method = "DELETE";
        request.path = "/api/v1/saves/" + write.target;
        break;
    }
    return request;
}

// Sends at most one write, and none while another is under way, a retry pause runs or there is no
// account.
void ServiceConnection::SendNext(double now) {
    if (_sending || _outbox.pending.empty() || now < _retryAt || !Account().Exists()) {
        return;
    }
    const PendingWrite& front = _outbox.pending.front();
    // Sending it would put the old account's data into the new one. One such write is dropped per
    // call.
    if (front.accountId != Account().Id) {
        DropFront("it was made under another account");
        return;
    }
    _sending = true;
    HttpRequest request = RequestFor(front);
    // Captures a copy of the write, as the queue may change before the answer comes. _sending is
    // cleared before the early return, or nothing would be sent again.
    Request(std::move(request), [this, sent = front](const HttpResponse& response) {
        _sending = false;
        // A write dropped meanwhile (a recovered account) is not the front any more.
        if (_outbox.pending.empty() || !(_outbox.pending.front() == sent)) {
            return;
        }
        OnWriteAnswered(sent, response);
    });
}

// Sorts the answer into try again, conflict, refused or done. A 429 or 401 counts as a failure
// too: neither judges the write itself, so it keeps its place and those behind it wait.
void ServiceConnection::OnWriteAnswered(const PendingWrite& sent, const HttpResponse& response) {
    const bool failed = response.outcome != HttpOutcome::Answered || response.status >= 500 ||
                        response.status == 429 || response.status == 401;
    if (failed) {
        // Only the first failure in a row is logged, so a long outage does not fill the log.
        if (_failures == 0) {
            const std::string why = response.outcome == HttpOutcome::Timeout ? "took too long"
                                    : response.outcome == HttpOutcome::NetworkError
                                        ? "cannot be reached"
                                        : "answered " + std::to_string(response.status);
            engine::Log::Warning("The game service " + why + "; " + std::to_string(_outbox.pending.size()) +
                                 " writes wait on disk and are sent when it answers again.");
        }
        ++_failures;
        // Doubles from one second: 1, 2, 4, 8, 16, then 32 cut to 30. Capping the count at 6 keeps
        // the power small however long the outage lasts.
        double pause = std::min(MaxRetryPauseSeconds, std::pow(2.0, std::min(_failures, 6) - 1));
        if (response.status == 429 && response.retryAfterSeconds > 0) {
            // The server's wish can lengthen the pause, even past the maximum, but not shorten it:
            // 120 after the first failure waits 120 seconds.
            pause = std::max(pause, static_cast<double>(response.retryAfterSeconds));
        }
        _retryAt = _now + pause;
        return;
    }
    if (_failures > 0) {
        engine::Log::Info("The game service answers again; the waiting writes are being sent.");
    }
    _failures = 0;
    _retryAt = 0.0;
    // Has to be tested before the general 4xx case, which would drop the commit.
    if (sent.kind == Kind::Commit && response.status == 409) {
        SettleConflict(sent, response.body);
        return;
    }
    if (response.status >= 400) {
        DropFront("the server refused it (" + std::to_string(response.status) + ")");
        return;
    }
    if (sent.kind == Kind::Commit) {
        if (const auto version = server_records::Number(server_records::Parse(response.body), "version")) {
            // The next commit builds on this version; with the old one it would conflict with this
            // device's own write.
            _outbox.savedGames[sent.target].version = *version;
        }
    }
    if (sent.kind == Kind::Delete) {
        _outbox.savedGames.erase(sent.target);
    }
    _outbox.pending.erase(_outbox.pending.begin());
    StoreOutbox();
}

// Another device committed since this one read the saved game: the commit's strategy picks which
// of the two stays. The loser is dropped whole; saved games are never merged.
void ServiceConnection::SettleConflict(const PendingWrite& sent, const std::string& body) {
    const Json answer = server_records::Parse(body);
    const Json current = answer.is_object() && answer.contains("current") ? answer["current"] : Json{};
    const std::optional<CachedSavedGame> theirs = server_records::SavedGame(current);
    // Without the server's copy there is nothing to compare with or build on, so the commit is
    // given up; this device's copy stays in the cache.
    if (!theirs) {
        DropFront("the server's conflict answer holds no saved game");
        return;
    }
    CachedSavedGame& ours = _outbox.savedGames[sent.target];
    // Also the outcome for a stored strategy that matches no case.
    bool oursStays = true;
    switch (static_cast<ConflictResolutionStrategy>(sent.strategy)) {
    case ConflictResolutionStrategy::UseLongestPlaytime:
        // A tie keeps this device's copy: 60000 against 60000 gives true.
        oursStays = ours.playedMs >= theirs->playedMs;
        break;
    case ConflictResolutionStrategy::UseMostRecentlySaved: {
        const std::optional<std::int64_t> theirsAt = server_records::ModifiedMs(current);
        // Compares the time the commit was made, not sent, with the server's time. If that cannot
        // be read, this device's copy stays.
        oursStays = !theirsAt || sent.madeAtMs >= *theirsAt;
        break;
    }
    case ConflictResolutionStrategy::UseOriginal:
        // The server's copy counts as the original.
        oursStays = false;
        break;
    }
    engine::Log::Info("The saved game " + sent.target + " was changed on another device; " +
                      (oursStays ? "this device's copy" : "the other device's copy") + " is kept.");
    if (oursStays) {
        // Committed again on top of the version the server holds now.
        ours.version = theirs->version;
        StoreOutbox();
        return;
    }
    // Takes the server's version along with its contents, so a later commit builds on it.
    ours = *theirs;
    _outbox.pending.erase(_outbox.pending.begin());
    StoreOutbox();
}

// The queue must not be empty. References to the front write are invalid afterwards, so callers
// return right after this.
void ServiceConnection::DropFront(const std::string& why) {
    engine::Log::Warning(std::string("The game service ") + Describe(_outbox.pending.front().kind) +
                         " is dropped: " + why + ".");
    _outbox.pending.erase(_outbox.pending.begin());
    StoreOutbox();
}

} // namespace tarvelle
