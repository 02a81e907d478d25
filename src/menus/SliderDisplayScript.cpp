#include "menus/SliderDisplayScript.h"

#include "engine/Engine.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "match/LevelController.h"
#include "menus/BonusNodeSelector.h"
#include "menus/GameModeSelector.h"
#include "menus/ObjectVisibility.h"

#include <cmath>
#include <cstdio>

namespace tarvelle {

void SliderDisplayScript::Start() {
    _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { SetSliderHeight(); });
    SetSliderHeight();
}

void SliderDisplayScript::OnDestroy() {
    _levelChangeConnection.Disconnect();
}

void SliderDisplayScript::SetSliderHeight() {
    const int shown = (_gameModeSelector->IsFeatureAvailable() ? 1 : 0) +
                      (_bonusNodeSelector->IsFeatureAvailable() ? 1 : 0);
    _sliderTransform->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical,
                                                _heights[static_cast<std::size_t>(shown)]);
}

std::string SliderDisplayScript::PercentText(float value) {
    // Two decimals, halves to even, then times a hundred: the float's error below the second
    // decimal stays in the product (1.13 gives 112.99999999999999), which fifteen significant
    // digits round away.
    // nearbyint rounds halves to even in the default rounding mode, which the game never changes.
    const double rounded = std::nearbyint(static_cast<double>(value) * 100.0) / 100.0;
    char text[40];
    std::snprintf(text, sizeof text, "%.15g%%", rounded * 100.0);
    return text;
}

void SliderDisplayScript::Display() {
    if (!_initialized) {
        // The change made while the slider is set up is not the player's.
        _initialized = true;
        return;
    }
    _handleOnText->text = PercentText(_slider->Value());
    SetShown(_handleOn, true);
    _displayed = true;
    _displayCurrentFadeout = 0.0f;
}

void SliderDisplayScript::Update() {
    // A slider set up on the value it already had reports no change: from the first frame on,
    // every change is the player's.
    _initialized = true;
    if (!_displayed) {
        return;
    }
    _displayCurrentFadeout += GetEngine().GetTime().DeltaTime();
    if (_displayCurrentFadeout > _displayDelay) {
        _displayCurrentFadeout = 0.0f;
        _displayed = false;
        SetShown(_handleOn, false);
    }
}

} // namespace tarvelle
