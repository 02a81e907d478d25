/*
 * Turns and scales the object from each frame's delta time, swinging around the scale it had when
 * it woke; a zero speed or amount leaves that property untouched.
 */
#include "presentation/PulseAnimation.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

#include <cmath>
#include <numbers>

namespace tarvelle {

void PulseAnimation::Awake() {
    _baseScale = Object().LocalScale();
}

void PulseAnimation::Update() {
    const float dt = GetEngine().GetTime().DeltaTime();
    if (RotationSpeed != 0.0f) {
        Object().SetLocalRotation(std::fmod(Object().LocalRotation() + RotationSpeed * dt, 360.0f));
    }
    if (PulseAmount != 0.0f) {
        // Wrapped to one cycle, so the phase keeps its precision however long it runs.
        _phase = std::fmod(_phase + PulseFrequency * dt, 1.0f);
        const float s = 1.0f + PulseAmount * std::sin(2.0f * std::numbers::pi_v<float> * _phase);
        Object().SetLocalScale(_baseScale * s);
    }
}

} // namespace tarvelle
