// A real tarvelle-server process for a test: started on a free port, its log collected, stopped
// (or killed) again; and the database it stores in, SQLite in a temporary folder or a fresh
// database in the PostgreSQL cluster that TARVELLE_TEST_POSTGRES_URL names.
#pragma once

#include "server/storage/SqlDatabase.h"
#include "support/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace tarvelle::testing {

using Json = nlohmann::json;

enum class Backend { Sqlite, Postgres };

[[nodiscard]] std::string NameOf(Backend backend);

// One database for the servers of a test; a PostgreSQL one is dropped afterwards.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // True when this backend cannot run here (no PostgreSQL cluster was named).
    [[nodiscard]] bool Unavailable() const { return _url.empty(); }
    [[nodiscard]] const std::string& Url() const { return _url; }
    [[nodiscard]] const std::filesystem::path& Folder() const { return _folder.Path(); }
    // Rows of a query run straight on the database, to see what the server stored.
    [[nodiscard]] std::vector<server::SqlRow> Query(const std::string& sql);

private:
    Backend _backend;
    TempFolder _folder;
    std::string _url;
    std::string _maintenanceUrl;
    std::string _name;
};

class ServerProcess {
public:
    // Starts the server with --db url and the extra options, and waits until it listens.
    ServerProcess(const std::string& databaseUrl, const std::filesystem::path& dataDir,
                  std::vector<std::string> options = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] int Port() const { return _port; }
    [[nodiscard]] std::unique_ptr<httplib::Client> Client() const;
    // Ends the process with the signal and waits for it; returns its exit status as waitpid gives it.
    int Stop(int signal = SIGTERM);
    // Everything it printed so far.
    [[nodiscard]] std::string Log() const;

private:
    pid_t _pid = -1;
    int _port = 0;
    int _output = -1;
    std::thread _reader;
    mutable std::mutex _logMutex;
    std::string _log;
};

// Requests as the game client sends them.
struct Answer {
    int status = 0;
    Json body;
    httplib::Headers headers;
};
[[nodiscard]] Answer Send(httplib::Client& client, const std::string& method, const std::string& path,
                          const std::string& token = "", const std::optional<Json>& body = std::nullopt,
                          const httplib::Headers& extra = {});

struct TestAccount {
    std::string id;
    std::string token;
    std::string name;
    std::string recoveryCode;
};
[[nodiscard]] TestAccount CreateAccount(httplib::Client& client);

// The game's own cloud record with this progress, base64 as the API carries it.
[[nodiscard]] std::string CloudRecordBase64(int progress);

} // namespace tarvelle::testing
