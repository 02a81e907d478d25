// The game-speed slider's percentage, shown on its handle for a moment after each change, and the
// slider's height, which gives way to the feature switches shown beside it.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"

#include <array>
#include <string>

namespace tarvelle::engine {
class RectTransform;
class SceneObject;
class Slider;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class BonusNodeSelector;
class GameModeSelector;
class LevelController;

class SliderDisplayScript final : public engine::Component {
public:
    // ----- set when the scene is built
    engine::Slider* _slider = nullptr;
    engine::RectTransform* _sliderTransform = nullptr;
    engine::Text* _handleOnText = nullptr;
    engine::SceneObject* _handleOn = nullptr;
    LevelController* _levelController = nullptr;
    GameModeSelector* _gameModeSelector = nullptr;
    BonusNodeSelector* _bonusNodeSelector = nullptr;
    // The slider's height with 0, 1 or 2 feature switches shown.
    std::array<float, 3> _heights{};

    // Bound to the slider's value change.
    void Display();
    void SetSliderHeight();

    // The percentage a slider value reads as: 1.5 is "150%", 0.755 is "76%".
    [[nodiscard]] static std::string PercentText(float value);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _displayed = false;
    float _displayDelay = 0.5f;
    float _displayCurrentFadeout = 0.0f;
    bool _initialized = false;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
