// The saved-games half of the network game service: opens read the server (or, offline, the last
// copy kept on this device), commits go into the outbox and settle conflicts when they are sent.
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "services/local/LocalGameService.h"
#include "services/network/NetworkGameService.h"
#include "services/network/ServerRecords.h"

#include <utility>

namespace tarvelle {

namespace {

using Json = nlohmann::json;

// A 5xx answer counts as not reached, just like a time-out, so an open can fall back to this
// device's copy: 503 gives false. A 404 or 401 gives true, because the server has then said
// something about the request itself.
bool Reached(const HttpResponse& response) {
    return response.outcome == HttpOutcome::Answered && response.status < 500;
}

} // namespace

// Null while saved games are switched off, so callers have to test the pointer before using it.
SavedGameClient* NetworkGameService::SavedGame() {
    return _savedGamesEnabled ? this : nullptr;
}

// Looks the copy up with find, so asking about an unknown name adds no entry; description and play
// time then keep their defaults.
SavedGameMetadata NetworkGameService::MetadataOf(const std::string& name, bool open) const {
    SavedGameMetadata metadata;
    metadata.Filename = name;
    metadata.IsOpen = open;
    if (const auto it = Outbox().savedGames.find(name); it != Outbox().savedGames.end()) {
        metadata.Description = it->second.description;
        metadata.TotalTimePlayed = std::chrono::milliseconds(it->second.playedMs);
    }
    return metadata;
}

// Shared check of the calls below; no value means go ahead. An open passes null, since it has no
// game yet and only the sign-in matters.
std::optional<SavedGameRequestStatus>
NetworkGameService::SavedGameProblem(const SavedGameMetadata* game) const {
    if (!IsAuthenticated()) {
        return SavedGameRequestStatus::AuthenticationError;
    }
    // The metadata is the caller's own copy and may be stale, so its IsOpen flag is checked
    // against _openGames too. A second commit with the same metadata fails here, because the first
    // one took the name out. The last test covers a copy that has gone since the open, as when the
    // account is replaced, and lets callers use the result of find without testing it.
    if (game != nullptr && (!game->IsOpen || !_openGames.contains(game->Filename) ||
                            !Outbox().savedGames.contains(game->Filename))) {
        return SavedGameRequestStatus::BadInputError;
    }
    return std::nullopt;
}

void NetworkGameService::OpenWithAutomaticConflictResolution(std::string_view filename, DataSource source,
                                                             ConflictResolutionStrategy strategy,
                                                             OpenCallback callback) {
    std::optional<SavedGameRequestStatus> problem = SavedGameProblem(nullptr);
    // The name becomes part of the request's path as it stands, so it has to pass this check
    // before a request is built.
    if (!problem && !LocalGameService::IsValidSavedGameName(filename)) {
        problem = SavedGameRequestStatus::BadInputError;
    }
    if (problem) {
        PostAnswer(std::move(callback), *problem, SavedGameMetadata{});
        return;
    }
    // The answer comes after this call has returned, when the caller's view may point at nothing,
    // so the callback captures an owned string.
    const std::string name(filename);
    Ask({"GET", "/api/v1/saves/" + name, {}, {}},
        [this, name, source, strategy, callback = std::move(callback)](const HttpResponse& response) {
            ServiceOutbox& outbox = _connection->Outbox();
            // A commit still waiting to be sent is newer than the server's copy; it settles any
            // conflict with that copy when it is sent.
            const bool keepOwn = outbox.HasPendingCommit(name);
            SavedGameRequestStatus status = SavedGameRequestStatus::Success;
            if (Reached(response) && response.status == 200) {
                const std::optional<CachedSavedGame> record =
                    server_records::SavedGame(server_records::Parse(response.body));
                // An unreadable record fails the open and leaves the copy held here as it was.
                if (!record) {
                    status = SavedGameRequestStatus::InternalError;
                } else if (!keepOwn) {
                    outbox.savedGames[name] = *record;
                    // Notes whose copies these are; ReplaceAccount compares this id to decide
                    // whether the cache has to be cleared.
                    outbox.cacheAccountId = Account().Id;
                    _connection->StoreOutbox();
                }
            } else if (Reached(response) && response.status == 404) {
                if (!keepOwn) {
                    // The server has no such game, so the open succeeds with an empty one,
                    // replacing a copy held here unless its commit is still waiting.
                    outbox.savedGames[name] = CachedSavedGame{};
                }
            } else if (Reached(response)) {
                status = response.status == 401 ? SavedGameRequestStatus::AuthenticationError
                                                : SavedGameRequestStatus::BadInputError;
            } else if (source == DataSource::ReadCacheOrNetwork) {
                // Offline: the copy this device last saw (or a new one) is opened; a commit to it
                // meets any newer server copy as a conflict once it is sent.
                outbox.savedGames.try_emplace(name);
            } else {
                // Without leave to use the cache, a 5xx gives InternalError, while a time-out or a
                // network error gives TimeoutError.
                status = response.outcome == HttpOutcome::Answered ? SavedGameRequestStatus::InternalError
                                                                   : SavedGameRequestStatus::TimeoutError;
            }
            DebugLog("open " + name + ": " + std::string(NameOf(status)));
            SavedGameMetadata metadata;
            if (status == SavedGameRequestStatus::Success) {
                // Marks the game open and keeps the strategy until CommitUpdate copies it into the
                // pending write. Opening the same name again replaces the strategy.
                _openGames[name] = strategy;
                metadata = MetadataOf(name, true);
            }
            if (callback) {
                callback(status, metadata);
            }
        });
}

// Answers from the copy in memory, which the open filled, without a request. On a problem the
// callback gets no bytes.
void NetworkGameService::ReadBinaryData(const SavedGameMetadata& game, ReadCallback callback) {
    const std::optional<SavedGameRequestStatus> problem = SavedGameProblem(&game);
    std::vector<std::uint8_t> bytes;
    if (!problem) {
        bytes = Outbox().savedGames.find(game.Filename)->second.data;
    }
    PostAnswer(std::move(callback), problem.value_or(SavedGameRequestStatus::Success), bytes);
}

// Success means the commit is stored and queued, not that the server took it. A conflict found
// later is settled by ServiceConnection, and this callback is not told of it.
void NetworkGameService::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                                      std::vector<std::uint8_t> bytes, OpenCallback callback) {
    const std::optional<SavedGameRequestStatus> problem = SavedGameProblem(&game);
    SavedGameMetadata metadata;
    if (!problem) {
        ServiceOutbox& outbox = _connection->Outbox();
        CachedSavedGame& saved = outbox.savedGames.find(game.Filename)->second;
        saved.data = std::move(bytes);
        // A field left out of the update keeps its earlier value.
        if (update.Description) {
            saved.description = *update.Description;
        }
        if (update.PlayedTime) {
            saved.playedMs = update.PlayedTime->count();
        }
        outbox.cacheAccountId = Account().Id;
        // The write carries only the name; the data, description and play time are read from
        // savedGames when it is sent. The copy therefore has to be changed before the write is
        // queued.
        PendingWrite write;
        write.kind = PendingWrite::Kind::Commit;
        write.target = game.Filename;
        // Has to come before the erase below: afterwards the lookup would insert a default
        // strategy and leave the game marked open.
        write.strategy = static_cast<int>(_openGames[game.Filename]);
        write.madeAtMs = WallMs();
        // One write stores the new copy and the commit that sends it.
        Enqueue(std::move(write));
        _openGames.erase(game.Filename);
        metadata = MetadataOf(game.Filename, false);
    }
    DebugLog("commit " + game.Filename + ": " +
             std::string(NameOf(problem.value_or(SavedGameRequestStatus::Success))));
    PostAnswer(std::move(callback), problem.value_or(SavedGameRequestStatus::Success), metadata);
}

