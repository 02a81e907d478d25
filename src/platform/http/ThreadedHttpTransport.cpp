/*
 * Sends HTTP requests from one worker thread and hands the answers back on the thread that asks
 * for them. Send queues a job, Work takes the jobs one at a time in the order they were sent, and
 * DeliverAnswers runs the callbacks of those finished, so it has to be called regularly for
 * answers to arrive. _mutex guards the queues, the count and the stop flag; it is not held during
 * a network call or a callback.
 */
#include "platform/http/ThreadedHttpTransport.h"

#include <httplib.h>

namespace tarvelle::platform {

namespace {

// "http://host:port/base" -> ("http://host:port", "/base").
std::pair<std::string, std::string> SplitUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    // The search starts past "://", or its slashes would be taken for the path. A URL without a
    // path is all origin.
    const std::size_t pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (pathStart == std::string::npos) {
        return {url, ""};
    }
    std::string base = url.substr(pathStart);
    // Perform joins the base and the request's path as they are, so the path has to bring its own
    // leading slash.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return {url.substr(0, pathStart), base};
}

} // namespace

ThreadedHttpTransport::ThreadedHttpTransport(std::string serviceUrl, std::chrono::milliseconds timeLimit)
    : _timeLimit(timeLimit) {
    auto [origin, base] = SplitUrl(serviceUrl);
    _basePath = std::move(base);
    _client = std::make_unique<httplib::Client>(origin);
    const auto seconds = static_cast<time_t>(_timeLimit.count() / 1000);
    // 2500 ms become 2 s and 500000 µs. The limit holds for connecting, reading and writing
    // separately, so a whole request can take longer.
    const auto micros = static_cast<time_t>((_timeLimit.count() % 1000) * 1000);
    _client->set_connection_timeout(seconds, micros);
    _client->set_read_timeout(seconds, micros);
    _client->set_write_timeout(seconds, micros);
    _client->set_keep_alive(true);
    // Started last, because Work uses the client set up above.
    _worker = std::thread([this] { Work(); });
}

// Requests still waiting are dropped and their callbacks are not called. The lock is released
// before join(), as the worker needs it to see _stopping; stop() is there to cut short a request
// that would otherwise hold join() up.
ThreadedHttpTransport::~ThreadedHttpTransport() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
        _waiting.clear();
    }
    _wake.notify_all();
    _client->stop();
    _worker.join();
}

void ThreadedHttpTransport::Send(HttpRequest request, Callback callback) {
    {
        const std::lock_guard lock(_mutex);
        _waiting.push_back({std::move(request), std::move(callback)});
        ++_inFlight;
    }
    _wake.notify_one();
}

void ThreadedHttpTransport::DeliverAnswers() {
    {
        const std::lock_guard lock(_mutex);
        if (_done.empty()) {
            return;
        }
        // _delivering is empty here, having been cleared after the last round. A callback must not
        // call DeliverAnswers itself, since the swap would change the list being walked.
        std::swap(_done, _delivering);
    }
    // Callbacks run without the lock: they may send the next request.
    for (Done& answer : _delivering) {
        {
            const std::lock_guard lock(_mutex);
            // Counted down before the callback: with a single request out, its callback sees
            // InFlight() at 0, and at 1 after sending another.
            --_inFlight;
        }
        if (answer.callback) {
            answer.callback(answer.response);
        }
    }
    _delivering.clear();
}

int ThreadedHttpTransport::InFlight() const {
    const std::lock_guard lock(_mutex);
    return _inFlight;
}

void ThreadedHttpTransport::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(_waiting.front());
            _waiting.pop_front();
        }
        // Performed without the lock, so Send, InFlight and DeliverAnswers need not wait for the
        // network.
        HttpResponse response = Perform(job.request);
        const std::lock_guard lock(_mutex);
        if (_stopping) {
            return;
        }
        _done.push_back({std::move(response), std::move(job.callback)});
    }
}

HttpResponse ThreadedHttpTransport::Perform(const HttpRequest& request) {
    httplib::Headers headers;
    if (!request.bearerToken.empty()) {
        headers.emplace("Authorization", "Bearer " + request.bearerToken);
    }
    const std::string path = _basePath + request.path;
    const char* const contentType = "application/json";
    const auto started = std::chrono::steady_clock::now();
    httplib::Result result = [&] {
        if (request.method == "POST") {
            return _client->Post(path, headers, request.body, contentType);
        }
        if (request.method == "PUT") {
            return _client->Put(path, headers, request.body, contentType);
        }
        if (request.method == "DELETE") {
            return _client->Delete(path, headers, request.body, contentType);
        }
        // Any other method name is sent as a GET, and its body is left out.
        return _client->Get(path, headers);
    }();

    HttpResponse response;
    if (result) {
        // Any status counts as answered, a 404 or 500 too; the caller has to look at the status.
        response.outcome = HttpOutcome::Answered;
        response.status = result->status;
        response.body = result->body;
        if (result->has_header("Retry-After")) {
            try {
                response.retryAfterSeconds = std::stoi(result->get_header_value("Retry-After"));
            } catch (const std::exception&) {
                // A date or garbage: the caller's own back-off applies.
            }
        }
        return response;
    }
    const httplib::Error error = result.error();
    // A read or write error can mean a dropped connection as well as a timeout, so the time spent
    // decides: with a limit of 10 s, a read error after 2 s is a NetworkError, after 10 s a
    // Timeout.
    const bool tookTheLimit = std::chrono::steady_clock::now() - started >= _timeLimit;
    response.outcome =
        error == httplib::Error::ConnectionTimeout ||
                ((error == httplib::Error::Read || error == httplib::Error::Write) && tookTheLimit)
            ? HttpOutcome::Timeout
            : HttpOutcome::NetworkError;
    return response;
}

// Transports made this way get the constructor's default time limit.
HttpTransportFactory ThreadedHttpTransport::Factory() {
    return [](const std::string& serviceUrl) -> std::unique_ptr<HttpTransport> {
        return std::make_unique<ThreadedHttpTransport>(serviceUrl);
    };
}

} // namespace tarvelle::platform
