/*
 * Picks a random picture and tint, stretches the picture over the camera's view and reads its
 * colours back by world position. Start and each level change choose the picture, size it, then
 * choose the tint. Sizing stores the lower left corner and the pixels per world unit that
 * GetPixelColorAtPosition relies on, then raises OnInit. The particles follow the game state.
 */
#include "presentation/BackgroundScript.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/LevelController.h"

#include <stdexcept>

namespace tarvelle {

void BackgroundScript::Start() {
    _sprite = Object().GetComponent<engine::SpriteRenderer>();
    if (_sprite == nullptr || _sr == nullptr) {
        throw std::logic_error("BackgroundScript on '" + Object().name +
                               "' needs its own SpriteRenderer and the renderer to size by (_sr).");
    }
    // Chosen before sizing: when _sr is this object's own renderer, its size comes from the
    // picture just set.
    ChooseBackground();
    ResizeSpriteToScreen();
    _levelController = LevelController::Instance();
    // Without a level controller the background keeps its first picture and tint.
    if (_levelController != nullptr) {
        _levelChangeConnection = _levelController->OnLevelChange.Connect([this] { OnLevelChange(); });
        _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { OnGameStateChange(); });
    }
    ChooseTint();
}

void BackgroundScript::ChooseBackground() {
    if (!_backgrounds.empty()) {
        const int i = GetEngine().GetDecorativeRandom().Range(0, static_cast<int>(_backgrounds.size()));
        // The index is used as it comes, so this relies on Range leaving out its upper bound.
        _sprite->sprite = _backgrounds[static_cast<std::size_t>(i)];
    }
}

void BackgroundScript::ChooseTint() {
    if (!_colors.empty()) {
        const int i = GetEngine().GetDecorativeRandom().Range(0, static_cast<int>(_colors.size()));
        _sprite->color = _colors[static_cast<std::size_t>(i)];
    }
}

void BackgroundScript::ResizeSpriteToScreen() {
    Object().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (_sr == nullptr || !_sr->sprite) {
        return;
    }
    const engine::Sprite& picture = *_sr->sprite;
    const engine::Vector3 size = picture.LocalBounds().size;
    const float w = size.x;
    const float h = size.y;
    engine::Camera* camera = engine::Camera::Main(GetEngine());
    // Half the view's height in world units, 5 when there is no main camera.
    const float s = camera != nullptr ? camera->orthographicSize : 5.0f;
    const engine::Vector2 screen = GetEngine().GetScreen().Size();
    // Each axis is stretched on its own, without keeping the picture's proportions. With s = 5 and
    // a screen of 1000 by 2000, the view is 5 by 10 units, so a picture of 4 by 4 units gets the
    // scale 1.25 by 2.5.
    const engine::Vector3 scale{(2.0f * s / screen.y) * screen.x / w, 2.0f * s / h, 0.0f};
    Object().SetLocalScale(scale);

    const engine::Vector3 position = Object().Position();
    // Takes the object's position as the picture's centre.
    _minX = position.x - 0.5f * w * scale.x;
    _minY = position.y - 0.5f * h * scale.y;
    // Despite the name, picture pixels per world unit: at 100 pixels per unit, the 4 units above
    // hold 400 pixels over a width of 5, giving 80 across, and 400 / 10 = 40 upwards.
    _pixelWidth = w * picture.PixelsPerUnit() / (w * scale.x);
    _pixelHeight = h * picture.PixelsPerUnit() / (h * scale.y);
    _sized = true;
    CallOnInit();
}

void BackgroundScript::OnLevelChange() {
    ChooseBackground();
    ResizeSpriteToScreen();
    ChooseTint();
}

void BackgroundScript::OnGameStateChange() {
    if (_backgroundParticles == nullptr || _levelController == nullptr) {
        return;
    }
    // Any state other than Started pauses the particles.
    if (_levelController->GetGameState() == GameState::Started) {
        _backgroundParticles->Play();
    } else {
        _backgroundParticles->Pause();
    }
}

// Needs a sizing first: until then both factors are 0 and every point reads pixel (0, 0).
engine::Color BackgroundScript::GetPixelColorAtPosition(engine::Vector3 position) const {
    const engine::Texture* texture = _sr != nullptr && _sr->sprite ? _sr->sprite->GetTexture() : nullptr;
    if (texture == nullptr) {
        throw std::logic_error("The background picture has no readable pixels; give its sprite a texture.");
    }
    // The picture turns with the camera: the point is read in the picture's own axes.
    const engine::Vector3 centre = Object().Position();
    const engine::Vector2 upright =
        engine::Vector2{position.x - centre.x, position.y - centre.y}.Rotated(-Object().Rotation());
    // With that picture unrotated and centred on the origin, its corner is (-2.5, -5), so the
    // point (1, -3) reads pixel (3.5 * 80, 2 * 40) = (280, 80).
    const auto x = static_cast<int>((centre.x + upright.x - _minX) * _pixelWidth);
    const auto y = static_cast<int>((centre.y + upright.y - _minY) * _pixelHeight);
    return texture->GetPixel(x, y);
}

void BackgroundScript::CallOnInit() {
    if (!OnInit.Empty()) {
        OnInit.Invoke();
    }
}

} // namespace tarvelle
