#include "server/GameServer.h"

#include "server/ApiRoutes.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sys/socket.h>

namespace tarvelle::server {

namespace {

constexpr std::size_t MaxBodyBytes = 128 * 1024;
// The kernel's queue of connections not yet accepted; the library's own is 5, which drops
// connections as soon as a few hundred players arrive at once.
constexpr int ListenBacklog = 4096;
// A worker keeps a connection for this many requests, or until it is idle this long, and then
// takes the next waiting one: with more players than workers, each gets a turn within a few
// requests instead of waiting for another player to go away.
constexpr std::size_t KeepAliveRequests = 10;
constexpr time_t KeepAliveSeconds = 2;
constexpr time_t ReadWriteSeconds = 5;

thread_local std::chrono::steady_clock::time_point RequestStart;

} // namespace

// The library's server, reachable for the one thing it does not offer: a longer listen queue.
class GameServer::Http : public httplib::Server {
public:
    void RaiseBacklog() { ::listen(svr_sock_, ListenBacklog); }
};

GameServer::GameServer(ServerOptions options, std::unique_ptr<GameStore> store, std::ostream& log)
    : _options(std::move(options)), _store(std::move(store)), _log(log),
      _context(std::make_unique<ApiContext>(*_store, _options)), _http(std::make_unique<Http>()) {
    Configure();
}

GameServer::~GameServer() = default;

bool GameServer::IsAllowedOrigin(const std::string& origin) const {
    return std::find(_options.AllowedOrigins.begin(), _options.AllowedOrigins.end(), origin) !=
           _options.AllowedOrigins.end();
}

void GameServer::Configure() {
    Http& http = *_http;
    const std::size_t workers = _options.Workers;
    // The library owns the queue it is given and deletes it when it stops.
    http.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    http.set_keep_alive_max_count(KeepAliveRequests);
    http.set_keep_alive_timeout(KeepAliveSeconds);
    http.set_read_timeout(ReadWriteSeconds, 0);
    http.set_write_timeout(ReadWriteSeconds, 0);
    http.set_payload_max_length(MaxBodyBytes);
    http.set_tcp_nodelay(true);

    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        RequestStart = std::chrono::steady_clock::now();
        const std::string origin = request.get_header_value("Origin");
        const bool allowed = !origin.empty() && IsAllowedOrigin(origin);
        if (allowed) {
            response.set_header("Access-Control-Allow-Origin", origin);
            response.set_header("Vary", "Origin");
        }
        if (request.method == "OPTIONS") {
            if (!allowed) {
                SendError(response, 403, "origin-not-allowed", "Pages of this origin may not call this server.");
                return httplib::Server::HandlerResponse::Handled;
            }
            response.status = 204;
            response.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
            response.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            response.set_header("Access-Control-Max-Age", "600");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (request.path == "/health") {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        int wait = 0;
        if (!_context->AddressLimiter.Allow(_context->ClientAddress(request), wait)) {
            response.set_header("Retry-After", std::to_string(wait));
            SendError(response, 429, "rate-limited", "Too many requests from this address; try again in " + std::to_string(wait) + " s.");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Answers the library makes itself (no route, a body too large) get a JSON error as well.
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& /*request*/,
                                                                   httplib::Response& response) {
        if (!response.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        switch (response.status) {
        case 404:
            SendError(response, 404, "not-found", "There is nothing at this address.");
            break;
        case 413:
            SendError(response, 413, "too-large", "The body is larger than 128 KiB.");
            break;
        case 414:
            SendError(response, 414, "uri-too-long", "The address is too long.");
            break;
        default:
            SendError(response, response.status, "bad-request", "The request is malformed.");
            break;
        }
        return httplib::Server::HandlerResponse::Handled;
    }));

    http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        LogRequest(request, response);
    });

    http.Get("/health", [this](const httplib::Request& /*request*/, httplib::Response& response) {
        if (_store->Reachable()) {
            SendJson(response, 200, Json{{"status", "ok"}});
        } else {
            SendError(response, 503, "unavailable", "The database does not answer.");
        }
    });

    AddAccountRoutes(http, *_context);
    AddAchievementRoutes(http, *_context);
    AddLeaderboardRoutes(http, *_context);
    AddSaveRoutes(http, *_context);
    AddEventRoutes(http, *_context);

    if (!_options.Site.empty() && !http.set_mount_point("/", _options.Site)) {
        throw std::invalid_argument("--site " + _options.Site + " is not a folder.");
    }
}

void GameServer::LogRequest(const httplib::Request& request, const httplib::Response& response) {
    // The path only: never the query, the headers (the token) or the body (recovery codes).
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - RequestStart).count();
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    char line[512];
    std::snprintf(line, sizeof line, "%s %s %s %.200s %d %zu %.1fms\n", stamp, request.remote_addr.c_str(),
                  request.method.c_str(), request.path.c_str(), response.status, response.body.size(), ms);
    std::lock_guard lock(_logMutex);
    _log << line << std::flush;
}

int GameServer::Bind() {
    const int port = _options.Port == 0 ? _http->bind_to_any_port(_options.Host)
                                        : (_http->bind_to_port(_options.Host, _options.Port) ? _options.Port : -1);
    if (port < 0) {
        throw std::runtime_error("Cannot listen on " + _options.Host + ":" + std::to_string(_options.Port) +
                                 " (is another server on that port?).");
    }
    _http->RaiseBacklog();
    return port;
}

void GameServer::Run() {
    _http->listen_after_bind();
}

void GameServer::Stop() {
    _http->stop();
}

} // namespace tarvelle::server
