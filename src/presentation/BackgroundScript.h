// The picture behind the level: a picture and tint chosen per level, stretched over the camera's
// view, with slow particles while the match runs. It answers which colour lies under a world point.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

namespace tarvelle::engine {
class ParticleSystem;
class SpriteRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

class BackgroundScript final : public engine::Component {
public:
    // ----- set in the scene
    std::vector<engine::Color> _colors;
    std::vector<std::shared_ptr<const engine::Sprite>> _backgrounds;
    engine::SpriteRenderer* _sr = nullptr;
    engine::ParticleSystem* _backgroundParticles = nullptr;

    // Raised after every resize: the picture under each point may have changed.
    engine::EventList<> OnInit;

    void ResizeSpriteToScreen();
    void OnLevelChange();
    void OnGameStateChange();
    // The picture's colour under the point, without the tint. Needs the picture's pixels.
    [[nodiscard]] engine::Color GetPixelColorAtPosition(engine::Vector3 position) const;
    void CallOnInit();

    // Whether a picture has been sized to the view yet.
    [[nodiscard]] bool IsSized() const { return _sized; }
    [[nodiscard]] engine::SpriteRenderer* BackgroundRenderer() const { return _sprite; }

protected:
    void Start() override;

private:
    void ChooseBackground();
    void ChooseTint();

    engine::SpriteRenderer* _sprite = nullptr;
    float _minX = 0.0f;
    float _minY = 0.0f;
    float _pixelWidth = 0.0f;
    float _pixelHeight = 0.0f;
    bool _sized = false;
    LevelController* _levelController = nullptr;
    engine::EventConnection _levelChangeConnection;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
