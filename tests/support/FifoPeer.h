// A named pipe put where a file belongs, with the other end held open by a helper thread, so a
// reader (or writer) that opens the pipe and waits is let go instead of hanging the test: the
// code under test then gets an empty pipe and shows that it opened it.
#pragma once

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tarvelle::testing {

class FifoPeer {
public:
    enum class End { Writer, Reader };

    // peer is the end the helper opens: Writer for code that reads the path, Reader for code that
    // writes to it.
    FifoPeer(std::filesystem::path path, End peer) : _path(std::move(path)), _peer(peer) {
        if (::mkfifo(_path.c_str(), 0644) != 0) {
            throw std::runtime_error("mkfifo failed for " + _path.string());
        }
        // A handle on the pipe itself that is neither end, so it can be reached after the code
        // under test renamed it.
        _handle = ::open(_path.c_str(), O_PATH | O_CLOEXEC);
        _thread = std::thread([this] {
            const int fd = ::open(_path.c_str(), _peer == End::Writer ? O_WRONLY : O_RDONLY);
            if (fd >= 0) {
                ::close(fd);
            }
        });
    }
    // The helper still waits when the code under test never opened the pipe. Opened for reading
    // and writing at once, a pipe never blocks and counts as both ends, which releases it; held
    // until the join, so a helper that only now reaches its open is released too.
    ~FifoPeer() {
        const std::string self = "/proc/self/fd/" + std::to_string(_handle);
        const int fd = ::open(self.c_str(), O_RDWR | O_NONBLOCK);
        _thread.join();
        if (fd >= 0) {
            ::close(fd);
        }
        ::close(_handle);
    }
    FifoPeer(const FifoPeer&) = delete;
    FifoPeer& operator=(const FifoPeer&) = delete;

private:
    std::filesystem::path _path;
    End _peer;
    int _handle = -1;
    std::thread _thread;
};

} // namespace tarvelle::testing
