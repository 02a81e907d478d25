// Tells whether a free layout still has room for another node: a spot inside the borders at
// least the minimum distance from every placed node and within link distance of one of them.
#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"

#include <optional>
#include <span>

namespace tarvelle {

class FreePlacementSpace {
public:
    FreePlacementSpace() = delete;

    // False only when the room left has no area, so that no random candidate can land in it
    // (apart from chances of zero). When numbers are too close to call, the answer is true.
    //
    // The room left is an open set bounded by the minimum-distance circles, the link-distance
    // circles and the borders; when it is not empty, some stretch of one of those curves of
    // positive length borders it. So it suffices to look along each curve for a stretch where
    // every other condition holds.
    [[nodiscard]] static bool HasRoomLeft(std::span<const engine::Vector2> placed,
                                          const engine::Rect& borders, float minDistance, float linkDistance);
    // A box around all the room left, or nothing when HasRoomLeft is false.
    [[nodiscard]] static std::optional<engine::Rect> FindRoom(std::span<const engine::Vector2> placed,
                                                              const engine::Rect& borders, float minDistance,
                                                              float linkDistance);

    // The area of the part of the disc inside the box.
    [[nodiscard]] static double DiscBoxArea(engine::Vector2 centre, float radius, const engine::Rect& box);
};

} // namespace tarvelle
