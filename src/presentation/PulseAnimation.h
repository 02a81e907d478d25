// A looping animation of an object's turn and size (a spinning mark, a breathing ring). It runs on
// game time and holds still while it is switched off.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace tarvelle {

class PulseAnimation final : public engine::Component {
public:
    // Degrees per second, counter-clockwise.
    float RotationSpeed = 0.0f;
    // The size swings by this fraction around the object's own scale.
    float PulseAmount = 0.0f;
    // Swings per second.
    float PulseFrequency = 1.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vector3 _baseScale{1.0f, 1.0f, 1.0f};
    float _phase = 0.0f;
};

} // namespace tarvelle
