// The game program online: `tarvelle --service URL` against the real server, the server stopped
// during the match, the game playing on to a win whose writes wait on disk, the game killed while
// they wait, and the writes arriving once the server is back and the game runs again.
#include "engine/Files.h"
#include "platform/sdl/SdlWindow.h"
#include "services/network/NetworkAccount.h"
#include "services/network/NetworkGameService.h"
#include "services/network/ServiceOutbox.h"
#include "support/GameServerProcess.h"
#include "support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarvelle::testing {
namespace {

using nlohmann::json;

// Scripted runs step frames of 1/60 s at the default game speed of 1.5.
int FrameAt(double gameSeconds, int startFrame) {
    return startFrame + static_cast<int>(gameSeconds / (1.5 / 60.0));
}

// The game program running beside the test.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
        _pid = ::fork();
        if (_pid == 0) {
            std::FILE* file = std::fopen(log.c_str(), "w");
            if (file != nullptr) {
                ::dup2(::fileno(file), STDOUT_FILENO);
                ::dup2(::fileno(file), STDERR_FILENO);
            }
            std::vector<char*> argv;
            std::string program = TARVELLE_GAME_PATH;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& a : copies) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    ~GameProcess() { End(SIGKILL); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    [[nodiscard]] bool Exited() {
        if (_pid > 0 && ::waitpid(_pid, &_status, WNOHANG) == _pid) {
            _pid = -1;
        }
        return _pid <= 0;
    }
    // The exit status, or -1 when it was killed.
    int End(int signal) {
        if (_pid > 0) {
            ::kill(_pid, signal);
            ::waitpid(_pid, &_status, 0);
            _pid = -1;
        }
        return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1;
    }

private:
    pid_t _pid = -1;
    int _status = 0;
};

// Waits for the condition; the cap keeps a broken run from hanging and measures nothing.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds cap = std::chrono::seconds(120)) {
    const auto giveUp = std::chrono::steady_clock::now() + cap;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class TarvelleOnlineWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!platform::SdlWindow::DisplayAvailable()) {
            GTEST_SKIP() << "No display to open a window on (start Xvfb and set DISPLAY to run this test).";
        }
    }

    std::filesystem::path Data() const { return temp.Path() / "data"; }
    std::filesystem::path ServiceFolder() const { return Data() / NetworkGameService::FolderName; }

    ServiceOutbox Outbox() const {
        return ServiceOutbox::FromJson(engine::files::ReadText(ServiceFolder() / ServiceOutbox::FileName));
    }
    bool OutboxHolds(PendingWrite::Kind kind, std::int64_t value) const {
        if (!engine::files::Exists(ServiceFolder() / ServiceOutbox::FileName)) {
            return false;
        }
        for (const PendingWrite& w : Outbox().pending) {
            if (w.kind == kind && (kind != PendingWrite::Kind::Score || w.value == value)) {
                return true;
            }
        }
        return false;
    }

    TempFolder temp;
};

TEST_F(TarvelleOnlineWindowTest, AWinWhileTheServerIsDownWaitsOnDiskThroughAKillAndArrivesWhenItIsBack) {
    GameServerProcess server(temp.Path() / "server");
    // The device signed in on an earlier run: its account file is where the game keeps it.
    httplib::Client client("127.0.0.1", server.Port());
    const auto made = client.Post("/api/v1/accounts", "{}", "application/json");
    ASSERT_TRUE(made);
    const json account = json::parse(made->body);
    NetworkAccounts accounts;
    accounts.ByServer[server.Url()] = {account["id"], account["name"], account["token"],
                                       account["recoveryCode"], true};
    accounts.Save(ServiceFolder());

    // Level 1 played to its win, then on to level 2.
    json events = json::array();
    events.push_back({{"frame", 20}, {"press", {{"widget", "StartButton"}}}});
    events.push_back({{"frame", 22}, {"release", {{"widget", "StartButton"}}}});
    const int order = FrameAt(1.0, 22);
    events.push_back({{"frame", order}, {"press", {{"node", 1}}}});
    events.push_back({{"frame", order + 2}, {"move", {{"node", 0}}}});
    events.push_back({{"frame", order + 4}, {"release", {{"node", 0}}}});
    const int next = FrameAt(16.0, 22);
    events.push_back({{"frame", next}, {"press", {{"widget", "WinNextLevelButton"}}}});
    events.push_back({{"frame", next + 2}, {"release", {{"widget", "WinNextLevelButton"}}}});
    const auto script = temp.Path() / "input.json";
    engine::files::WriteTextAtomic(script, json{{"events", events}}.dump());

    {
        GameProcess game({"--window", "1280x720", "--seed", "1", "--data-dir", Data().string(), "--service",
                          server.Url(), "--input", script.string(), "--frames", std::to_string(next + 600)},
                         temp.Path() / "game-1.log");
        // The game asks the server who it is as it starts; then the server goes away mid-match.
        ASSERT_TRUE(WaitFor([&] { return server.Log().find("GET /api/v1/me 200") != std::string::npos; }));
        server.Stop();
        // The win's score and the cloud save are kept on disk; the game is killed right then.
        ASSERT_TRUE(WaitFor([&] {
            return game.Exited() ||
                   (OutboxHolds(PendingWrite::Kind::Score, 2) && OutboxHolds(PendingWrite::Kind::Commit, 0));
        })) << engine::files::ReadText(temp.Path() / "game-1.log");
        ASSERT_FALSE(game.Exited()) << engine::files::ReadText(temp.Path() / "game-1.log");
        EXPECT_EQ(game.End(SIGKILL), -1);
    }
    EXPECT_TRUE(OutboxHolds(PendingWrite::Kind::Score, 2));

    // Back online: the next run sends what waited, in order, and plays on from level 2.
    server.Start();
    auto best = [&]() -> std::int64_t {
        const auto board = client.Get("/api/v1/leaderboard?span=all-time&start=top&count=100");
        if (!board || board->status != 200) {
            return -1;
        }
        const json scores = json::parse(board->body)["scores"];
        for (const json& row : scores) {
            if (row["name"] == account["name"]) {
                return row["value"].get<std::int64_t>();
            }
        }
        return -1;
    };
    const auto report = temp.Path() / "report.json";
    GameProcess again(
        {"--window", "1280x720", "--seed", "1", "--data-dir", Data().string(), "--report", report.string()},
        temp.Path() / "game-2.log");
    httplib::Headers auth{{"Authorization", "Bearer " + account["token"].get<std::string>()}};
    ASSERT_TRUE(WaitFor([&] {
        const auto save = client.Get("/api/v1/saves/game_save_001", auth);
        return best() == 2 && save && save->status == 200;
    })) << engine::files::ReadText(temp.Path() / "game-2.log");
    ASSERT_TRUE(WaitFor([&] { return Outbox().pending.empty(); }));
    EXPECT_EQ(again.End(SIGTERM), 0);
    const json state = json::parse(engine::files::ReadText(report));
    EXPECT_EQ(state["unlockedMaxLevel"], 2);
    EXPECT_EQ(state["level"], 2);
}

} // namespace
} // namespace tarvelle::testing
