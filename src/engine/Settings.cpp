/*
 * Keeps typed settings in a map in memory and turns them to and from JSON text. The constructor
 * loads the file once, and from then on the getters read only the map. Changes go through Set or
 * the delete methods, which mark the store dirty only when something really changed. Save, or
 * TakeTextToWrite with an outside writer, encodes the whole map and clears that mark. Text is
 * checked for UTF-8 on its way into the map, so that encoding it later does not fail.
 */
#include "engine/Settings.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TextExcerpt.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tarvelle::engine {

namespace {

using Json = nlohmann::json;

// Each value is wrapped in an object named after its type, so an int 1 and a float 1.0 stay apart.
constexpr const char* IntMember = "int";
constexpr const char* FloatMember = "float";
constexpr const char* StringMember = "string";

// JSON numbers cannot hold infinities or NaN; these stand in for them so such a float survives a restart.
constexpr const char* PositiveInfinityText = "inf";
constexpr const char* NegativeInfinityText = "-inf";
constexpr const char* NotANumberText = "nan";

// Copies the bytes, because reading a float through an integer pointer would be undefined
// behaviour.
std::uint32_t BitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Floats compare by their bits: -0.0 differs from 0.0, and a NaN equals itself, so setting a NaN
// twice does not cause a write each frame.
bool SameValue(const Settings::Value& a, const Settings::Value& b) {
    // Values of different types differ even when their numbers agree, so int 1 against float 1.0
    // counts as a change. The std::get below also relies on both sides holding a float.
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* fa = std::get_if<float>(&a)) {
        return BitsOf(*fa) == BitsOf(std::get<float>(b));
    }
    return a == b;
}

// Gives a JSON number for finite values and one of the three texts otherwise. For example, 0.1f is
// written as 0.10000000149011612, which narrows back to the same float.
Json EncodeFloat(float value) {
    if (std::isnan(value)) {
        return NotANumberText;
    }
    if (std::isinf(value)) {
        return value > 0.0f ? PositiveInfinityText : NegativeInfinityText;
    }
    // A double prints with enough digits to round-trip, and every float is exactly a double.
    return static_cast<double>(value);
}

// Reverses EncodeFloat, and also takes a whole number such as 1. Any other text, or a number
// beyond the float range such as 1e39, gives nothing.
std::optional<float> DecodeFloat(const Json& member) {
    if (member.is_string()) {
        const auto& text = member.get_ref<const std::string&>();
        if (text == NotANumberText) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == PositiveInfinityText) {
            return std::numeric_limits<float>::infinity();
        }
        if (text == NegativeInfinityText) {
            return -std::numeric_limits<float>::infinity();
        }
        return std::nullopt;
    }
    if (!member.is_number()) {
        return std::nullopt;
    }
    const double value = member.get<double>();
    // Out-of-range conversion to float is undefined; such a number was not written by this store.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<int> DecodeInt(const Json& member) {
    // The parser holds non-negative integers as unsigned, so these are tested first. Read as
    // signed 64-bit, 18446744073709551615 would turn into -1 and pass the range check below; here
    // it is refused, as is 3000000000.
    if (member.is_number_unsigned()) {
        const auto value = member.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    // Negative integers arrive here. A number written with a fraction, even 1.0, is neither kind
    // and is refused.
    if (member.is_number_integer()) {
        const auto value = member.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    return std::nullopt;
}

// Returns why an entry is unusable, or nothing when it decoded into value.
std::optional<std::string> DecodeEntry(const Json& entry, Settings::Value& value) {
    // Exactly one member is required, so entry.begin() below is valid and the type is never
    // ambiguous.
    if (!entry.is_object() || entry.size() != 1) {
        return "a value is not an object with exactly one member";
    }
    const auto only = entry.begin();
    const std::string& type = only.key();
    const Json& member = only.value();
    if (type == IntMember) {
        if (const auto decoded = DecodeInt(member)) {
            value = *decoded;
            return std::nullopt;
        }
        return "an \"int\" value is not a 32-bit integer";
    }
    if (type == FloatMember) {
        if (const auto decoded = DecodeFloat(member)) {
            value = *decoded;
            return std::nullopt;
        }
        return "a \"float\" value is not a float";
    }
    if (type == StringMember) {
        if (member.is_string()) {
            value = member.get<std::string>();
            return std::nullopt;
        }
        return "a \"string\" value is not a string";
    }
    return "a value has the unknown type \"" + type + "\"";
}

// JSON text must be UTF-8; refusing a value here beats a Save that fails at the end of every frame.
void RequireUtf8(std::string_view text, const char* what) {
    // Building the Json value does not check the bytes; dump does, and throws on a malformed
    // sequence. The dumped text itself is not needed.
    try {
        static_cast<void>(Json(std::string(text)).dump());
    } catch (const Json::exception&) {
        throw std::invalid_argument(std::string("A stored setting's ") + what +
                                    " must be UTF-8 text; convert it before storing it.");
    }
}

} // namespace

