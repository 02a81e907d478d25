/*
 * Converts bytes to padded base64 text and back, packing three bytes or four characters into a
 * 24-bit group, first one highest. ValueOf must stay the exact inverse of Alphabet, or Decode no
 * longer restores what Encode wrote.
 */
#include "services/network/Base64.h"

namespace tarvelle::base64 {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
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
    // '=' ends up here too, so Decode fails on padding anywhere but the end of the text.
    return -1;
}

} // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Bytes past the end count as zero bits: the single byte 0x4D gives 0x4D0000, whose first
        // slices 19 and 16 make "TQ==".
        const std::uint32_t group = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                    (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                    (left > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        text.push_back(Alphabet[(group >> 18) & 63]);
        text.push_back(Alphabet[(group >> 12) & 63]);
        text.push_back(left > 1 ? Alphabet[(group >> 6) & 63] : '=');
        text.push_back(left > 2 ? Alphabet[group & 63] : '=');
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // A lone '=' must come last: "TQ=A" is refused here, while "TQ==" counts two and goes on.
        if (padding == 1 && text[i + 2] == '=') {
            return std::nullopt;
        }
        std::uint32_t group = 0;
        for (int k = 0; k < 4 - padding; ++k) {
            const int v = ValueOf(text[i + static_cast<std::size_t>(k)]);
            if (v < 0) {
                return std::nullopt;
            }
            group |= static_cast<std::uint32_t>(v) << (18 - 6 * k);
        }
        // The cast drops the higher bits. Each '=' means one byte fewer, so "TQ==" yields only
        // 0x4D.
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return bytes;
}

} // namespace tarvelle::base64
