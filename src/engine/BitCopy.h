// The bits of a value as another type of the same size (a float's bits as an integer and back).
// Spelled with memcpy: the browser build's standard library has no std::bit_cast.
#pragma once

#include <cstring>
#include <type_traits>

namespace tarvelle::engine {

template <typename To, typename From> [[nodiscard]] To BitCopy(const From& value) {
    static_assert(sizeof(To) == sizeof(From), "BitCopy needs types of one size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &value, sizeof to);
    return to;
}

} // namespace tarvelle::engine
