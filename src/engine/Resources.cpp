/*
 * Resolves a resource name to a file by walking down from a root folder one name component at a
 * time. Find tries the overlay first and then the root, each through FindIn, which splits and
 * checks the name before it touches the disk. MatchEntry then picks the folder or file for each
 * component, and LoadText reads the file that results. A name that is malformed or has no match
 * gives an empty optional.
 */
#include "engine/Resources.h"

#include "engine/Files.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

namespace tarvelle::engine {

namespace fs = std::filesystem;

namespace {

// Order is priority: a .json match in any letter case wins over an exactly spelled .txt.
constexpr std::array<std::string_view, 2> TextExtensions{".json", ".txt"};

// Folds ASCII letters only, independent of locale; other bytes must match exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

// Splits a name into its folders and file; nothing when the name could reach outside the root.
std::optional<std::vector<std::string_view>> SplitName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        const std::string_view component =
            name.substr(start, end == std::string_view::npos ? end : end - start);
        // The empty check also refuses doubled and trailing slashes, as in "a//b" or "a/".
        if (component.empty() || component == "." || component == "..") {
            return std::nullopt;
        }
        // The components are views into the name, so its characters must outlive them.
        components.push_back(component);
        if (end == std::string_view::npos) {
            return components;
        }
        start = end + 1;
    }
}

enum class EntryKind { Folder, File };

bool IsKind(const fs::path& path, EntryKind kind) {
    // The error code overloads turn a missing or unreadable entry into false instead of an
    // exception.
    std::error_code ec;
    return kind == EntryKind::Folder ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec);
}

// The exact spelling wins; otherwise the first entry in name order that differs only in case,
// so the choice does not depend on the order in which the file system lists a folder.
std::optional<fs::path> MatchEntry(const fs::path& folder, std::string_view wanted, EntryKind kind) {
    fs::path exact = folder / wanted;
    if (IsKind(exact, kind)) {
        return exact;
    }
    std::optional<fs::path> best;
    std::error_code ec;
    // A folder that cannot be opened yields no entries, and an error midway ends the search with
    // the best match so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& candidate = it->path();
        const std::string fileName = candidate.filename().string();
        if (!EqualIgnoringCase(fileName, wanted) || !IsKind(candidate, kind)) {
            continue;
        }
        if (!best || fileName < best->filename().string()) {
            best = candidate;
        }
    }
    return best;
}

} // namespace

fs::path Resources::FindPackagedRoot() {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read the result is an empty path, which FindIn
    // treats as no root.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) {
        return {};
    }
    const fs::path folder = program.parent_path();
    for (const fs::path& candidate : {folder / "assets", (folder / ".." / "share" / "tarvelle" / "assets")}) {
        if (fs::is_directory(candidate, ec)) {
            return candidate.lexically_normal();
        }
    }
    return {};
}

std::optional<fs::path> Resources::Find(std::string_view name) const {
    if (!_overlay.empty()) {
        if (auto found = FindIn(_overlay, name)) {
            return found;
        }
    }
    return FindIn(_root, name);
}

std::optional<fs::path> Resources::FindIn(const fs::path& root, std::string_view name) {
    if (root.empty()) {
        return std::nullopt;
    }
    const auto components = SplitName(name);
    if (!components) {
        return std::nullopt;
    }
    fs::path folder = root;
    // Each step commits to one folder: if "Levels" and "levels" both exist, "Levels/level_7" is
    // sought only in the first.
    for (std::size_t i = 0; i + 1 < components->size(); ++i) {
        auto next = MatchEntry(folder, (*components)[i], EntryKind::Folder);
        if (!next) {
            return std::nullopt;
        }
        folder = std::move(*next);
    }
    const std::string_view stem = components->back();
    for (const std::string_view extension : TextExtensions) {
        std::string fileName(stem);
        fileName += extension;
        if (auto file = MatchEntry(folder, fileName, EntryKind::File)) {
            return file;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    const auto file = Find(name);
    if (!file) {
        return std::nullopt;
    }
    return files::ReadText(*file);
}

} // namespace tarvelle::engine
