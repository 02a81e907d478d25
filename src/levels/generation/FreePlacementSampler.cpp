/*
 * Weighs each placed node once, by how much of its step circle overlaps the room, and the average
 * of those shares becomes the chance of a hit. Each draw then works in three stages: jump over the
 * misses, pick a node by weight, pick a point around it. Draws change only the caller's random
 * source and attempt counter.
 */
#include "levels/generation/FreePlacementSampler.h"

#include "levels/generation/FreePlacementSpace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelle {

FreePlacementSampler::FreePlacementSampler(std::span<const engine::Vector2> placed, const engine::Rect& room,
                                           float stepDistance)
    : _placed(placed.begin(), placed.end()), _room(room), _stepDistance(stepDistance) {
    const double circle = std::numbers::pi * stepDistance * stepDistance;
    for (const engine::Vector2 p : _placed) {
        const double share =
            std::clamp(FreePlacementSpace::DiscBoxArea(p, stepDistance, room) / circle, 0.0, 1.0);
        _weights.push_back(share);
        _totalWeight += share;
    }
    // Nodes are equally likely to be stepped from, so the mean share is the chance: shares 1, 0.5
    // and 0 give 0.5.
    _hitChance = _placed.empty() ? 0.0 : std::min(1.0, _totalWeight / static_cast<double>(_placed.size()));
}

std::optional<engine::Vector2> FreePlacementSampler::Next(engine::Random& random, int& attempt,
                                                          int maxAttempts) const {
    if (_hitChance <= 0.0) {
        attempt = maxAttempts;
        return std::nullopt;
    }
    if (_hitChance < 1.0) {
        // The candidates before the next one in the room: a geometric count.
        const double u = 1.0 - static_cast<double>(random.Value());
        if (u <= 0.0) {
            attempt = maxAttempts;
            return std::nullopt;
        }
        // With a chance of 0.25 and u = 0.5 this is floor(2.41) = 2 misses, so the hit is the
        // third attempt. The limit is compared as a double because a huge count would not fit the
        // int cast below.
        const double missed = std::floor(std::log(u) / std::log1p(-_hitChance));
        if (missed >= static_cast<double>(maxAttempts - attempt)) {
            attempt = maxAttempts;
            return std::nullopt;
        }
        attempt += static_cast<int>(missed);
    }
    ++attempt;

    // The node it steps from, by its share of the room.
    const double pick = static_cast<double>(random.Value()) * _totalWeight;
    std::size_t from = 0;
    double cumulative = 0.0;
    for (std::size_t i = 0; i < _weights.size(); ++i) {
        if (_weights[i] <= 0.0) {
            continue;
        }
        // Remembers the last node with a positive share, so rounding that leaves pick at or above
        // the final sum still yields a usable node.
        from = i;
        cumulative += _weights[i];
        if (pick < cumulative) {
            break;
        }
    }

    // A point evenly inside that node's circle and the room.
    const engine::Vector2 centre = _placed[from];
    const float minX = std::max(_room.x, centre.x - _stepDistance);
    const float maxX = std::min(_room.x + _room.width, centre.x + _stepDistance);
    const float minY = std::max(_room.y, centre.y - _stepDistance);
    const float maxY = std::min(_room.y + _room.height, centre.y + _stepDistance);
    while (true) {
        const engine::Vector2 point{random.Range(minX, maxX), random.Range(minY, maxY)};
        if ((point - centre).SqrMagnitude() <= _stepDistance * _stepDistance) {
            return point;
        }
    }
}

} // namespace tarvelle
