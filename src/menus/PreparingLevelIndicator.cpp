/*
 * Polls the match controller each frame, switches the card and the Play button only when the
 * answer changes, and animates the dots while a level is being prepared.
 */
#include "menus/PreparingLevelIndicator.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "match/LevelControllerBase.h"

#include <cmath>
#include <numbers>

namespace tarvelle {

void PreparingLevelIndicator::Update() {
    const bool preparing = _levelController != nullptr && _levelController->IsPreparingLevel();
    // _shown starts false, so the scene must start with the card hidden: a first frame without
    // preparation touches nothing.
    if (preparing != _shown) {
        _shown = preparing;
        if (_card != nullptr) {
            _card->SetActive(preparing);
        }
        if (_startButton != nullptr) {
            _startButton->interactable = !preparing;
        }
    }
    if (!preparing) {
        return;
    }
    // Real time: the wait is the same whatever the game speed is set to.
    const double t = GetEngine().GetTime().RealtimeSinceStartup();
    for (std::size_t i = 0; i < _dots.size(); ++i) {
        // Each dot runs an equal share of the cycle behind the one before it: with three dots, 0.4
        // s of the 1.2 s period.
        const double phase = t / PulsePeriod - static_cast<double>(i) / static_cast<double>(_dots.size());
        const float wave = 0.5f + 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
        // wave runs from 0 to 1, so alpha goes from 0.35 to 1 and the scale from 0.8 to 1.05.
        _dots[i]->color.a = 0.35f + 0.65f * wave;
        const float scale = 0.8f + 0.25f * wave;
        _dots[i]->Object().SetLocalScale({scale, scale, 1.0f});
    }
}

} // namespace tarvelle
