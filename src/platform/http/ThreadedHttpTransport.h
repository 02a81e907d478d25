// The desktop's way to the game-service server: one worker thread sends the requests in the order
// they were made, over one kept-alive connection, and the main thread collects the answers.
#pragma once

#include "services/network/HttpTransport.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace httplib {
class Client;
} // namespace httplib

namespace tarvelle::platform {

class ThreadedHttpTransport final : public HttpTransport {
public:
    // serviceUrl: "http://host:port" (or https); a trailing path is put before every request's path.
    explicit ThreadedHttpTransport(std::string serviceUrl,
                                   std::chrono::milliseconds timeLimit = DefaultTimeLimit);
    // Answers not yet delivered are dropped; a request on the wire is cut off, not waited for.
    ~ThreadedHttpTransport() override;
    ThreadedHttpTransport(const ThreadedHttpTransport&) = delete;
    ThreadedHttpTransport& operator=(const ThreadedHttpTransport&) = delete;

    void Send(HttpRequest request, Callback callback) override;
    void DeliverAnswers() override;
    [[nodiscard]] int InFlight() const override;

    // The factory the game program hands to the scene.
    [[nodiscard]] static HttpTransportFactory Factory();

private:
    struct Job {
        HttpRequest request;
        Callback callback;
    };
    struct Done {
        HttpResponse response;
        Callback callback;
    };

    void Work();
    [[nodiscard]] HttpResponse Perform(const HttpRequest& request);

    std::string _basePath;
    std::chrono::milliseconds _timeLimit;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _waiting;
    std::deque<Done> _done;
    std::deque<Done> _delivering;
    int _inFlight = 0;
    bool _stopping = false;
    // Used by the worker alone; the destructor only cuts its connection.
    std::unique_ptr<httplib::Client> _client;
    std::thread _worker;
};

} // namespace tarvelle::platform
