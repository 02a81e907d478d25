// The real game-service server as a child process of a test: started on a free port (or a given
// one, to come back where it was), with its own data folder, stopped or killed on request.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvelle::testing {

class GameServerProcess {
public:
    // The server program sits beside the game program.
    [[nodiscard]] static std::filesystem::path Program() {
        return std::filesystem::path(TARVELLE_GAME_PATH).parent_path() / "tarvelle-server";
    }

    explicit GameServerProcess(std::filesystem::path dataDir, int port = 0) : _dataDir(std::move(dataDir)) {
        Start(port);
    }
    ~GameServerProcess() { Stop(); }
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    [[nodiscard]] int Port() const { return _port; }
    [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    [[nodiscard]] bool Running() const { return _pid > 0; }

    // What the running server has logged so far (one line per request).
    [[nodiscard]] std::string Log() const {
        return ReadAll(_dataDir / ("server-" + std::to_string(_starts) + ".log"));
    }

    // Starts again on the port it had, with the same data.
    void Start() { Start(_port); }

    void Stop(int signal = SIGTERM) {
        if (_pid <= 0) {
            return;
        }
        ::kill(_pid, signal);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }

private:
    void Start(int port) {
        const std::string program = Program().string();
        const std::string portText = std::to_string(port);
        const std::string data = _dataDir.string();
        std::filesystem::create_directories(_dataDir);
        // Its log goes to a file: the test reads the port from it, and it is there to look at.
        const std::filesystem::path log = _dataDir / ("server-" + std::to_string(++_starts) + ".log");
        _pid = ::fork();
        if (_pid == 0) {
            std::FILE* file = std::fopen(log.c_str(), "w");
            if (file != nullptr) {
                ::dup2(::fileno(file), STDOUT_FILENO);
                ::dup2(::fileno(file), STDERR_FILENO);
            }
            ::execl(program.c_str(), program.c_str(), "--port", portText.c_str(), "--data-dir", data.c_str(),
                    "--rate-limit", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The server names its port on its first line: "Listening on http://127.0.0.1:PORT with …".
        const std::string marker = "127.0.0.1:";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string text;
        while (std::chrono::steady_clock::now() < giveUp) {
            text = ReadAll(log);
            if (const std::size_t at = text.find(marker);
                at != std::string::npos && text.find('\n', at) != std::string::npos) {
                _port = std::stoi(text.substr(at + marker.size()));
                return;
            }
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop(SIGKILL);
        throw std::runtime_error("The server " + program + " did not start: '" + text + "'");
    }

    static std::string ReadAll(const std::filesystem::path& file) {
        std::string text;
        if (std::FILE* f = std::fopen(file.c_str(), "r")) {
            char buffer[512];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
                text.append(buffer, n);
            }
            std::fclose(f);
        }
        return text;
    }

    std::filesystem::path _dataDir;
    int _port = 0;
    int _starts = 0;
    pid_t _pid = -1;
};

} // namespace tarvelle::testing
