/*
 * Sets up the level generation scene with two objects, one carrying the main camera and the other
 * both the level builder and its parameters.
 */
#include "levels/generation/LevelGenerationScene.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelGeneratorParams.h"

#include <string>

namespace tarvelle {

LevelGenerationScene::LevelGenerationScene(engine::Engine& engine) {
    engine::Engine::Assembly assembly(engine);
    engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = std::string(engine::Camera::MainCameraTag);
    _camera = &cameraObject.AddComponent<engine::Camera>();
    engine::SceneObject& builderObject = engine.CreateObject("Level Builder");
    _params = &builderObject.AddComponent<LevelGeneratorParams>();
    _builder = &builderObject.AddComponent<LevelBuilder>();
    // The builder is pointed at the parameters on its own object before the assembly is closed.
    _builder->_levelParams = _params;
    assembly.Close();
}

} // namespace tarvelle
