// The browser's way to the game-service server: the page's own fetch, whose answers the browser
// hands over between frames; they wait here until the frame loop polls.
#pragma once

#include "services/network/HttpTransport.h"

#include <deque>
#include <memory>
#include <string>

namespace tarvelle::platform {

class FetchHttpTransport final : public HttpTransport {
public:
    explicit FetchHttpTransport(std::string serviceUrl,
                                std::chrono::milliseconds timeLimit = DefaultTimeLimit);
    // Requests still on their way are closed; their answers are dropped.
    ~FetchHttpTransport() override;
    FetchHttpTransport(const FetchHttpTransport&) = delete;
    FetchHttpTransport& operator=(const FetchHttpTransport&) = delete;

    void Send(HttpRequest request, Callback callback) override;
    void DeliverAnswers() override;
    [[nodiscard]] int InFlight() const override { return _inFlight; }

    [[nodiscard]] static HttpTransportFactory Factory();

    // One request on its way; public for the browser's callbacks only.
    struct Pending;
    void Finish(Pending* pending, HttpResponse response);

private:
    struct Done {
        HttpResponse response;
        Callback callback;
    };

    std::string _baseUrl;
    std::chrono::milliseconds _timeLimit;
    std::deque<std::unique_ptr<Pending>> _pending;
    std::deque<Done> _done;
    std::deque<Done> _delivering;
    int _inFlight = 0;
};

} // namespace tarvelle::platform