// Only one selection runs at a time. _selectCallback doubles as the busy mark, from here until
// FinishSelection resets it.
void NetworkGameService::ShowSelectSavedGameUI(std::string title, std::uint32_t maxDisplayedSavedGames,
                                               bool showCreate, bool showDelete, SelectCallback callback) {
    std::optional<SelectUIStatus> problem;
    if (!IsAuthenticated()) {
        problem = SelectUIStatus::AuthenticationError;
    } else if (_selectCallback) {
        problem = SelectUIStatus::InternalError;
    }
    if (problem) {
        PostAnswer(std::move(callback), *problem, SavedGameMetadata{});
        return;
    }
    // Set before the request goes out, so a second call made while the list is loading is refused
    // with InternalError.
    _selectCallback = std::move(callback);
    _maxDisplayed = maxDisplayedSavedGames;
    _showCreate = showCreate;
    _showDelete = showDelete;
    if (Screens.savedGamesTitle != nullptr) {
        Screens.savedGamesTitle->text = std::move(title);
    }
    if (Screens.createButton != nullptr) {
        Screens.createButton->SetActive(showCreate);
    }
    Ask({"GET", "/api/v1/saves", {}, {}}, [this](const HttpResponse& response) {
        std::vector<std::string> names;
        const Json body = server_records::Parse(response.body);
        // Anything but a 200 with a list of saves, a 401 included, leads to the names held on this
        // device.
        if (response.status == 200 && body.is_object() && body.contains("saves") &&
            body["saves"].is_array()) {
            for (const Json& entry : body["saves"]) {
                // Only names the game itself could have made go into a request's path.
                if (const auto name = server_records::Text(entry, "name");
                    name && LocalGameService::IsValidSavedGameName(*name)) {
                    names.push_back(*name);
                }
            }
        } else {
            // Offline: the saved games this device knows.
            for (const auto& entry : Outbox().savedGames) {
                names.push_back(entry.first);
            }
        }
        ShowSavedGamesList(std::move(names));
    });
}

