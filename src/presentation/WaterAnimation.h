// Makes an object bob gently up and down while the match runs, each with its own rhythm.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace tarvelle {

class LevelController;

class WaterAnimation final : public engine::Component {
public:
    float _amplitudeMin = 0.1f;
    float _amplitudeMax = 0.2f;
    float _frequencyMin = 0.1f;
    float _frequencyMax = 0.2f;

    [[nodiscard]] engine::Vector3 StartPosition() const { return _startPosition; }

protected:
    void Start() override;
    void Update() override;

private:
    float _amplitude = 0.0f;
    float _frequency = 0.0f;
    float _startTimeOffset = 0.0f;
    engine::Vector3 _startPosition;
    engine::Vector3 _position;
    LevelController* _levelController = nullptr;
};

} // namespace tarvelle
