// Stored settings: the persistent key-value store of integers, floats and strings.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarvelle::engine {

// Values live in memory and are written to one JSON file in the data folder. Every change marks
// the store dirty; Save() writes it atomically (the engine saves a dirty store at the end of a
// frame once its changes have settled, and when it shuts down), so the next start reads back what was set.
// A damaged file is set aside with a warning and the game goes on with defaults.
class Settings {
public:
    using Value = std::variant<int, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    // No file: settings live in memory only (tests that need no persistence).
    Settings() = default;
    explicit Settings(std::filesystem::path file);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // An absent key, or a key stored with another type, reads as the caller's default.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setting a value equal to the stored one leaves the store clean. Keys and string values must
    // be UTF-8 (the file is JSON text); other bytes throw std::invalid_argument and change nothing.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store when it changed since the last write. Throws FileError when it cannot.
    void Save();
    // For a write done elsewhere (the engine's file writer): the file's text now, leaving the
    // store clean; a write that then fails marks it dirty again.
    [[nodiscard]] std::string TakeTextToWrite();
    void MarkDirty() { _dirty = true; }
    [[nodiscard]] bool IsDirty() const { return _dirty; }
    [[nodiscard]] const std::filesystem::path& FilePath() const { return _file; }
    [[nodiscard]] const std::map<std::string, Value, std::less<>>& Values() const { return _values; }

    static constexpr const char* FileName = "settings.json";

    // The file's text and back. Decode returns why a text is unusable (values then stay empty),
    // or nothing when every entry decoded into values.
    [[nodiscard]] static std::optional<std::string> Decode(const std::string& text, ValueMap& values);
    [[nodiscard]] static std::string Encode(const ValueMap& values);

private:
    void Load();
    void Set(std::string_view key, Value value);

    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
};

} // namespace tarvelle::engine
