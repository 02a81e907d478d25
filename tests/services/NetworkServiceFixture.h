// A device of the network game service in a test: a headless engine on its own data folder with
// the service talking to the real server process, stepped frame by frame until what a test waits
// for has happened.
#pragma once

#include "engine/Engine.h"
#include "platform/http/ThreadedHttpTransport.h"
#include "services/network/NetworkGameService.h"
#include "support/GameServerProcess.h"
#include "support/TempFolder.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace tarvelle::testing {

// One run of the game on a device: made anew to model the app being started again.
class NetworkDevice {
public:
    NetworkDevice(const std::filesystem::path& dataFolder, const std::string& serverUrl) {
        engine::EngineConfig config;
        config.dataFolder = dataFolder;
        engine = std::make_unique<engine::Engine>(config);
        engine::Engine::Assembly assembly(*engine);
        service = &engine->CreateObject("Game Services").AddComponent<NetworkGameService>();
        service->ServerUrl = serverUrl;
        service->MakeTransport = platform::ThreadedHttpTransport::Factory();
        assembly.Close();
        GameServiceConfiguration configuration;
        configuration.enableSavedGames = true;
        service->InitializeInstance(configuration);
        service->Activate();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(1.0f / 60.0f);
        }
    }

    // Steps frames until the condition holds; the cap only keeps a broken run from hanging, it
    // is no measure of speed.
    bool StepUntil(const std::function<bool()>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Signs in through the prompt, as the player would; answers the sign-in's status.
    SignInStatus SignIn() {
        std::optional<SignInStatus> status;
        service->Authenticate(SignInInteractivity::CanPromptAlways,
                              [&status](SignInStatus s) { status = s; });
        Step();
        service->AcceptSignIn();
        EXPECT_TRUE(StepUntil([&status] { return status.has_value(); }));
        return status.value_or(SignInStatus::InternalError);
    }

    bool OutboxEmpty() const { return service->Outbox().pending.empty(); }

    std::unique_ptr<engine::Engine> engine;
    NetworkGameService* service = nullptr;
};

// Talks to the server directly, as another player's device or a script would.
class ServerClient {
public:
    explicit ServerClient(const GameServerProcess& server) : _client("127.0.0.1", server.Port()) {}

    struct Answer {
        int status = 0;
        nlohmann::json body;
    };

    Answer Call(const std::string& method, const std::string& path, const nlohmann::json& body = {},
                const std::string& token = {}) {
        httplib::Headers headers;
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        const std::string text = body.is_null() ? std::string() : body.dump();
        httplib::Result result = method == "POST"  ? _client.Post(path, headers, text, "application/json")
                                 : method == "PUT" ? _client.Put(path, headers, text, "application/json")
                                                   : _client.Get(path, headers);
        Answer answer;
        if (result) {
            answer.status = result->status;
            answer.body = nlohmann::json::parse(result->body, nullptr, false);
        }
        return answer;
    }

    // A new account with a score, as another player on another device.
    nlohmann::json NewPlayerWithScore(int level) {
        nlohmann::json account = Call("POST", "/api/v1/accounts", nlohmann::json::object()).body;
        Call("POST", "/api/v1/leaderboard", {{"value", level}}, account["token"].get<std::string>());
        return account;
    }

private:
    httplib::Client _client;
};

} // namespace tarvelle::testing
