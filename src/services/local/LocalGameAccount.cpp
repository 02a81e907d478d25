/*
 * Turns one player's account into JSON text and back, and keeps that text in a file of the given
 * folder. Saving runs ToJson and hands the result to an atomic write; loading reads the file, if
 * there is one, and passes it to FromJson, which throws std::invalid_argument for content it
 * cannot accept. Load answers such a failure with a warning and a fresh account. The bytes of a
 * saved game travel as a hex string, since JSON has no binary type.
 */
#include "services/local/LocalGameAccount.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TextExcerpt.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace tarvelle {

namespace {

using Json = nlohmann::json;

// ToHex uses each half byte as an index into this text, so the digits must stay in value order.
constexpr char HexDigits[] = "0123456789abcdef";
// The parser's own messages quote the text it stopped at, which may be the whole file.
constexpr std::size_t MessageExcerptLength = 160;

// Two lowercase digits per byte, high half first: 0x2f becomes "2f". FromHex relies on this order.
std::string ToHex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text.push_back(HexDigits[b >> 4]);
        text.push_back(HexDigits[b & 0x0f]);
    }
    return text;
}

// Takes both letter cases although ToHex writes only lowercase; -1 marks any other character,
// which FromHex turns into an error.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The inverse of ToHex: "2f" gives 2 * 16 + 15 = 47. Empty text gives no bytes, as for a saved
// game that was opened but not yet written. The second argument only names the item in error
// messages.
std::vector<std::uint8_t> FromHex(const std::string& text, const std::string& what) {
    if (text.size() % 2 != 0) {
        throw std::invalid_argument(what + " has an odd number of hex digits");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            throw std::invalid_argument(what + " holds a character that is not a hex digit");
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// The result refers into the parsed document and is valid only while that lives. find gives end()
// for a value that is not an object, so "player": 5 is reported as having no "id".
const Json& Member(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        throw std::invalid_argument(where + " has no \"" + key + "\"");
    }
    return *it;
}

} // namespace

std::string LocalGameAccount::ToJson() const {
    // Started as an object so that an account without achievements writes {} and not null; the
    // same goes for the scores and saves below.
    Json achievements = Json::object();
    for (const auto& [id, a] : Achievements) {
        achievements[id] = {{"percent", a.Percent}, {"steps", a.Steps}};
    }
    Json scores = Json::object();
    for (const auto& [id, score] : Scores) {
        scores[id] = score;
    }
    Json saves = Json::object();
    for (const auto& [name, game] : SavedGames) {
        saves[name] = {{"description", game.Description},
                       {"playedMilliseconds", game.PlayedMilliseconds},
                       {"data", ToHex(game.Bytes)}};
    }
    const Json root = {{"signedIn", SignedIn},
                       {"player", {{"id", PlayerId}, {"name", PlayerName}}},
                       {"achievements", achievements},
                       {"leaderboards", scores},
                       {"savedGames", saves}};
    // Names come from the game and from a parsed file, so they are UTF-8; replacing anything else
    // keeps a stray byte from making every later save fail.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Every key that ToJson writes is required here, while unknown keys are ignored. A field added to
// both methods would therefore make existing files count as damaged, unless its absence is
// accepted here.
LocalGameAccount LocalGameAccount::FromJson(const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        // Bad syntax, or a number too large for any type.
        throw std::invalid_argument("it is not JSON (" + engine::Excerpt(e.what(), MessageExcerptLength) +
                                    ")");
    }
    if (!root.is_object()) {
        throw std::invalid_argument("it is not a JSON object");
    }
    LocalGameAccount account;
    // get throws a Json::exception when a value has the wrong kind, which is translated below. The
    // std::invalid_argument of Member and FromHex is not of that type and passes through with its
    // own message.
    try {
        account.SignedIn = Member(root, "signedIn", "the account").get<bool>();
        const Json& player = Member(root, "player", "the account");
        account.PlayerId = Member(player, "id", "\"player\"").get<std::string>();
        account.PlayerName = Member(player, "name", "\"player\"").get<std::string>();
        for (const auto& [id, a] : Member(root, "achievements", "the account").items()) {
            const std::string where = "achievement \"" + engine::Excerpt(id) + "\"";
            account.Achievements[id] = {Member(a, "percent", where).get<double>(),
                                        Member(a, "steps", where).get<std::int32_t>()};
        }
        for (const auto& [id, score] : Member(root, "leaderboards", "the account").items()) {
            account.Scores[id] = score.get<std::int64_t>();
        }
        for (const auto& [name, game] : Member(root, "savedGames", "the account").items()) {
            const std::string where = "saved game \"" + engine::Excerpt(name) + "\"";
            LocalSavedGame& saved = account.SavedGames[name];
            saved.Description = Member(game, "description", where).get<std::string>();
            saved.PlayedMilliseconds = Member(game, "playedMilliseconds", where).get<std::int64_t>();
            saved.Bytes = FromHex(Member(game, "data", where).get<std::string>(), where);
        }
    } catch (const Json::exception& e) {
        throw std::invalid_argument("a value has the wrong type (" +
                                    engine::Excerpt(e.what(), MessageExcerptLength) + ")");
    }
    return account;
}

LocalGameAccount LocalGameAccount::Load(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FileName;
    try {
        const std::optional<std::string> text = engine::files::ReadTextIfPresent(file);
        if (!text) {
            return {};
        }
        return FromJson(*text);
    } catch (const std::exception& damage) {
        // Reached by a failed read as well as by bad content. The file has to leave its place
        // because the next Save writes to the same path and would replace it. If moving it fails
        // too, the warning says so and loading still succeeds.
        std::string setAside = "it could not be moved aside";
        try {
            setAside = "it was moved to '" + engine::files::SetAside(file).string() + "'";
        } catch (const engine::FileError&) {
        }
        engine::Log::Warning("The game service account '" + file.string() + "' cannot be used: " +
                             damage.what() + "; " + setAside + " and a new account is used.");
        return {};
    }
}

void LocalGameAccount::Save(const std::filesystem::path& folder) const {
    engine::files::WriteTextAtomic(folder / FileName, ToJson());
}

} // namespace tarvelle
