// Whole-file text access for the data folder: read, atomic write, existence, deletion, folders.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvelle::engine {

// Raised when a file operation cannot be done; the text names the path and the cause.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace files {

inline constexpr char DirectorySeparator = '/';

[[nodiscard]] bool Exists(const std::filesystem::path& path);

// Reads the whole file; throws FileError when it is missing, unreadable or not a regular file
// (a pipe or device put in its place must not block the reader).
[[nodiscard]] std::string ReadText(const std::filesystem::path& path);

// As ReadText, but nothing at the path at all gives std::nullopt instead of an error.
[[nodiscard]] std::optional<std::string> ReadTextIfPresent(const std::filesystem::path& path);

// Who may read a written file: everyone (the umask permitting), or its owner alone (secrets).
enum class FileAccess { Everyone, OwnerOnly };

// Writes to a temporary file beside the target, flushes it to disk and renames it over the
// target, so a reader sees either the old or the new content, never a torn one. The temporary
// file is always a new one: whatever already stands at its name (a leftover, a link) is removed,
// never written through. Missing parent folders are created. Throws FileError on failure; the
// target is then untouched.
// Only a regular file or a free name is replaced so (a link counts as what it leads to, and a
// link to a file is replaced, not written through). A character device (/dev/null, /dev/stdout
// on a terminal) or a pipe is written through as it stands, a pipe only while something reads
// it; anything else (a folder, a socket, a block device) is refused with an error, and nothing
// is ever renamed over it.
void WriteTextAtomic(const std::filesystem::path& path, std::string_view text,
                     FileAccess access = FileAccess::Everyone);

// The name of the temporary file WriteTextAtomic writes before renaming it over path.
[[nodiscard]] std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Deletes the file when it exists; returns whether something was deleted. Throws FileError on failure.
bool Delete(const std::filesystem::path& path);

void CreateDirectories(const std::filesystem::path& path);

// Renames a damaged file out of the way ("<name>.damaged-<n>", the lowest free n up to
// MaxSetAsideCopies) and returns the new path. Throws FileError when it cannot.
std::filesystem::path SetAside(const std::filesystem::path& path);
inline constexpr int MaxSetAsideCopies = 1000;

} // namespace files
} // namespace tarvelle::engine
