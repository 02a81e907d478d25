#include "match/PlayerColor.h"

namespace tarvelle {

std::int32_t PlayerColor::GetHashCode() const {
    // Unsigned arithmetic wraps by definition; the signed sum would overflow.
    const std::uint32_t sum = static_cast<std::uint32_t>(ID) + 1213502048u;
    return static_cast<std::int32_t>(sum);
}

} // namespace tarvelle
