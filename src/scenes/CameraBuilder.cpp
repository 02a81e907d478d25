/*
 * Creates the tagged main camera at z -10, stores its object, camera component and controller in
 * the shared references, and hangs the background under it.
 */
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "presentation/CameraController.h"
#include "scenes/DressingTemplates.h"
#include "scenes/SceneBuilders.h"

namespace tarvelle {

void BuildCamera(engine::Engine& engine, SceneReferences& refs) {
    engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = std::string(engine::Camera::MainCameraTag);
    cameraObject.SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 10.0f;
    refs.cameraObject.Set(cameraObject);
    refs.camera.Set(camera);
    refs.cameraController.Set(cameraObject.AddComponent<CameraController>());
    // Needs the Camera component added above, because the background sets that camera's clear
    // colour.
    BuildBackground(engine, cameraObject);
}

} // namespace tarvelle
