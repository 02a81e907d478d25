#include "presentation/UprightInView.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace tarvelle {

void UprightInView::OnEnable() {
    Turn();
}

// After the frame's updates: the camera may have turned in this frame's (a phone turned mid-level).
void UprightInView::LateUpdate() {
    if (!GetEngine().DrawsNothing()) {
        Turn();
    }
}

void UprightInView::Turn() {
    const engine::Camera* camera = engine::Camera::Main(GetEngine());
    const float view = camera != nullptr ? camera->Object().Rotation() : 0.0f;
    const engine::SceneObject* parent = Object().Parent();
    const float wanted = view + Lean - (parent != nullptr ? parent->Rotation() : 0.0f);
    if (Object().LocalRotation() != wanted) {
        Object().SetLocalRotation(wanted);
    }
}

} // namespace tarvelle
