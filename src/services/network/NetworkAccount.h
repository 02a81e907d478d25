// The device's accounts on game-service servers: per server address, the account id, the player's
// name, the sign-in token and the recovery code. Kept in one file only the user may read, written
// atomically; the token and the code are secrets and never logged.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tarvelle {

struct NetworkAccount {
    std::string Id;
    std::string Name;
    std::string Token;
    std::string RecoveryCode;
    // False after the player signed out; the token is kept for the next sign-in.
    bool SignedIn = false;

    [[nodiscard]] bool Exists() const { return !Token.empty(); }
    bool operator==(const NetworkAccount&) const = default;
};

class NetworkAccounts {
public:
    static constexpr const char* FileName = "network-accounts.json";

    // The accounts of every server this device has used, by address: a token is only ever sent
    // to the server that issued it.
    std::map<std::string, NetworkAccount> ByServer;

    // No file: no accounts. A damaged file is moved aside with a warning.
    [[nodiscard]] static NetworkAccounts Load(const std::filesystem::path& folder);
    // Throws engine::FileError when the file cannot be written; the old file is then untouched.
    void Save(const std::filesystem::path& folder) const;

    [[nodiscard]] std::string ToJson() const;
    // Throws std::invalid_argument naming what is wrong (never quoting a secret).
    [[nodiscard]] static NetworkAccounts FromJson(const std::string& text);
};

} // namespace tarvelle
