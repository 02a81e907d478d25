// Reading numbers from the command line of tarvelle-sim: the whole argument or nothing.
#pragma once

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

namespace tarvelle::sim {

// The whole text as an integer within [min, max]; nothing for an empty text, trailing characters,
// an overflow or a value out of the range.
template <typename Integer>
[[nodiscard]] std::optional<Integer> ParseInteger(std::string_view text,
                                                  Integer min = std::numeric_limits<Integer>::min(),
                                                  Integer max = std::numeric_limits<Integer>::max()) {
    Integer value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

} // namespace tarvelle::sim
