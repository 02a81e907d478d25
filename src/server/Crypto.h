// The server's secrets: random account tokens and recovery codes, their stored hashes, and the
// base64 form saved games travel in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::server {

// 32 random bytes from the system's CSPRNG as 64 lowercase hex digits.
[[nodiscard]] std::string NewToken();
// 16 random bytes as 32 lowercase hex digits.
[[nodiscard]] std::string NewAccountId();
// Four groups of five base32 letters and digits (100 random bits), e.g. "K7Q2M-...".
[[nodiscard]] std::string NewRecoveryCode();
// The code as typed: groups in any case, with or without dashes and spaces; nullopt when it is not
// four groups of base32 characters.
[[nodiscard]] std::optional<std::string> NormalizeRecoveryCode(std::string_view typed);
[[nodiscard]] bool IsWellFormedToken(std::string_view token);

[[nodiscard]] std::vector<std::uint8_t> Sha256(std::string_view text);
[[nodiscard]] bool ConstantTimeEqual(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

[[nodiscard]] std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
// Standard alphabet with padding; nullopt for anything else.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

} // namespace tarvelle::server
