// Everything drawn in one player's colour; one entry of the colour table, identified by its ID.
#pragma once

#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarvelle {

struct PlayerColor {
    std::int32_t ID = 0;
    engine::Color32 CoreColor;
    engine::Color32 ShieldOnColor;
    engine::Color32 GradientColor;
    engine::Color32 ShieldOffColor;
    engine::Color32 LiquidColor;
    engine::Color32 UnderlayColor;
    engine::Gradient ParticleMainColor;
    engine::Gradient ParticleColorOverLifetime;
    engine::Gradient LineDragMarkColor;

    // Two colour sets are the same entry of the table when their IDs match; the colours are
    // not compared.
    friend bool operator==(const PlayerColor& a, const PlayerColor& b) { return a.ID == b.ID; }

    // The ID plus 1213502048, wrapping around in 32 bits, so hashes match those the colour
    // table has always produced.
    [[nodiscard]] std::int32_t GetHashCode() const;
};

} // namespace tarvelle

template <> struct std::hash<tarvelle::PlayerColor> {
    std::size_t operator()(const tarvelle::PlayerColor& color) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(color.GetHashCode()));
    }
};
