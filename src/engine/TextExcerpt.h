// Short quotations of outside text for error messages, so a huge bad value cannot flood the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvelle::engine {

inline constexpr std::size_t DefaultExcerptLength = 60;

// The text itself when it is short, else its beginning followed by "...".
[[nodiscard]] inline std::string Excerpt(std::string_view text,
                                         std::size_t maxLength = DefaultExcerptLength) {
    if (text.size() <= maxLength) {
        return std::string(text);
    }
    const std::size_t kept = maxLength > 3 ? maxLength - 3 : 0;
    return std::string(text.substr(0, kept)) + "...";
}

} // namespace tarvelle::engine
