#include "engine/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvelle::engine::files {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
    throw FileError(what + " '" + path.string() + "' failed: " + std::strerror(error));
}

void WriteAll(int fd, std::string_view text, const fs::path& path) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("Writing", path, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadTextIfPresent(const fs::path& path) {
    // Non-blocking, so opening a pipe put at the path cannot wait for a writer; the flag is
    // dropped again before reading, as regular files ignore it anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("Reading", path, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        Fail("Reading", path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError("Reading '" + path.string() + "' failed: " +
                        (S_ISDIR(info.st_mode) ? std::string(std::strerror(EISDIR))
                                               : std::string("it is not a regular file")));
    }
    std::string text;
    char buffer[16 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            Fail("Reading", path, error);
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::string ReadText(const fs::path& path) {
    std::optional<std::string> text = ReadTextIfPresent(path);
    if (!text) {
        Fail("Reading", path, ENOENT);
    }
    return std::move(*text);
}

fs::path TemporaryPathFor(const fs::path& path) {
    fs::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

void WriteTextAtomic(const fs::path& path, std::string_view text, FileAccess access) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        CreateDirectories(folder);
    }
    // One fixed name per file: a write cut off by the end of the process leaves at most this one
    // file behind. The file is always created anew (O_EXCL, O_NOFOLLOW): a leftover or a link at
    // the name is unlinked first, which removes the name itself and never touches what a link
    // points at.
    const fs::path temporary = TemporaryPathFor(path);
    constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // A secret is never readable by others, not even for the moment before a chmod.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
    int fd = ::open(temporary.c_str(), Flags, mode);
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 3; ++attempt) {
        if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
            Fail("Removing the leftover", temporary, errno);
        }
        fd = ::open(temporary.c_str(), Flags, mode);
    }
    if (fd < 0) {
        Fail("Creating", temporary, errno);
    }
    try {
        WriteAll(fd, text, temporary);
        if (::fsync(fd) != 0) {
            Fail("Flushing", temporary, errno);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("Closing", temporary, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("Renaming over", path, error);
    }
    SyncFolder(folder);
}

bool Delete(const fs::path& path) {
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (ec) {
        Fail("Deleting", path, ec.value());
    }
    return removed;
}

void CreateDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        Fail("Creating the folder", path, ec.value());
    }
}

fs::path SetAside(const fs::path& path) {
    for (int n = 1; n <= MaxSetAsideCopies; ++n) {
        fs::path target = path;
        target += ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) {
            continue;
        }
        fs::rename(path, target, ec);
        if (ec) {
            Fail("Setting aside", path, ec.value());
        }
        return target;
    }
    throw FileError("Setting aside '" + path.string() + "' failed: " + std::to_string(MaxSetAsideCopies) +
                    " damaged copies are kept already; remove some of them.");
}

} // namespace tarvelle::engine::files
