/*
 * Runs the real server binary as a child process on a throwaway database and gives tests an HTTP
 * client for it. The database must exist before a server starts and outlive it, since the server
 * gets only its URL. Starting a server blocks until its output names the port; after that a reader
 * thread collects the output under a mutex until the child ends. Requests go through one function
 * that turns each HTTP reply, errors included, into a status, headers and parsed JSON.
 */
#include "server/ServerProcess.h"

#include "profile/GameSaveCodec.h"
#include "server/Crypto.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvelle::testing {

std::string NameOf(Backend backend) {
    return backend == Backend::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(Backend backend) : _backend(backend) {
    if (backend == Backend::Sqlite) {
        _url = "sqlite:" + (_folder.Path() / "game.sqlite3").string();
        return;
    }
    // An unset and an empty variable count alike: _url stays empty, which Unavailable() reports,
    // and _name stays empty, so the destructor drops nothing.
    const char* cluster = std::getenv("TARVELLE_TEST_POSTGRES_URL");
    if (cluster == nullptr || *cluster == '\0') {
        return;
    }
    // One database per test, so tests never see each other's players.
    static std::atomic<int> counter{0};
    _maintenanceUrl = cluster;
    // The process id keeps apart test binaries running at the same time, the counter the databases
    // of one binary, as in tarvelle_test_4711_0.
    _name = "tarvelle_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    // CREATE DATABASE cannot run in a transaction, so psql makes it; the name is the test's own.
    const std::string base = _maintenanceUrl.substr(0, _maintenanceUrl.rfind('/'));
    const std::string command = "psql -q -d '" + _maintenanceUrl + "' -c 'CREATE DATABASE " + _name + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("psql could not create the test database " + _name);
    }
    _url = base + "/" + _name;
}

TestDatabase::~TestDatabase() {
    if (!_name.empty()) {
        // FORCE ends sessions still connected, which would otherwise make PostgreSQL refuse the
        // drop.
        const std::string command =
            "psql -q -d '" + _maintenanceUrl + "' -c 'DROP DATABASE IF EXISTS " + _name + " WITH (FORCE)' >/dev/null";
        (void)std::system(command.c_str());
    }
}

std::vector<server::SqlRow> TestDatabase::Query(const std::string& sql) {
    auto database = server::OpenDatabase(_url, 1);
    std::vector<server::SqlRow> rows;
    database->Transact(false, [&](server::SqlConnection& connection) { rows = connection.Run(sql, {}); });
    return rows;
}

ServerProcess::ServerProcess(const std::string& databaseUrl, const std::filesystem::path& dataDir,
                             std::vector<std::string> options) {
    // Port 0 lets the system pick a free port, so servers can run side by side; the real number is
    // read from the output below.
    std::vector<std::string> args{TARVELLE_SERVER_PATH, "--port", "0", "--db", databaseUrl, "--data-dir", dataDir.string()};
    args.insert(args.end(), options.begin(), options.end());
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    _pid = ::fork();
    if (_pid == 0) {
        // A test that dies takes its servers with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The parent's write end had to be closed first: while it is open, reading never reaches end
    // of file, even after the child dies.
    _output = pipeEnds[0];
    // A line names the port once it listens; the rest is the request log, kept for the tests.
    const std::string marker = "Listening on http://127.0.0.1:";
    std::string line;
    char c = 0;
    // Stops right after the line with the port, or when the output ends because the server exited.
    while (_port == 0 && ::read(_output, &c, 1) == 1) {
        if (c != '\n') {
            line.push_back(c);
            continue;
        }
        _log += line + "\n";
        if (const std::size_t at = line.find(marker); at != std::string::npos) {
            _port = std::stoi(line.substr(at + marker.size()));
        }
        line.clear();
    }
    // The destructor does not run when a constructor throws, so the child and the pipe are cleaned
    // up here.
    if (_port == 0) {
        int status = 0;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        ::close(_output);
        throw std::runtime_error("tarvelle-server did not start: " + _log);
    }
    // Started once _port is set and the loop above is done with _log. It also keeps the pipe
    // drained; a full pipe would block the server.
    _reader = std::thread([this] {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(_output, buffer, sizeof buffer)) > 0) {
            std::lock_guard lock(_logMutex);
            _log.append(buffer, static_cast<std::size_t>(got));
        }
    });
}

ServerProcess::~ServerProcess() {
    Stop(SIGTERM);
}

// The order matters: the reader sees end of file only once the process is gone, and the pipe may
// be closed only after the reader has finished. A second call finds nothing to do and returns 0.
int ServerProcess::Stop(int signal) {
    int status = 0;
    if (_pid > 0) {
        ::kill(_pid, signal);
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }
    if (_reader.joinable()) {
        _reader.join();
    }
    if (_output >= 0) {
        ::close(_output);
        _output = -1;
    }
    return status;
}

std::string ServerProcess::Log() const {
    std::lock_guard lock(_logMutex);
    return _log;
}

std::unique_ptr<httplib::Client> ServerProcess::Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", _port);
    client->set_read_timeout(30, 0);
    client->set_connection_timeout(10, 0);
    return client;
}

// A method other than GET, POST or PUT is sent as DELETE, and only POST and PUT carry the body. An
// empty token adds no Authorization header, so a test can pass its own in extra.
Answer Send(httplib::Client& client, const std::string& method, const std::string& path, const std::string& token,
            const std::optional<Json>& body, const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    const std::string text = body ? body->dump() : std::string();
    httplib::Result result = method == "GET"    ? client.Get(path.c_str(), headers)
                             : method == "POST" ? client.Post(path.c_str(), headers, text, "application/json")
                             : method == "PUT"  ? client.Put(path.c_str(), headers, text, "application/json")
                                                : client.Delete(path.c_str(), headers);
    if (!result) {
        throw std::runtime_error(method + " " + path + " got no answer: " + httplib::to_string(result.error()));
    }
    Answer answer;
    answer.status = result->status;
    answer.headers = result->headers;
    // An empty body becomes null, and text that is not JSON a discarded value instead of an
    // exception.
    answer.body = result->body.empty() ? Json() : Json::parse(result->body, nullptr, false);
    return answer;
}

TestAccount CreateAccount(httplib::Client& client) {
    const Answer answer = Send(client, "POST", "/api/v1/accounts", "", Json::object());
    if (answer.status != 201) {
        throw std::runtime_error("account creation answered " + std::to_string(answer.status));
    }
    return TestAccount{answer.body["id"], answer.body["token"], answer.body["name"], answer.body["recoveryCode"]};
}

std::string CloudRecordBase64(int progress) {
    return server::Base64Encode(EncodeGameSaveCloud(GameSaveCloud{progress, 0}));
}

} // namespace tarvelle::testing