// Entries gather in a local map that replaces values only after the last one decoded. One bad
// entry thus rejects the whole text and leaves values as the caller passed it.
std::optional<std::string> Settings::Decode(const std::string& text, ValueMap& values) {
    // The false turns parse exceptions off; a syntax error comes back as a discarded value
    // instead.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return "it is not valid JSON";
    }
    if (!root.is_object()) {
        return "it does not hold a JSON object";
    }
    ValueMap decoded;
    for (const auto& [key, entry] : root.items()) {
        Value value;
        if (std::optional<std::string> damage = DecodeEntry(entry, value)) {
            return *damage + " (key \"" + Excerpt(key) + "\")";
        }
        decoded.emplace(key, std::move(value));
    }
    values = std::move(decoded);
    return std::nullopt;
}

// Writes one member per key, so a float 0.5 stored under "volume" becomes "volume": {"float":
// 0.5}. Objects keep their keys sorted, so equal maps give equal text.
std::string Settings::Encode(const ValueMap& values) {
    Json root = Json::object();
    for (const auto& [key, value] : values) {
        Json entry = Json::object();
        if (const auto* i = std::get_if<int>(&value)) {
            entry[IntMember] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            entry[FloatMember] = EncodeFloat(*f);
        } else {
            entry[StringMember] = std::get<std::string>(value);
        }
        root[key] = std::move(entry);
    }
    return root.dump(2) + "\n";
}

Settings::Settings(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

// Fills the map from the file, or leaves it empty when the file is absent or damaged. The store
// stays clean in each case, so loading alone never leads to a write.
void Settings::Load() {
    std::optional<std::string> damage;
    std::optional<std::string> text;
    try {
        text = files::ReadTextIfPresent(_file);
        if (!text) {
            return;
        }
    } catch (const FileError& e) {
        damage = std::string("it cannot be read (") + e.what() + ")";
    }
    ValueMap loaded;
    // After a failed read text holds nothing, so it must not be dereferenced here.
    if (!damage) {
        damage = Decode(*text, loaded);
    }
    if (!damage) {
        _values = std::move(loaded);
        return;
    }
    // Moved, never rewritten: whatever the file held can still be recovered by hand. A file that
    // cannot even be moved still must not stop the game.
    std::string moved;
    try {
        moved = "It was moved to '" + files::SetAside(_file).string() + "'";
    } catch (const FileError& e) {
        moved = std::string("It could not be moved aside (") + e.what() + ")";
    }
    Log::Warning("The settings file '" + _file.string() + "' is damaged: " + *damage + ". " + moved +
                 " and the settings start from their defaults.");
}

bool Settings::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

// The getters do not convert between types: an int 3 read through GetFloat gives the caller's
// default, not 3.0. The map's std::less<> lets them search by string_view without building a
// string.
int Settings::GetInt(std::string_view key, int defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return defaultValue;
    }
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return defaultValue;
    }
    const float* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return std::string(defaultValue);
    }
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void Settings::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Settings::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void Settings::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

// Both UTF-8 checks run before the map is touched, so a throw leaves the values and the dirty mark
// as they were. A value of another type replaces the old one together with its type.
void Settings::Set(std::string_view key, Value value) {
    const auto it = _values.find(key);
    if (it != _values.end() && SameValue(it->second, value)) {
        return;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        RequireUtf8(*text, "value");
    }
    if (it != _values.end()) {
        it->second = std::move(value);
    } else {
        // Only a new key needs the check: one already in the map passed it here or came out of
        // parsed JSON.
        RequireUtf8(key, "key");
        _values.emplace(std::string(key), std::move(value));
    }
    _dirty = true;
}

// Deleting an absent key leaves the store clean, so it causes no write.
void Settings::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return;
    }
    _values.erase(it);
    _dirty = true;
}

// Empties the map but does not touch the file; the next Save then writes an empty JSON object over
// the old settings.
void Settings::DeleteAll() {
    if (_values.empty()) {
        return;
    }
    _values.clear();
    _dirty = true;
}

void Settings::Save() {
    if (!_dirty) {
        return;
    }
    // A store without a file has nothing to write, but the mark is cleared so that it does not
    // look unsaved forever.
    if (_file.empty()) {
        _dirty = false;
        return;
    }
    // The store stays dirty when the write fails, so the next Save tries again.
    files::WriteTextAtomic(_file, Encode(_values));
    _dirty = false;
}

// Clears the mark when the text is taken, not when it is written. A setting changed while the
// write is under way marks the store dirty again and is picked up by a later one. The caller must
// call MarkDirty if its write fails, or those changes stay in memory only until something else
// changes.
std::string Settings::TakeTextToWrite() {
    _dirty = false;
    return Encode(_values);
}

} // namespace tarvelle::engine
