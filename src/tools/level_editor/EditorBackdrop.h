// Keeps the backdrop picture behind the level covering the camera's whole view while the
// designer pans and zooms.
#pragma once

#include "engine/Component.h"

namespace tarvelle::engine {
class Camera;
class SpriteRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class EditorBackdrop final : public engine::Component {
public:
    // ----- set when the scene is built
    engine::Camera* _camera = nullptr;
    engine::SpriteRenderer* _picture = nullptr;

protected:
    void LateUpdate() override;
};

} // namespace tarvelle
