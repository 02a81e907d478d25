// Device nodes, pipes and sockets put where a file is to be written, to show what a writer does
// with them. Device nodes need root (mknod); a helper that cannot make one says why, so the test
// can be skipped with that reason.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvelle::testing {

class SpecialFiles {
public:
    struct Numbers {
        unsigned major;
        unsigned minor;
    };
    // The numbers of the system's /dev/null and /dev/full.
    static constexpr Numbers Null{1, 3};
    static constexpr Numbers Full{1, 7};

    // Empty when made, else why not.
    static std::string MakeCharacterDevice(const std::filesystem::path& path, Numbers numbers) {
        return Make(path, S_IFCHR, numbers);
    }
    // A block device of a number no driver serves, so nothing could ever be written to a disk.
    static std::string MakeBlockDevice(const std::filesystem::path& path) {
        return Make(path, S_IFBLK, {240, 0});
    }

    // Empty when this process can open the device and write to it, else why not: a folder on a
    // file system mounted without devices takes the node but refuses to open it.
    static std::string CannotWrite(const std::filesystem::path& device) {
        const int fd = ::open(device.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return "a device made here cannot be opened (" + std::string(std::strerror(errno)) +
                   "); devices are not covered on this machine";
        }
        const bool wrote = ::write(fd, "x", 1) == 1;
        ::close(fd);
        return wrote ? std::string() : "a device made here takes no writes; devices are not covered here";
    }

    static bool IsCharacterDevice(const std::filesystem::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
    }

    // A listening local socket in a short folder of its own (socket paths are short).
    class Socket {
    public:
        Socket() {
            char folder[] = "/tmp/tarvelle-socket-XXXXXX";
            if (::mkdtemp(folder) == nullptr) {
                throw std::runtime_error("mkdtemp failed");
            }
            _folder = folder;
            _path = _folder / "s";
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, _path.c_str(), sizeof address.sun_path - 1);
            _fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (_fd < 0 || ::bind(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(_fd, 1) != 0) {
                throw std::runtime_error("a local socket could not be made at " + _path.string());
            }
        }
        ~Socket() {
            ::close(_fd);
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
        Socket(const Socket&) = delete;
        Socket& operator=(const Socket&) = delete;

        [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

    private:
        std::filesystem::path _folder;
        std::filesystem::path _path;
        int _fd = -1;
    };

private:
    static std::string Make(const std::filesystem::path& path, mode_t type, Numbers numbers) {
        if (::geteuid() != 0) {
            return "making a device node needs root; run the tests as root to cover devices";
        }
        if (::mknod(path.c_str(), type | 0666, makedev(numbers.major, numbers.minor)) != 0) {
            return "mknod is refused here (" + std::string(std::strerror(errno)) +
                   "); devices are not covered on this machine";
        }
        return {};
    }
};

// A named pipe whose reading end is open from the start (without waiting for a writer), so a
// writer finds a reader; ReadAll takes what was written once the writer has closed it.
class ReadingPipe {
public:
    explicit ReadingPipe(std::filesystem::path path) : _path(std::move(path)) {
        if (::mkfifo(_path.c_str(), 0644) != 0) {
            throw std::runtime_error("mkfifo failed for " + _path.string());
        }
        _fd = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (_fd < 0) {
            throw std::runtime_error("the pipe " + _path.string() + " could not be opened for reading");
        }
    }
    ~ReadingPipe() { ::close(_fd); }
    ReadingPipe(const ReadingPipe&) = delete;
    ReadingPipe& operator=(const ReadingPipe&) = delete;

    // Everything in the pipe now; a pipe whose writer has gone ends there.
    [[nodiscard]] std::string ReadAll() const {
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(_fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    std::filesystem::path _path;
    int _fd = -1;
};

} // namespace tarvelle::testing
