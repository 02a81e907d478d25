// The network game service's link to its server: the device's account there, requests signed
// with its token, and the outbox of writes that is sent in order, one at a time, and retried with
// a growing pause while the server cannot be reached. Runs on the main thread only.
#pragma once

#include "services/network/HttpTransport.h"
#include "services/network/NetworkAccount.h"
#include "services/network/ServiceOutbox.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tarvelle {

class ServiceConnection {
public:
    // The longest pause between two tries of a write the server did not take.
    static constexpr double MaxRetryPauseSeconds = 30.0;

    // folder: where the account and the outbox are kept; empty keeps them in memory only.
    ServiceConnection(std::string serverUrl, std::unique_ptr<HttpTransport> transport,
                      std::filesystem::path folder);

    [[nodiscard]] const std::string& ServerUrl() const { return _serverUrl; }
    [[nodiscard]] NetworkAccount& Account() { return _accounts.ByServer[_serverUrl]; }
    [[nodiscard]] const NetworkAccount& Account() const;
    // Writes the account file; a failure is logged, and the account in memory stays right.
    void StoreAccount();
    // Another device's account taken over by its recovery code: the writes and saved-game copies
    // of the account this device had are dropped (they belong to an account it no longer holds).
    void ReplaceAccount(NetworkAccount account);

    [[nodiscard]] ServiceOutbox& Outbox() { return _outbox; }
    [[nodiscard]] const ServiceOutbox& Outbox() const { return _outbox; }
    void StoreOutbox();
    // Keeps the write on disk first, then sends it when every earlier write has gone.
    void Enqueue(PendingWrite write);

    // Sends a request with the account's token; the callback runs on the main thread.
    void Request(HttpRequest request, HttpTransport::Callback callback);

    // Once a frame: hands the finished requests' answers over and sends the next pending write.
    void Update(double realTimeSeconds, std::int64_t wallMs);

    // True while writes wait because the last try failed (no answer, a time-out or a 5xx).
    [[nodiscard]] bool IsOffline() const { return _failures > 0; }

private:
    void SendNext(double now);
    [[nodiscard]] HttpRequest RequestFor(const PendingWrite& write) const;
    void OnWriteAnswered(const PendingWrite& sent, const HttpResponse& response);
    void SettleConflict(const PendingWrite& sent, const std::string& body);
    void DropFront(const std::string& why);

    std::string _serverUrl;
    std::unique_ptr<HttpTransport> _transport;
    std::filesystem::path _folder;
    NetworkAccounts _accounts;
    ServiceOutbox _outbox;
    bool _sending = false;
    int _failures = 0;
    double _now = 0.0;
    double _retryAt = 0.0;
};

} // namespace tarvelle
