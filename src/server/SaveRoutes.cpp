/*
 * Lists, reads, writes and deletes the saved games of one account under /api/v1/saves. Each
 * handler settles the account first, then checks the name and body, and only then calls the store.
 * Writes are optimistic: the client names the version it started from, and when that is stale it
 * gets the standing record back to merge with. Record bytes travel as base64 and are decoded by
 * the game's own codec before they are stored.
 */
#include "profile/GameSave.h"
#include "profile/GameSaveCodec.h"
#include "server/ApiRoutes.h"
#include "server/Crypto.h"

namespace tarvelle::server {

namespace {

constexpr std::size_t MaxRecordBytes = 64 * 1024;
constexpr std::size_t MaxDescriptionLength = 256;
// A hundred years of play.
constexpr std::int64_t MaxPlayedMs = 100LL * 365 * 24 * 3600 * 1000;

std::string SaveName(const httplib::Request& request) {
    // matches[1] is the part the route's ([^/]+) captured, so only handlers registered with such a
    // pattern may call this.
    const std::string name = request.matches[1];
    const bool valid = !name.empty() && name.size() <= 64 && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") == std::string::npos;
    if (!valid) {
        throw ApiError(400, "invalid-save-name", "A saved game's name is 1 to 64 letters, digits, '_', '.' or '-'.");
    }
    return name;
}

// Leaves the data out: a list of saves, or the answer to a write, stays small whatever the records
// hold.
Json MetadataJson(const SavedGameRecord& record) {
    return Json{{"name", record.Name},
                {"description", record.Description},
                {"playedMs", record.PlayedMs},
                {"version", record.Version},
                {"modified", record.ModifiedMs}};
}

Json RecordJson(const SavedGameRecord& record) {
    Json json = MetadataJson(record);
    json["data"] = Base64Encode(record.Data);
    return json;
}

// The bytes must be a record the game itself can read back, and never more than the game can reach.
Bytes CheckedRecord(const std::string& base64) {
    std::optional<Bytes> data = Base64Decode(base64);
    if (!data) {
        throw ApiError(400, "bad-request", "\"data\" must be standard base64.");
    }
    // This limit counts decoded bytes and comes before the codec runs, so an oversized record is
    // never parsed.
    if (data->size() > MaxRecordBytes) {
        throw ApiError(422, "record-too-large", "A saved game holds at most 64 KiB.");
    }
    std::string problem;
    // The decoded form serves only for checking. What gets stored is the client's own bytes, not a
    // new encoding of them.
    const std::optional<GameSaveCloud> record = DecodeGameSaveCloud(*data, problem);
    if (!record) {
        throw ApiError(422, "invalid-record", "\"data\" is not a progress record the game can read: " + problem.substr(0, 200));
    }
    if (record->ProgressHexagon < 0 || record->ProgressHexagon > GameSave::MaxUnlockedLevel) {
        throw ApiError(422, "invalid-record", "The record's progress is outside the game's levels.");
    }
    // data is an optional, so returning *data without the move would copy the bytes.
    return std::move(*data);
}

} // namespace

void AddSaveRoutes(httplib::Server& server, ApiContext& context) {
    server.Get("/api/v1/saves", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const Account account = context.RequireAccount(request);
        Json saves = Json::array();
        for (const SavedGameRecord& record : context.Store.ListSaves(account.Id)) {
            saves.push_back(MetadataJson(record));
        }
        SendJson(response, 200, Json{{"saves", saves}});
    }));

    server.Get(R"(/api/v1/saves/([^/]+))", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const Account account = context.RequireAccount(request);
        const std::optional<SavedGameRecord> record = context.Store.ReadSave(account.Id, SaveName(request));
        if (!record) {
            throw ApiError(404, "not-found", "There is no saved game of that name.");
        }
        SendJson(response, 200, RecordJson(*record));
    }));

    server.Put(R"(/api/v1/saves/([^/]+))", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const Account account = context.RequireAccount(request);
        SavedGameRecord record;
        record.Name = SaveName(request);
        const Json body = ReadJsonObject(request);
        // The upper bound leaves room to add one to the version without overflow.
        const std::int64_t baseVersion = IntMember(body, "baseVersion", 0, INT64_MAX - 1);
        record.Description = TextMember(body, "description", MaxDescriptionLength);
        record.PlayedMs = IntMember(body, "playedMs", 0, MaxPlayedMs);
        // Base64 makes 4 characters of 3 bytes, so a full 64 KiB record takes 87384 characters.
        // The limit of 131072 lets that through, and CheckedRecord then applies the exact one.
        record.Data = CheckedRecord(TextMember(body, "data", 2 * MaxRecordBytes));
        const SaveCommit commit = context.Store.CommitSave(account.Id, record, baseVersion, NowMs());
        // A conflict is sent as a normal answer, not thrown, because the client needs the standing
        // record with its data. "current" is null when no such save exists any more.
        if (!commit.Committed) {
            // The device read an older version: it resolves against the one that stands and
            // commits again naming it.
            SendJson(response, 409,
                     Json{{"error", "conflict"},
                          {"message", "The saved game changed since version " + std::to_string(baseVersion) + " was read."},
                          {"current", commit.Record ? RecordJson(*commit.Record) : Json(nullptr)}});
            return;
        }
        // Relies on the store filling Record for every commit it reports as done.
        SendJson(response, 200, MetadataJson(*commit.Record));
    }));

    server.Delete(R"(/api/v1/saves/([^/]+))", Guarded([&context](const httplib::Request& request, httplib::Response& response) {
        const Account account = context.RequireAccount(request);
        // Deleting the same save twice gives 204 and then 404.
        if (!context.Store.DeleteSave(account.Id, SaveName(request))) {
            throw ApiError(404, "not-found", "There is no saved game of that name.");
        }
        response.status = 204;
    }));
}

} // namespace tarvelle::server
