// Packaged resources, read-only texts shipped with the game and looked up by name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelle::engine {

class Resources {
public:
    Resources() = default;
    explicit Resources(std::filesystem::path root, std::filesystem::path overlay = {})
        : _root(std::move(root)), _overlay(std::move(overlay)) {}

    // The assets folder of the running program: "assets" next to the executable of a built tree,
    // or "../share/tarvelle/assets" beside an installed one. Empty when neither exists.
    [[nodiscard]] static std::filesystem::path FindPackagedRoot();

    // A name is a relative path without extension, with '/' between folders ("Levels/level_7").
    // It matches a file with the extension .json or .txt; folder and file names are matched
    // without regard to case, so "Levels/level_7" finds "levels/level_7.json".
    // Names that would leave the assets folder ("..", absolute paths) never match.
    [[nodiscard]] std::optional<std::string> LoadText(std::string_view name) const;
    [[nodiscard]] std::optional<std::filesystem::path> Find(std::string_view name) const;

    [[nodiscard]] const std::filesystem::path& Root() const { return _root; }
    // Looked in before the root: tools put a level of their own in place of a packaged one here.
    [[nodiscard]] const std::filesystem::path& Overlay() const { return _overlay; }

private:
    [[nodiscard]] static std::optional<std::filesystem::path> FindIn(const std::filesystem::path& root,
                                                                     std::string_view name);

    std::filesystem::path _root;
    std::filesystem::path _overlay;
};

} // namespace tarvelle::engine
