/*
 * Sends each request through Emscripten's fetch and holds the answer until the frame loop asks for
 * it. Send keeps a Pending in _pending and gives the fetch its raw address; Finished turns the
 * ended fetch into an HttpResponse, and Finish moves that with the callback into _done.
 * DeliverAnswers then runs the callbacks. _inFlight rises in Send and falls at delivery, so an
 * answer still waiting in _done counts as in flight.
 */
#include "platform/web/FetchHttpTransport.h"

#include <algorithm>
#include <cstring>
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <vector>

namespace tarvelle::platform {

// Lives on the heap behind a unique_ptr, so its address and the string buffers the fetch points
// into stay put while the deque grows.
struct FetchHttpTransport::Pending {
    FetchHttpTransport* owner = nullptr;
    HttpRequest request;
    Callback callback;
    // The browser reads these while the request is on its way.
    std::string url;
    std::string authorization;
    // Names and values by turns, ended by a null pointer. The token's entry points into
    // authorization, which must not change once it is listed.
    std::vector<const char*> headers;
    double startedMs = 0.0;
    double timeLimitMs = 0.0;
    // Null until emscripten_fetch returns, and again once Finished has closed it.
    emscripten_fetch_t* fetch = nullptr;
};

namespace {

// Serves both success and error: any HTTP status, a 404 as much as a 200, counts as Answered, and
// only status 0 is a failure.
void Finished(emscripten_fetch_t* fetch) {
    auto* pending = static_cast<FetchHttpTransport::Pending*>(fetch->userData);
    HttpResponse response;
    if (fetch->status != 0) {
        response.outcome = HttpOutcome::Answered;
        response.status = fetch->status;
        if (fetch->data != nullptr) {
            response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
    } else {
        // No status: nothing answered, or the time ran out first.
        const double elapsed = emscripten_get_now() - pending->startedMs;
        // One millisecond of slack: with a limit of 5000 ms, a failure after 4999.2 ms is a
        // Timeout, one after 300 ms a NetworkError.
        response.outcome =
            elapsed >= pending->timeLimitMs - 1.0 ? HttpOutcome::Timeout : HttpOutcome::NetworkError;
    }
    // Closing frees the fetch and its data, so the body has been copied out before.
    emscripten_fetch_close(fetch);
    pending->fetch = nullptr;
    pending->owner->Finish(pending, std::move(response));
}

} // namespace

FetchHttpTransport::FetchHttpTransport(std::string serviceUrl, std::chrono::milliseconds timeLimit)
    : _baseUrl(std::move(serviceUrl)), _timeLimit(timeLimit) {
    // The path is appended as it stands, so "host//" is cut to "host" and the separating slash has
    // to come from the path.
    while (!_baseUrl.empty() && _baseUrl.back() == '/') {
        _baseUrl.pop_back();
    }
}

FetchHttpTransport::~FetchHttpTransport() {
    for (const auto& pending : _pending) {
        if (pending->fetch != nullptr) {
            emscripten_fetch_close(pending->fetch);
        }
    }
}

void FetchHttpTransport::Send(HttpRequest request, Callback callback) {
    auto pending = std::make_unique<Pending>();
    pending->owner = this;
    pending->request = std::move(request);
    pending->callback = std::move(callback);
    // Pointers for the fetch are taken only from the moved-in request, since moving a short string
    // can change where its characters lie.
    pending->url = _baseUrl + pending->request.path;
    pending->headers = {"Content-Type", "application/json"};
    if (!pending->request.bearerToken.empty()) {
        pending->authorization = "Bearer " + pending->request.bearerToken;
        pending->headers.push_back("Authorization");
        pending->headers.push_back(pending->authorization.c_str());
    }
    pending->headers.push_back(nullptr);

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    // The init call zeroed the array, so leaving out its last byte keeps the method terminated.
    std::strncpy(attributes.requestMethod, pending->request.method.c_str(),
                 sizeof attributes.requestMethod - 1);
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(_timeLimit.count());
    attributes.requestHeaders = pending->headers.data();
    if (!pending->request.body.empty()) {
        attributes.requestData = pending->request.body.data();
        attributes.requestDataSize = pending->request.body.size();
    }
    attributes.userData = pending.get();
    attributes.onsuccess = Finished;
    attributes.onerror = Finished;
    pending->startedMs = emscripten_get_now();
    pending->timeLimitMs = static_cast<double>(_timeLimit.count());
    Pending* const sent = pending.get();
    // Stored before the fetch starts, because a fetch that fails at once calls Finish from inside
    // emscripten_fetch, and Finish must find it here.
    _pending.push_back(std::move(pending));
    ++_inFlight;
    emscripten_fetch_t* const fetch = emscripten_fetch(&attributes, sent->url.c_str());
    // A request the browser refused at once has finished already and is gone.
    const auto it = std::find_if(_pending.begin(), _pending.end(),
                                 [sent](const std::unique_ptr<Pending>& p) { return p.get() == sent; });
    if (it != _pending.end()) {
        (*it)->fetch = fetch;
    }
}

void FetchHttpTransport::Finish(Pending* pending, HttpResponse response) {
    const auto it = std::find_if(_pending.begin(), _pending.end(),
                                 [pending](const std::unique_ptr<Pending>& p) { return p.get() == pending; });
    if (it == _pending.end()) {
        return;
    }
    // The callback is moved out first; erasing destroys the Pending that held it.
    _done.push_back({std::move(response), std::move((*it)->callback)});
    _pending.erase(it);
}

void FetchHttpTransport::DeliverAnswers() {
    if (_done.empty()) {
        return;
    }
    // Callbacks may call Send, and a request refused at once adds to _done; swapping keeps that
    // out of the loop and leaves it for the next call.
    std::swap(_done, _delivering);
    for (Done& answer : _delivering) {
        // Lowered before the callback runs, so the callback no longer counts its own request.
        --_inFlight;
        if (answer.callback) {
            answer.callback(answer.response);
        }
    }
    _delivering.clear();
}

HttpTransportFactory FetchHttpTransport::Factory() {
    return [](const std::string& serviceUrl) -> std::unique_ptr<HttpTransport> {
        return std::make_unique<FetchHttpTransport>(serviceUrl);
    };
}

} // namespace tarvelle::platform
