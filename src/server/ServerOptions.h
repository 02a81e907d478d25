// The server's command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle::server {

struct ServerOptions {
    std::string Host = "127.0.0.1";
    // 0 takes any free port; the server prints the one it got.
    int Port = 8080;
    std::string DataDir = "tarvelle-server-data";
    // Empty: sqlite: with a file in DataDir.
    std::string Database;
    std::string Site;
    std::vector<std::string> AllowedOrigins;
    // Requests per second per address and per account; 0 switches these limits off.
    double AddressRate = 50.0;
    double AccountRate = 20.0;
    // New accounts per address per minute; 0 switches the limit off.
    double AccountsPerMinute = 10.0;
    // Recovery attempts per address per minute: never switched off.
    double RecoveriesPerMinute = 5.0;
    // Connections served at once; more wait for a free worker. An idle worker costs a thread's
    // stack and nothing else, so there are enough for a thousand players who never pause.
    std::size_t Workers = 1024;
    std::size_t DatabaseConnections = 16;
    // Take the client's address from X-Forwarded-For when the peer is on this machine.
    bool TrustForwardedFor = false;
    bool Help = false;

    [[nodiscard]] std::string DatabaseUrl() const;
};

// Throws std::invalid_argument naming the bad option.
[[nodiscard]] ServerOptions ParseServerOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string ServerUsage();

} // namespace tarvelle::server
