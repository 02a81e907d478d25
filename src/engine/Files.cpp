#include "engine/Files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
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
    // write may take only part of the text: if it takes 6 of 10 bytes, data moves on by 6 and left
    // becomes 4. Empty text makes no call.
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            // A signal came before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            Fail("Writing", path, errno);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// What stands at a path, links followed: a device behind /dev/stdout counts as a device.
enum class Destination { Absent, Regular, WrittenThrough, Refused };

Destination DestinationAt(const fs::path& path, struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) {
        // A name that is free, or a link to nothing: the rename makes a new file there. A file
        // in place of a parent folder is reported when the folders are made.
        if (errno == ENOENT || errno == ENOTDIR) {
            return Destination::Absent;
        }
        Fail("Looking at", path, errno);
    }
    if (S_ISREG(info.st_mode)) {
        return Destination::Regular;
    }
    return S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) ? Destination::WrittenThrough : Destination::Refused;
}

[[noreturn]] void Refuse(const fs::path& path, const struct stat& info) {
    const char* kind = S_ISDIR(info.st_mode)    ? "it is a folder"
                       : S_ISSOCK(info.st_mode) ? "it is a socket"
                       : S_ISBLK(info.st_mode)  ? "it is a block device"
                                                : "it is not a regular file";
    throw FileError("Writing '" + path.string() + "' failed: " + kind +
                    "; name a file, a new name, a character device or a pipe instead.");
}

// A reader that goes away mid-write must give an error, not end the program with SIGPIPE: the
// signal is held back for this thread while writing and a pending one is taken out afterwards.
class HeldBrokenPipe {
public:
    HeldBrokenPipe() {
        sigemptyset(&_pipe);
        sigaddset(&_pipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        _wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        _held = pthread_sigmask(SIG_BLOCK, &_pipe, &_previous) == 0;
    }
    ~HeldBrokenPipe() {
        if (!_held) {
            return;
        }
        if (!_wasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&_pipe, nullptr, &now) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &_previous, nullptr);
    }
    HeldBrokenPipe(const HeldBrokenPipe&) = delete;
    HeldBrokenPipe& operator=(const HeldBrokenPipe&) = delete;

private:
    sigset_t _pipe{};
    sigset_t _previous{};
    bool _wasPending = false;
    bool _held = false;
};

// A character device (/dev/null, a terminal) or a pipe takes the text as it comes; renaming a
// file over it would put a plain file in its place. A pipe that nobody reads is refused rather
// than waited on, and what the path leads to is checked again once it is open.
void WriteThrough(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO) {
            throw FileError("Writing '" + path.string() +
                            "' failed: it is a pipe that nobody reads; start its reader first.");
        }
        Fail("Opening", path, errno);
    }
    try {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            Fail("Opening", path, errno);
        }
        if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
            throw FileError("Writing '" + path.string() + "' failed: it changed while it was opened.");
        }
        // Opened without waiting; the writing itself waits for a slow reader.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            Fail("Opening", path, errno);
        }
        const HeldBrokenPipe held;
        WriteAll(fd, text, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        Fail("Closing", path, errno);
    }
}

// A rename changes the folder's entries, so these are flushed too. An empty folder comes from a
// path without a parent and means the current one.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// Follows links; an error while looking counts as false.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> ReadTextIfPresent(const fs::path& path) {
    // Non-blocking, so opening a pipe put at the path cannot wait for a writer; the flag is
    // dropped again before reading, as regular files ignore it anyway.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing parent folder ends here too; other errors, such as a denied permission, throw.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("Reading", path, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        Fail("Reading", path, error);
    }
    // Tests the open descriptor rather than the path, so the file tested is the file read.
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
    // Without the move the text would be copied, as *text is not a plain local variable.
    return std::move(*text);
}

fs::path TemporaryPathFor(const fs::path& path) {
    fs::path temporary = path;
    // Appends to the name and keeps the extension: "a.json" gives "a.json.tmp" in the same folder,
    // so the rename need not cross file systems.
    temporary += ".tmp";
    return temporary;
}

void WriteTextAtomic(const fs::path& path, std::string_view text, FileAccess access) {
    struct stat info {};
    switch (DestinationAt(path, info)) {
    case Destination::WrittenThrough:
        WriteThrough(path, text);
        return;
    case Destination::Refused:
        Refuse(path, info);
    case Destination::Absent:
    case Destination::Regular:
        break;
    }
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
    // Whatever took the name meanwhile is left alone unless it is a file or a link to nothing.
    try {
        const Destination now = DestinationAt(path, info);
        if (now != Destination::Absent && now != Destination::Regular) {
            Refuse(path, info);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        Fail("Renaming over", path, error);
    }
    SyncFolder(folder);
}

// A missing file is no error: remove then returns false and leaves ec clear.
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
        // Looks at the link itself, so even a link to nothing counts as a taken name; the rename
        // would otherwise replace it.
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
