/*
 * Makes random tokens, ids and recovery codes, hashes text with SHA-256 and converts bytes to and
 * from base64. Random values all start in RandomBytes and are then spelled out as hex or base32
 * text. Hashes are taken over that text, not over the bytes behind it, so the spelling must stay
 * the same between making a secret and checking it. Input in the wrong form gives nullopt or
 * false, while a failing random source throws.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>

namespace tarvelle::server {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";
// Crockford's base32: no I, L, O or U, so a code read aloud or typed is hard to get wrong.
constexpr char Base32Digits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// 4 groups of 5 make 20 digits; codes already handed out would no longer normalise if either
// number changed.
constexpr std::size_t RecoveryGroups = 4;
constexpr std::size_t RecoveryGroupLength = 5;
constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // RAND_bytes returns 1 on success. Anything else must stop here, or the zero-filled buffer
    // would become a predictable secret.
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("The system's random source failed; no secret can be made.");
    }
    return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        // High half first: the byte 0x3f becomes "3f".
        text.push_back(HexDigits[b >> 4]);
        text.push_back(HexDigits[b & 0x0f]);
    }
    return text;
}

// The inverse of Base64Digits. It returns -1 for other characters, '=' included, which
// Base64Decode handles itself.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

std::string NewToken() {
    return Hex(RandomBytes(32));
}

std::string NewAccountId() {
    return Hex(RandomBytes(16));
}

std::string NewRecoveryCode() {
    // One random byte per character, of which the low five bits are used: uniform over 32 digits.
    const std::vector<std::uint8_t> bytes = RandomBytes(RecoveryGroups * RecoveryGroupLength);
    std::string code;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A dash goes before digits 5, 10 and 15, which gives 23 characters in all.
        if (i > 0 && i % RecoveryGroupLength == 0) {
            code.push_back('-');
        }
        code.push_back(Base32Digits[bytes[i] & 0x1f]);
    }
    return code;
}

// Drops separators wherever they stand, raises letters to upper case and sets the dashes anew. The
// result must match NewRecoveryCode's form character for character, or its hash would not match
// the stored one.
std::optional<std::string> NormalizeRecoveryCode(std::string_view typed) {
    std::string digits;
    for (char c : typed) {
        if (c == '-' || c == ' ') {
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        // I, L, O and U are refused, not read as similar digits. The view ends before the
        // terminating zero, so a zero character is refused too.
        if (std::string_view(Base32Digits).find(c) == std::string_view::npos) {
            return std::nullopt;
        }
        digits.push_back(c);
        // Stops at the 21st digit, so a long input does not build up a long string.
        if (digits.size() > RecoveryGroups * RecoveryGroupLength) {
            return std::nullopt;
        }
    }
    if (digits.size() != RecoveryGroups * RecoveryGroupLength) {
        return std::nullopt;
    }
    std::string code;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i % RecoveryGroupLength == 0) {
            code.push_back('-');
        }
        code.push_back(digits[i]);
    }
    return code;
}

// Matches what NewToken makes: 32 bytes as 64 hex digits. Upper case is refused, as it would hash
// differently anyway.
bool IsWellFormedToken(std::string_view token) {
    if (token.size() != 64) {
        return false;
    }
    for (const char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Returns the 32 raw digest bytes, not hex text.
std::vector<std::uint8_t> Sha256(std::string_view text) {
    std::vector<std::uint8_t> digest(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

bool ConstantTimeEqual(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Packs three bytes into 24 bits, with zeros for missing ones, and cuts them into four
        // 6-bit digits. The single byte 0x4D gives 19, 16 and two pads: "TQ==".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
        text.push_back(Base64Digits[(n >> 18) & 63]);
        text.push_back(Base64Digits[(n >> 12) & 63]);
        text.push_back(i + 1 < bytes.size() ? Base64Digits[(n >> 6) & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? Base64Digits[n & 63] : '=');
    }
    return text;
}

// Empty text decodes to an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding is accepted only as the third or fourth character of the last group;
            // elsewhere '=' falls through to Base64Value and is refused.
            if (c == '=' && last && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            // A digit after padding, as in "TQ=A", is refused.
            if (padding > 0) {
                return std::nullopt;
            }
            values[k] = Base64Value(c);
            if (values[k] < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t n = (std::uint32_t(values[0]) << 18) | (std::uint32_t(values[1]) << 12) |
                                (std::uint32_t(values[2]) << 6) | std::uint32_t(values[3]);
        bytes.push_back(static_cast<std::uint8_t>(n >> 16));
        // Each pad removes one byte: "TQ==" yields only 0x4D, and a single pad yields two bytes.
        if (padding < 2) {
            bytes.push_back(static_cast<std::uint8_t>(n >> 8));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<std::uint8_t>(n));
        }
    }
    return bytes;
}

} // namespace tarvelle::server
