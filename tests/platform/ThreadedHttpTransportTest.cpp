// The desktop's HTTP transport: answers handed over only when the main thread asks, in the order
// the requests were made; no answer is a network error, a silent server a time-out, and a
// transport dropped mid-request does not wait for it.
#include "platform/http/ThreadedHttpTransport.h"

#include "support/GameServerProcess.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvelle {
namespace {

using platform::ThreadedHttpTransport;

// A listening socket on a free port of this machine that never accepts: connections complete in
// the kernel's backlog and then hear nothing.
class SilentListener {
public:
    SilentListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(_fd, 8), 0);
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(_fd); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    // Closed, the port refuses connections.
    void Close() {
        ::close(_fd);
        _fd = -1;
    }
    [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _fd = -1;
    int _port = 0;
};

std::vector<HttpResponse> DeliverAll(HttpTransport& transport, std::size_t count,
                                     std::vector<HttpResponse>& got) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (got.size() < count && std::chrono::steady_clock::now() < giveUp) {
        transport.DeliverAnswers();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

TEST(ThreadedHttpTransportTest, AnswersAreHandedOverOnTheAskingThreadInTheOrderOfTheRequests) {
    testing::TempFolder folder;
    testing::GameServerProcess server(folder.Path());
    ThreadedHttpTransport transport(server.Url());
    std::vector<HttpResponse> got;
    std::vector<std::string> order;
    const auto mainThread = std::this_thread::get_id();
    const char* paths[] = {"/health", "/api/v1/me", "/api/v1/leaderboard?span=all-time&start=top&count=3",
                           "/api/v1/nothing-here"};
    for (const char* path : paths) {
        transport.Send({"GET", path, {}, {}}, [&, path](const HttpResponse& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            order.emplace_back(path);
            got.push_back(r);
        });
    }
    EXPECT_EQ(transport.InFlight(), 4);
    // However long the server took, nothing runs until the main thread asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(got.empty());
    DeliverAll(transport, 4, got);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(order, std::vector<std::string>(std::begin(paths), std::end(paths)));
    EXPECT_EQ(transport.InFlight(), 0);
    for (const HttpResponse& r : got) {
        EXPECT_EQ(r.outcome, HttpOutcome::Answered);
    }
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[1].status, 401);
    EXPECT_EQ(got[2].status, 200);
    EXPECT_EQ(got[3].status, 404);
}

TEST(ThreadedHttpTransportTest, NoServerIsANetworkErrorAndASilentOneATimeOut) {
    SilentListener silent;
    SilentListener refusing;
    refusing.Close();
    std::vector<HttpResponse> got;
    ThreadedHttpTransport toSilent(silent.Url(), std::chrono::milliseconds(300));
    ThreadedHttpTransport toNobody(refusing.Url(), std::chrono::milliseconds(300));
    toSilent.Send({"GET", "/health", {}, {}}, [&](const HttpResponse& r) { got.push_back(r); });
    DeliverAll(toSilent, 1, got);
    toNobody.Send({"POST", "/api/v1/accounts", "{}", {}}, [&](const HttpResponse& r) { got.push_back(r); });
    DeliverAll(toNobody, 2, got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].outcome, HttpOutcome::Timeout);
    EXPECT_EQ(got[1].outcome, HttpOutcome::NetworkError);
}

TEST(ThreadedHttpTransportTest, ATransportDroppedMidRequestCutsItOffAndCallsNothing) {
    SilentListener silent;
    bool called = false;
    {
        // A limit far beyond the test's own: only cutting the connection ends this in time.
        ThreadedHttpTransport transport(silent.Url(), std::chrono::hours(1));
        transport.Send({"GET", "/health", {}, {}}, [&](const HttpResponse&) { called = true; });
        transport.Send({"GET", "/health", {}, {}}, [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(called);
}

} // namespace
} // namespace tarvelle
