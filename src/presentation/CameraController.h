// Frames the main camera on the level and zooms between the close playing view and the wider
// view shown while the match is not running. The zoom runs in wall-clock time. A level wider than
// tall on a screen taller than wide is shown turned a quarter, so that it fills the screen: the
// camera turns, the level stays as it is.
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
    // On a portrait screen a level whose height would set the zoom keeps less room below its
    // nodes, down to this: nothing shows there while the match runs, and the paused view's wider
    // frame still holds the menus. Its nodes come out larger.
    static constexpr float PortraitExtraBelow = 1.5f;
    // A portrait screen's init panel takes its top and its bottom: the paused view keeps the nodes
    // (with this much room around their centres) between these heights, as shares of the screen's
    // height from its bottom, zooming out further and standing lower than the playing view if it
    // has to.
    static constexpr float PausedBandBottom = 0.36f;
    static constexpr float PausedBandTop = 0.74f;
    static constexpr float PausedNodeRoom = 1.0f;
    // The camera's rotation for a turned level: the level's x axis runs up the screen (its left end,
    // where the player usually starts, at the bottom, under the thumb) and its y axis to the left.
    static constexpr float TurnedRotation = -90.0f;

    void Init(LevelController* levelController, const LevelData& levelData);
    void OnGameStateChange();

    [[nodiscard]] float PlayCameraSize() const { return _playCameraSize; }
    [[nodiscard]] float PauseCameraSize() const { return _pauseCameraSize; }
    [[nodiscard]] const engine::Bounds& LevelBounds() const { return _levelBounds; }
    [[nodiscard]] bool IsZooming() const { return _cameraSizeChanging; }
    [[nodiscard]] bool IsTurned() const { return _turned; }
    // Where the camera stands in the playing and in the paused view; the zoom moves between them.
    [[nodiscard]] engine::Vector3 PlayCameraPosition() const { return _playPosition; }
    [[nodiscard]] engine::Vector3 PauseCameraPosition() const { return _pausePosition; }

protected:
    void Update() override;

private:
    void SetCamera();
    // The playing and paused sizes for the level on the screen as it is now.
    void Frame();
    // The paused view of a portrait screen: the level between the init panel's top and bottom.
    void FramePausedInBand(float alongMin, float alongMax);
    // The playing half-height that fits a box of that width and height, in the view's own axes.
    [[nodiscard]] static float FittingHalfHeight(float viewWidth, float viewHeight, float aspect);
    // The screen changed its shape (a window resized, a phone turned): the level is framed for the new
    // shape at once, and the background is sized again for the wider of the two views.
    void Refit();
    engine::Camera& RequireCamera();

    LevelController* _levelController = nullptr;
    LevelData _levelData;
    engine::Camera* _camera = nullptr;
    float _targetCameraSize = 0.0f;
    engine::Vector3 _targetPosition;
    engine::Vector3 _playPosition;
    engine::Vector3 _pausePosition;
    bool _cameraSizeChanging = false;
    float _playCameraSize = 0.0f;
    float _pauseCameraSize = 0.0f;
    float t = 0.0f;
    bool _firstInit = true;
    engine::Bounds _levelBounds;
    engine::Vector2 _framedScreen;
    bool _framed = false;
    bool _turned = false;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
