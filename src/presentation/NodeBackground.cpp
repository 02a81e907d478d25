/*
 * Colours the object's own sprite with the background pixel that lies under it. Start finds the
 * background below the main camera and listens for its OnInit, so the colour is read again each
 * time that event fires. SetBackgroundColor turns the object's world position into a pixel of the
 * background sprite, and leaves the colour as it was if a renderer, the sprite or its texture is
 * missing.
 */
#include "presentation/NodeBackground.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "presentation/BackgroundScript.h"

#include <string>

namespace tarvelle {

namespace {

BackgroundScript* FindBackground(engine::Engine& engine) {
    engine::Camera* camera = engine::Camera::Main(engine);
    return camera != nullptr ? camera->Object().GetComponentInChildren<BackgroundScript>() : nullptr;
}

std::string Text(float v) {
    return std::to_string(v);
}

} // namespace

void NodeBackground::Start() {
    BackgroundScript* background = FindBackground(GetEngine());
    if (background == nullptr) {
        return;
    }
    // Connected even when the background is already sized, so that a later sizing also updates the
    // colour.
    _initConnection = background->OnInit.Connect([this] { SetBackgroundColor(); });
    // Made after the background was last sized (a node template built with its level), it would
    // otherwise keep its authored colour until the next level.
    if (background->IsSized()) {
        SetBackgroundColor();
    }
}

void NodeBackground::SetBackgroundColor() {
    engine::Camera* camera = engine::Camera::Main(GetEngine());
    auto* backgroundRenderer =
        camera != nullptr ? camera->Object().GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
    auto* own = Object().GetComponent<engine::SpriteRenderer>();
    if (backgroundRenderer == nullptr || !backgroundRenderer->sprite || own == nullptr) {
        return;
    }
    const engine::Sprite& sprite = *backgroundRenderer->sprite;
    const engine::Vector3 size = sprite.LocalBounds().size;
    const engine::SceneObject& bg = backgroundRenderer->Object();
    const engine::Vector3 scale = bg.LossyScale();
    const engine::Vector3 position = bg.Position();
    // The edges are those of the picture before rotation, centred on its position; the node is
    // turned back into the same axes below.
    const float minX = position.x - 0.5f * size.x * scale.x;
    const float maxX = position.x + 0.5f * size.x * scale.x;
    const float minY = position.y - 0.5f * size.y * scale.y;
    const float maxY = position.y + 0.5f * size.y * scale.y;
    // Pixels per world unit. A sprite 10 units wide at 100 pixels per unit and scale 2 spans 20
    // world units, which gives 1000 / 20 = 50.
    const float pixelWidth = size.x * sprite.PixelsPerUnit() / (maxX - minX);
    const float pixelHeight = size.y * sprite.PixelsPerUnit() / (maxY - minY);
    // The picture turns with the camera: this node's place is read in the picture's own axes.
    const engine::Vector3 world = Object().Position();
    // Undoes the picture's rotation about its own centre, so the offset can be measured against
    // the unrotated edges.
    const engine::Vector2 upright =
        engine::Vector2{world.x - position.x, world.y - position.y}.Rotated(-bg.Rotation());
    const engine::Vector3 own3{position.x + upright.x, position.y + upright.y, world.z};
    // Distance from the left edge in pixels: at 50 pixels per unit with minX at -10, a node at x =
    // 3 lands on pixel 650.
    const float pixelX = (own3.x - minX) * pixelWidth;
    const float pixelY = (own3.y - minY) * pixelHeight;
    const auto x = static_cast<int>(pixelX);
    const auto y = static_cast<int>(pixelY);

    // Each call that gets this far writes these ten lines to the log, before it is known whether
    // the sprite has a texture.
    engine::Log::Info("maxX: " + Text(maxX));
    engine::Log::Info("minX: " + Text(minX));
    engine::Log::Info("spanX: " + Text(maxX - minX));
    engine::Log::Info("spriteWidth: " + Text(size.x));
    engine::Log::Info("pixelWidth: " + Text(pixelWidth));
    engine::Log::Info("pixelX: " + Text(pixelX));
    engine::Log::Info(std::to_string(sprite.Width()));
    engine::Log::Info(Text(position.x) + ", " + Text(position.y) + ", " + Text(position.z));
    engine::Log::Info(Text(size.x) + " , " + Text(size.y));
    engine::Log::Info(std::to_string(x) + ";" + std::to_string(y));

    if (const engine::Texture* texture = sprite.GetTexture()) {
        own->color = texture->GetPixel(x, y);
    }
}

} // namespace tarvelle
