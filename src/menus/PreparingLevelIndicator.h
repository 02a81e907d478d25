// The card on the init panel that says the selected level is still being made: shown while the
// match controller waits for it, with three dots that pulse in turn, and Play drawn off meanwhile.
#pragma once

#include "engine/Component.h"

#include <vector>

namespace tarvelle {

namespace engine {
class Button;
class Image;
class SceneObject;
} // namespace engine

class LevelControllerBase;

class PreparingLevelIndicator final : public engine::Component {
public:
    // Seconds for a pulse to run along the three dots.
    static constexpr float PulsePeriod = 1.2f;

    // ----- set when the scene is built
    LevelControllerBase* _levelController = nullptr;
    engine::SceneObject* _card = nullptr;
    engine::Button* _startButton = nullptr;
    std::vector<engine::Image*> _dots;

protected:
    void Update() override;

private:
    bool _shown = false;
};

} // namespace tarvelle
