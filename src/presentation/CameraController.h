// Frames the main camera on the level and zooms between the playing and the paused view.
// This build leaves the camera where the scene put it.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class LevelController;
struct LevelData;

class CameraController final : public engine::Component {
public:
    void Init(LevelController* /*levelController*/, const LevelData& /*levelData*/) {}
};

} // namespace tarvelle
