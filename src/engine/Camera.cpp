/*
 * Finds the camera to view the scene with and converts points between screen, viewport and world.
 * Awake and OnDestroy keep the camera in a per-engine registry, which Main searches. Conversions
 * between screen and world go through viewport space, so the camera's position, rotation and size
 * enter in just one pair of methods.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/InstanceRegistry.h"

#include <algorithm>

namespace tarvelle::engine {

void Camera::Awake() {
    InstanceRegistry<Camera>::Add(*this, GetEngine());
}

void Camera::OnDestroy() {
    InstanceRegistry<Camera>::Remove(*this, GetEngine());
}

Camera* Camera::Main(Engine& engine) {
    Camera* tagged = InstanceRegistry<Camera>::FindFirst(
        engine, [](const Camera& c) { return c.IsActiveAndEnabled() && c.Object().tag == MainCameraTag; });
    if (tagged != nullptr) {
        return tagged;
    }
    return InstanceRegistry<Camera>::FindFirst(engine,
                                               [](const Camera& c) { return c.IsActiveAndEnabled(); });
}

float Camera::Aspect() const {
    const Vector2 size = GetEngine().GetScreen().Size();
    return size.x / size.y;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // The centre of the viewport is 0.5, so the offset runs from minus to plus half the view: with
    // a half width of 8, x = 0.75 gives 0.25 * 2 * 8 = 4 units right of the camera, before
    // rotation.
    const Vector2 offset{(viewport.x - 0.5f) * 2.0f * OrthographicHalfWidth(),
                         (viewport.y - 0.5f) * 2.0f * orthographicSize};
    const Vector2 turned = offset.Rotated(Object().Rotation());
    const Vector3 eye = Object().Position();
    return {eye.x + turned.x, eye.y + turned.y, eye.z + viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 eye = Object().Position();
    // Undoes ViewportToWorldPoint in reverse order: the eye is subtracted first, then the rotation
    // is turned back.
    const Vector2 offset = Vector2{world.x - eye.x, world.y - eye.y}.Rotated(-Object().Rotation());
    return {0.5f + offset.x / (2.0f * OrthographicHalfWidth()), 0.5f + offset.y / (2.0f * orthographicSize),
            world.z - eye.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Vector2 size = GetEngine().GetScreen().Size();
    return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Vector2 size = GetEngine().GetScreen().Size();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

} // namespace tarvelle::engine
