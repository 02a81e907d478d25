// An axis-aligned box in world units, given by its centre and size: what renderers and framing measure.
#pragma once

#include "engine/Math.h"

#include <algorithm>

namespace tarvelle::engine {

struct Bounds {
    Vector3 center;
    Vector3 size;

    [[nodiscard]] constexpr Vector3 Extents() const { return size * 0.5f; }
    [[nodiscard]] constexpr Vector3 Min() const { return center - Extents(); }
    [[nodiscard]] constexpr Vector3 Max() const { return center + Extents(); }
    // The faces count as inside.
    [[nodiscard]] constexpr bool Contains(Vector3 p) const {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    static constexpr Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
    // Grows the box until it holds the point.
    void Encapsulate(Vector3 p) {
        const Vector3 lo = Min();
        const Vector3 hi = Max();
        *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                           {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace tarvelle::engine
