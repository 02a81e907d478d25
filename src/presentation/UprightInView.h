// Keeps its object upright on the screen however the camera is turned: the object turns with the
// main camera, so what hangs under it (a node's fill, ring and badges, a tutorial's finger) looks
// the same on a turned view as on an upright one.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class UprightInView final : public engine::Component {
public:
    // The object's own lean on the screen, counter-clockwise in degrees.
    float Lean = 0.0f;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Turn();
};

} // namespace tarvelle
