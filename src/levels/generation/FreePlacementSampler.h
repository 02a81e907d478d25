// Draws free-placement candidates when only a small room is left: instead of drawing every
// candidate that could not land in the room, it draws how many of them there would be, then one
// candidate that does land in it. The candidates that reach the position test, and the count of
// attempts they use, follow the same chances as drawing them one by one.
#pragma once

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Rect.h"

#include <optional>
#include <span>
#include <vector>

namespace tarvelle {

class FreePlacementSampler {
public:
    // Candidates step from a placed node, chosen evenly, to a point evenly inside the circle of
    // stepDistance around it; room is a box around every spot left where a node may stand.
    FreePlacementSampler(std::span<const engine::Vector2> placed, const engine::Rect& room,
                         float stepDistance);

    // The next candidate that lands in the room. attempt counts every candidate, the skipped
    // ones too; nothing when the attempts run out first.
    [[nodiscard]] std::optional<engine::Vector2> Next(engine::Random& random, int& attempt,
                                                      int maxAttempts) const;

    // The chance that one candidate lands in the room.
    [[nodiscard]] double HitChance() const { return _hitChance; }

private:
    std::vector<engine::Vector2> _placed;
    // Per placed node: the share of its circle inside the room.
    std::vector<double> _weights;
    double _totalWeight = 0.0;
    double _hitChance = 0.0;
    engine::Rect _room;
    float _stepDistance;
};

} // namespace tarvelle
