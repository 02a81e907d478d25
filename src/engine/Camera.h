// An orthographic camera looking along +z at the x, y plane; it converts points between the
// screen (pixels from the lower left corner, y up), the viewport (0 to 1) and the world.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <string_view>

namespace tarvelle::engine {

class Camera final : public Component {
public:
    static constexpr std::string_view MainCameraTag = "MainCamera";

    // Half the height of the view in world units; the width follows from the screen's aspect.
    float orthographicSize = 5.0f;
    // Distances in front of the camera; points converted from the screen usually sit on the near plane.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The first active and enabled camera tagged "MainCamera", else the first active and enabled
    // camera at all (in the order they woke); null when the engine has none.
    [[nodiscard]] static Camera* Main(Engine& engine);

    // Screen width over height in pixels.
    [[nodiscard]] float Aspect() const;
    [[nodiscard]] float OrthographicHalfWidth() const { return orthographicSize * Aspect(); }

    // A point's z is its distance in front of the camera in screen and viewport space, and its
    // world z in world space.
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;

protected:
    void Awake() final;
    void OnDestroy() final;
};

} // namespace tarvelle::engine
