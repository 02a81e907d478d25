/*
 * Converts the outbox to JSON text and back, and keeps that text in one file inside a given
 * folder. Save writes what ToJson returns; Load reads the file and passes its text to FromJson,
 * which throws at the first thing it cannot use, and Load answers by setting the file aside and
 * returning an empty outbox. Pending writes are stored as an array, so their order survives the
 * round trip, while saved games are stored as an object keyed by name.
 */
#include "services/network/ServiceOutbox.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TextExcerpt.h"
#include "services/network/Base64.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvelle {

namespace {

using Json = nlohmann::json;
using Kind = PendingWrite::Kind;

// These words are stored on disk, so renaming one makes FromJson reject files saved with the old
// word. A new Kind needs its own row to survive a round trip.
constexpr std::array<std::pair<Kind, const char*>, 5> KindNames{{{Kind::Score, "score"},
                                                                 {Kind::Progress, "progress"},
                                                                 {Kind::Increment, "increment"},
                                                                 {Kind::Commit, "commit"},
                                                                 {Kind::Delete, "delete"}}};

// There is no default for an unknown word: one such write makes FromJson reject the whole text.
Kind KindNamed(const std::string& name) {
    for (const auto& [kind, text] : KindNames) {
        if (name == text) {
            return kind;
        }
    }
    throw std::invalid_argument("a pending write has the unknown kind \"" + engine::Excerpt(name) + "\"");
}

const char* NameOf(Kind kind) {
    for (const auto& [k, text] : KindNames) {
        if (k == kind) {
            return text;
        }
    }
    return "score";
}

} // namespace

// Matches on the saved game's name alone, whichever account the commit was made under.
bool ServiceOutbox::HasPendingCommit(std::string_view name) const {
    return std::any_of(pending.begin(), pending.end(),
                       [name](const PendingWrite& w) { return w.kind == Kind::Commit && w.target == name; });
}

std::string ServiceOutbox::ToJson() const {
    Json writes = Json::array();
    for (const PendingWrite& w : pending) {
        writes.push_back({{"kind", NameOf(w.kind)},
                          {"account", w.accountId},
                          {"value", w.value},
                          {"percent", w.percent},
                          {"target", w.target},
                          {"requestId", w.requestId},
                          {"strategy", w.strategy},
                          {"madeAtMs", w.madeAtMs}});
    }
    Json saves = Json::object();
    for (const auto& [name, game] : savedGames) {
        // The data is arbitrary bytes, which a JSON string cannot hold as they are, so it is
        // stored as base64.
        saves[name] = {{"version", game.version},
                       {"description", game.description},
                       {"playedMs", game.playedMs},
                       {"data", base64::Encode(game.data)}};
    }
    const Json root = {{"cacheAccount", cacheAccountId}, {"pending", writes}, {"savedGames", saves}};
    // With the replace handler, text that is not valid UTF-8 gets replacement characters; the
    // default handler would throw and the save would fail.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

ServiceOutbox ServiceOutbox::FromJson(const std::string& text) {
    ServiceOutbox outbox;
    // Fields are read with at(), which throws when a key is missing, so each one is required,
    // while extra keys are ignored. A field added here also has to cope with files written before
    // it existed.
    try {
        const Json root = Json::parse(text);
        outbox.cacheAccountId = root.at("cacheAccount").get<std::string>();
        for (const Json& w : root.at("pending")) {
            PendingWrite write;
            write.kind = KindNamed(w.at("kind").get<std::string>());
            write.accountId = w.at("account").get<std::string>();
            write.value = w.at("value").get<std::int64_t>();
            write.percent = w.at("percent").get<double>();
            write.target = w.at("target").get<std::string>();
            write.requestId = w.at("requestId").get<std::string>();
            write.strategy = w.at("strategy").get<int>();
            write.madeAtMs = w.at("madeAtMs").get<std::int64_t>();
            outbox.pending.push_back(std::move(write));
        }
        for (const auto& [name, g] : root.at("savedGames").items()) {
            CachedSavedGame game;
            game.version = g.at("version").get<std::int64_t>();
            game.description = g.at("description").get<std::string>();
            game.playedMs = g.at("playedMs").get<std::int64_t>();
            std::optional<std::vector<std::uint8_t>> data = base64::Decode(g.at("data").get<std::string>());
            if (!data) {
                throw std::invalid_argument("saved game \"" + engine::Excerpt(name) +
                                            "\" has no base64 data");
            }
            game.data = std::move(*data);
            outbox.savedGames[name] = std::move(game);
        }
    } catch (const Json::exception& e) {
        // Only the JSON library's own errors are reworded here; the invalid_argument thrown for an
        // unknown kind or bad base64 passes through unchanged.
        throw std::invalid_argument("it is not the outbox's JSON (" + engine::Excerpt(e.what(), 160) + ")");
    }
    return outbox;
}

ServiceOutbox ServiceOutbox::Load(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    try {
        const std::optional<std::string> text = engine::files::ReadTextIfPresent(file);
        // A missing file is the normal first run, so it gives an empty outbox without a warning.
        return text ? FromJson(*text) : ServiceOutbox{};
    } catch (const std::exception& damage) {
        // Holds unless SetAside returns, so the warning tells truthfully whether the damaged file
        // is still in place.
        std::string setAside = "it could not be moved aside";
        try {
            setAside = "it was moved to '" + engine::files::SetAside(file).string() + "'";
        } catch (const engine::FileError&) {
        }
        engine::Log::Warning("The game service outbox '" + file.string() + "' cannot be used: " +
                             damage.what() + "; " + setAside + " and an empty one is used.");
        return {};
    }
}

void ServiceOutbox::Save(const std::filesystem::path& folder) const {
    engine::files::WriteTextAtomic(folder / FileName, ToJson(), engine::files::FileAccess::OwnerOnly);
}

} // namespace tarvelle
