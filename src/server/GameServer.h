// The game-service server: the HTTP side (routes, limits, CORS, the browser build, one log line
// per request) over a game store.
#pragma once

#include "server/ApiContext.h"
#include "server/ServerOptions.h"
#include "server/storage/GameStore.h"

#include <httplib.h>
#include <memory>
#include <mutex>
#include <ostream>

namespace tarvelle::server {

class GameServer {
public:
    GameServer(ServerOptions options, std::unique_ptr<GameStore> store, std::ostream& log);
    ~GameServer();

    // Binds the listening socket; returns the port (the one taken when --port is 0).
    int Bind();
    // Serves until Stop.
    void Run();
    void Stop();

private:
    class Http;

    void Configure();
    void LogRequest(const httplib::Request& request, const httplib::Response& response);
    [[nodiscard]] bool IsAllowedOrigin(const std::string& origin) const;

    ServerOptions _options;
    std::unique_ptr<GameStore> _store;
    std::ostream& _log;
    std::mutex _logMutex;
    std::unique_ptr<ApiContext> _context;
    std::unique_ptr<Http> _http;
};

} // namespace tarvelle::server
