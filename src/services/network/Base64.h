// Standard base64 (with padding), as the game-service server carries saved-game bytes in JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelle::base64 {

[[nodiscard]] std::string Encode(std::span<const std::uint8_t> bytes);
// None when the text is not base64.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

} // namespace tarvelle::base64
