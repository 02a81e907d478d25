// The names the editor shows and reads for the generator's choices: sizes, layouts, difficulties.
#pragma once

#include "levels/LevelGeneratorParams.h"
#include "match/Enums.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvelle::editor {

inline constexpr std::array<std::string_view, 3> SizeNames{"Small", "Medium", "Big"};
inline constexpr std::array<std::string_view, 2> LayoutNames{"Grid", "Free"};
inline constexpr std::array<std::string_view, 5> DifficultyNames{"Primitive", "Easy", "Medium", "Hard",
                                                                 "Brutal"};
inline constexpr std::array<std::string_view, 4> BonusNames{"None", "Production", "Speed", "Shields"};

// The value whose name is text (case matters); nothing for an unknown name.
template <typename Enum, std::size_t N>
[[nodiscard]] std::optional<Enum> EnumNamed(std::string_view text,
                                            const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i]) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

// The name of a value; "?" for one outside the table.
template <typename Enum, std::size_t N>
[[nodiscard]] std::string_view NameOf(Enum value, const std::array<std::string_view, N>& names) {
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view("?");
}

// The next value of the table after value, wrapping round.
template <typename Enum, std::size_t N>
[[nodiscard]] Enum NextOf(Enum value, const std::array<std::string_view, N>& /*names*/) {
    return static_cast<Enum>((static_cast<std::size_t>(value) + 1) % N);
}

} // namespace tarvelle::editor
