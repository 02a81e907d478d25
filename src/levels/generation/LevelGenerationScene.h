// The few objects level generation needs outside the game scene (tools, checks, benchmarks): a
// main camera and a level builder with its parameter object.
#pragma once

namespace tarvelle::engine {
class Camera;
class Engine;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelBuilder;
class LevelGeneratorParams;

class LevelGenerationScene {
public:
    // Adds the objects to the engine; the screen's shape decides the camera's view.
    explicit LevelGenerationScene(engine::Engine& engine);

    [[nodiscard]] engine::Camera& Camera() const { return *_camera; }
    [[nodiscard]] LevelBuilder& Builder() const { return *_builder; }
    [[nodiscard]] LevelGeneratorParams& Params() const { return *_params; }

private:
    engine::Camera* _camera = nullptr;
    LevelBuilder* _builder = nullptr;
    LevelGeneratorParams* _params = nullptr;
};

} // namespace tarvelle
