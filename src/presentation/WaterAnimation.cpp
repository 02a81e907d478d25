/*
 * Moves an object along a sine wave around the position it had in Start, with amplitude, frequency
 * and time offset drawn once from the engine's decorative random source.
 */
#include "presentation/WaterAnimation.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/LevelController.h"

#include <cmath>
#include <numbers>

namespace tarvelle {

void WaterAnimation::Start() {
    _levelController = LevelController::Instance();
    _startPosition = Object().Position();
    engine::Random& random = GetEngine().GetDecorativeRandom();
    _startTimeOffset = random.Range(0.0f, 10.0f);
    _amplitude = random.Range(_amplitudeMin, _amplitudeMax);
    _frequency = random.Range(_frequencyMin, _frequencyMax);
}

void WaterAnimation::Update() {
    // Bobbing moves only the look of a node, which a run that draws nothing never shows.
    if (_levelController == nullptr || _levelController->GetGameState() != GameState::Started ||
        GetEngine().DrawsNothing()) {
        return;
    }
    const auto t = static_cast<float>(GetEngine().GetTime().GameTime());
    _position = _startPosition;
    // One full bob takes 2 / _frequency seconds, so the default range of 0.1 to 0.2 gives 20 to 10
    // seconds.
    _position.y += _amplitude * std::sin(_frequency * std::numbers::pi_v<float> * (t + _startTimeOffset));
    Object().SetPosition(_position);
}

} // namespace tarvelle
