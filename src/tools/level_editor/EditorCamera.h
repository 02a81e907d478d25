// Moves the editor's camera: pans by screen drags, zooms about a screen point and frames the
// markers in the part of the screen the side panel leaves free.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace tarvelle::engine {
class Camera;
class RectTransform;
} // namespace tarvelle::engine

namespace tarvelle {

class NodeEdScript;

class EditorCamera final : public engine::Component {
public:
    static constexpr float MinSize = 2.0f;
    static constexpr float MaxSize = 60.0f;
    // World units kept free around the markers when framing them.
    static constexpr float FitMargin = 1.6f;

    // ----- set when the scene is built
    engine::Camera* _camera = nullptr;
    // The screen area the level is seen in (the canvas box beside the side panel).
    engine::RectTransform* _mapArea = nullptr;
    // A box over the top of the map area (the status card); the level is framed below it while
    // it is shown.
    engine::RectTransform* _topCover = nullptr;

    // Moves the view so that the world follows a pointer moved by delta screen pixels.
    void PanByScreenDelta(engine::Vector2 delta);
    // Divides the half-height by factor (above 1 zooms in), keeping the world point under the
    // screen point where it is.
    void Zoom(float factor, engine::Vector2 screenPoint);
    // Zooms about the middle of the map area.
    void ZoomAtCentre(float factor);
    // Frames every marker inside the map area; nothing happens without markers.
    void Fit(const std::vector<NodeEdScript*>& nodes);

private:
    [[nodiscard]] float WorldPerPixel() const;
    [[nodiscard]] engine::Vector2 MapCentre() const;
};

} // namespace tarvelle
