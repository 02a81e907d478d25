// Frames the main camera on the level and zooms between the close playing view and the wider
// view shown while the match is not running. The zoom runs in wall-clock time.
#pragma once

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/EventList.h"
#include "levels/LevelData.h"

namespace tarvelle::engine {
class Camera;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

class CameraController final : public engine::Component {
public:
    // Room kept below and above the nodes, for the menus at the bottom and the top.
    static constexpr float ExtraBelow = 4.0f;
    static constexpr float ExtraAbove = 2.0f;
    static constexpr float Margin = 2.0f;

    void Init(LevelController* levelController, const LevelData& levelData);
    void OnGameStateChange();

    [[nodiscard]] float PlayCameraSize() const { return _playCameraSize; }
    [[nodiscard]] float PauseCameraSize() const { return _pauseCameraSize; }
    [[nodiscard]] const engine::Bounds& LevelBounds() const { return _levelBounds; }
    [[nodiscard]] bool IsZooming() const { return _cameraSizeChanging; }

protected:
    void Update() override;

private:
    void SetCamera();
    // The playing and paused sizes for the level on the screen as it is now.
    void Frame();
    // The screen changed its shape (a window resized, a phone turned): the level is framed for the new
    // shape at once, and the background is sized again for the wider of the two views.
    void Refit();
    engine::Camera& RequireCamera();

    LevelController* _levelController = nullptr;
    LevelData _levelData;
    engine::Camera* _camera = nullptr;
    float _targetCameraSize = 0.0f;
    bool _cameraSizeChanging = false;
    float _playCameraSize = 0.0f;
    float _pauseCameraSize = 0.0f;
    float t = 0.0f;
    bool _firstInit = true;
    engine::Bounds _levelBounds;
    engine::Vector2 _framedScreen;
    bool _framed = false;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