// Used for the first list and again after a deletion. The selection may have been closed while the
// list was loading; a late answer then must not open the screen, as nobody waits for a choice.
void NetworkGameService::ShowSavedGamesList(std::vector<std::string> names) {
    if (!_selectCallback) {
        return;
    }
    // Keeps the first names in the order given: 12 names with a limit of 10 lose the last two.
    if (names.size() > _maxDisplayed) {
        names.resize(_maxDisplayed);
    }
    _listedGames = std::move(names);
    // Visits each row, not each name, so rows left from a longer list are hidden: with 3 names and
    // 5 rows, rows 3 and 4 go dark.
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
            row.label->text = _listedGames[i];
        }
    }
    SetShowing(Screen::SavedGames, true);
}

// Needs a waiting _selectCallback, which each caller checks first. The metadata says the game is
// not open, so the receiver still has to open it by name.
void NetworkGameService::FinishSelection(SelectUIStatus status, const std::string& name) {
    SetShowing(Screen::SavedGames, false);
    // The metadata is built now and carried by value, so the posted call does not depend on name,
    // which may refer into _listedGames.
    Post([callback = std::move(*_selectCallback), status,
          metadata = name.empty() ? SavedGameMetadata{} : MetadataOf(name, false)] {
        callback(status, metadata);
    });
    // Moving the callback out leaves the optional set, so without this reset the next selection
    // would be refused as busy.
    _selectCallback.reset();
}

// The screen test ignores a press that comes before the list has arrived; the index counts in
// _listedGames.
void NetworkGameService::SelectSavedGame(std::size_t index) {
    if (_selectCallback && IsShowing(Screen::SavedGames) && index < _listedGames.size()) {
        FinishSelection(SelectUIStatus::SavedGameSelected, _listedGames[index]);
    }
}

// Only picks a name; the game reaches the server with its first commit.
void NetworkGameService::CreateSavedGame() {
    if (!_selectCallback || !_showCreate || !IsShowing(Screen::SavedGames)) {
        return;
    }
    std::string name;
    do {
        // Counts on until the name is not listed: with _createdGames at 0 and save_1 listed, the
        // result is save_2 and the counter stays at 2.
        name = "save_" + std::to_string(++_createdGames);
    } while (std::find(_listedGames.begin(), _listedGames.end(), name) != _listedGames.end());
    FinishSelection(SelectUIStatus::SavedGameSelected, name);
}

// Queues the deletion and keeps the selection open. The copy on this device stays until the server
// has answered the deletion.
void NetworkGameService::DeleteSavedGame(std::size_t index) {
    if (!_selectCallback || !_showDelete || index >= _listedGames.size()) {
        return;
    }
    PendingWrite write;
    write.kind = PendingWrite::Kind::Delete;
    write.target = _listedGames[index];
    Enqueue(std::move(write));
    // The list is shortened here rather than asked for again, since the server may still hold the
    // game: a, b, c with index 1 becomes a, c.
    std::vector<std::string> names = _listedGames;
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(index));
    ShowSavedGamesList(std::move(names));
}

void NetworkGameService::CloseSavedGames() {
    if (_selectCallback) {
        // The empty name makes FinishSelection answer with default metadata.
        FinishSelection(SelectUIStatus::UserClosedUI, {});
    }
}

} // namespace tarvelle
