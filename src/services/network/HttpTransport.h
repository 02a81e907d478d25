// How the network game service reaches its server: requests go out at once, and their answers
// are handed back on the main thread when the frame loop polls. Nothing here ever waits on the
// network; the desktop sends from a worker thread, the browser through its own fetch.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tarvelle {

struct HttpRequest {
    std::string method = "GET";
    // The path and query under the service's address, such as "/api/v1/me".
    std::string path;
    // JSON text; empty sends no body.
    std::string body;
    // Sent as "Authorization: Bearer <token>" when set.
    std::string bearerToken;
};

enum class HttpOutcome {
    // The server answered; status and body hold its answer (any status, 4xx and 5xx too).
    Answered,
    // Nothing answered: no connection, a refused one, or a connection lost mid-way.
    NetworkError,
    // The server took longer than the transport's time limit.
    Timeout,
};

struct HttpResponse {
    HttpOutcome outcome = HttpOutcome::NetworkError;
    int status = 0;
    std::string body;
    // Seconds from a 429's Retry-After; 0 when none was given.
    int retryAfterSeconds = 0;
};

class HttpTransport {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // A request that got no answer within this time counts as timed out.
    static constexpr std::chrono::seconds DefaultTimeLimit{10};

    virtual ~HttpTransport() = default;

    // Starts the request and returns at once; the callback runs later, inside DeliverAnswers.
    virtual void Send(HttpRequest request, Callback callback) = 0;
    // Runs the callbacks of the requests that have finished since the last call, in the order they
    // finished. Called from the main thread once a frame; it never blocks.
    virtual void DeliverAnswers() = 0;
    // Requests sent and not yet delivered.
    [[nodiscard]] virtual int InFlight() const = 0;
};

// Makes the transport of the running platform for a service address such as
// "http://localhost:8080"; the programs choose it, game code only sees the interface.
using HttpTransportFactory = std::function<std::unique_ptr<HttpTransport>(const std::string& serviceUrl)>;

} // namespace tarvelle
