#include "engine/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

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

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail("Reading", path, errno != 0 ? errno : ENOENT);
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        Fail("Reading", path, errno != 0 ? errno : EIO);
    }
    return out.str();
}

void WriteTextAtomic(const fs::path& path, std::string_view text) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        CreateDirectories(folder);
    }
    // One fixed name per file: a write cut off by the end of the process leaves at most this one
    // file behind, and the next write of the same file starts it afresh.
    fs::path temporary = path;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    for (int n = 1;; ++n) {
        fs::path target = path;
        target += ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(target, ec)) {
            continue;
        }
        fs::rename(path, target, ec);
        if (ec) {
            Fail("Setting aside", path, ec.value());
        }
        return target;
    }
}

} // namespace tarvelle::engine::files
