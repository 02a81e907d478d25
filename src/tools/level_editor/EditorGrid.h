// Faint lines behind the level every whole number of world units (fewer when zoomed out), with the
// axes a little brighter, so the designer can line nodes up and read positions off the map.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace tarvelle::engine {
class Camera;
class LineRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class EditorGrid final : public engine::Component {
public:
    // Lines per direction the view may need at the coarsest step.
    static constexpr int MaxLinesPerAxis = 48;

    // ----- set when the scene is built
    engine::Camera* _camera = nullptr;
    // 2 * MaxLinesPerAxis lines, made once and moved as the view changes.
    std::vector<engine::LineRenderer*> _lines;
    engine::Color LineColor{0.59f, 0.66f, 0.84f, 0.07f};
    engine::Color AxisColor{0.59f, 0.66f, 0.84f, 0.18f};

    // The spacing for a view of this half-height: 1, 2, 5, 10, ... world units.
    [[nodiscard]] static float StepFor(float halfHeight, float aspect);

protected:
    void LateUpdate() override;

private:
    void Layout();

    engine::Vector3 _laidOutAt{0.0f, 0.0f, 1.0f};
    float _laidOutSize = -1.0f;
    engine::Vector2 _laidOutScreen;
};

} // namespace tarvelle
