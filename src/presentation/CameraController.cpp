#include "presentation/CameraController.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/Constants.h"
#include "match/LevelController.h"
#include "presentation/BackgroundScript.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tarvelle {

engine::Camera& CameraController::RequireCamera() {
    if (_camera == nullptr) {
        _camera = Object().GetComponent<engine::Camera>();
    }
    if (_camera == nullptr) {
        throw std::logic_error("CameraController on '" + Object().name +
                               "' needs a Camera on the same object; add one beside it.");
    }
    return *_camera;
}

void CameraController::Init(LevelController* levelController, const LevelData& levelData) {
    _levelController = levelController;
    _levelData = levelData;
    // Init can run again for another level; the flag keeps later calls from subscribing a second
    // time.
    if (_firstInit && _levelController != nullptr) {
        _gameStateConnection = _levelController->OnGameStateChange.Connect([this] { OnGameStateChange(); });
        _firstInit = false;
    }
    SetCamera();
}

void CameraController::SetCamera() {
    engine::Camera& camera = RequireCamera();
    Frame();
    camera.orthographicSize = _pauseCameraSize;
    Object().SetPosition(_pausePosition);
    Object().SetLocalRotation(_turned ? TurnedRotation : 0.0f);
}

float CameraController::FittingHalfHeight(float viewWidth, float viewHeight, float aspect) {
    const float boundsAspect = viewWidth / viewHeight;
    return aspect >= boundsAspect ? viewHeight * 0.5f : boundsAspect / aspect * viewHeight * 0.5f;
}

void CameraController::Frame() {
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (const NodeData& node : _levelData.Nodes) {
        minX = std::min(minX, node.Position.x);
        maxX = std::max(maxX, node.Position.x);
        minY = std::min(minY, node.Position.y);
        maxY = std::max(maxY, node.Position.y);
    }
    if (_levelData.Nodes.empty()) {
        minX = maxX = minY = maxY = 0.0f;
    }
    const engine::Vector2 screen = GetEngine().GetScreen().Size();
    const float aspect = screen.x / screen.y;
    const bool portrait = screen.y > screen.x;
    _turned = portrait && maxX - minX > maxY - minY;
    const float nodesAlongMin = _turned ? minX : minY;
    const float nodesAlongMax = _turned ? maxX : maxY;
    // In the view's own axes: along runs up the screen, across from side to side. A turned view
    // has the level's x axis along it, so the room for the menus lies at the least and greatest x.
    float& alongMin = _turned ? minX : minY;
    float& alongMax = _turned ? maxX : maxY;
    const float across = (_turned ? maxY - minY : maxX - minX) + Margin;
    const float alongWithoutBelow = alongMax - alongMin + ExtraAbove + Margin;
    float below = ExtraBelow;
    if (portrait) {
        // A level whose height would set the zoom gives up room below it, down to a floor, until
        // its width sets the zoom: nothing shows there while the match runs.
        const float excess = alongWithoutBelow + below - across / aspect;
        below -= std::clamp(excess, 0.0f, ExtraBelow - PortraitExtraBelow);
    }
    alongMin -= below;
    alongMax += ExtraAbove;
    const float along = alongWithoutBelow + below;
    _levelBounds.center = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f};
    _levelBounds.size = _turned ? engine::Vector3{along, across, 0.0f} : engine::Vector3{across, along, 0.0f};
    _playCameraSize = FittingHalfHeight(across, along, aspect);
    _pauseCameraSize = _playCameraSize + Constants::PauseCameraZoom;
    _playPosition = {_levelBounds.center.x, _levelBounds.center.y, -10.0f};
    _pausePosition = _playPosition;
    if (portrait) {
        FramePausedInBand(nodesAlongMin, nodesAlongMax);
    }
    _framedScreen = screen;
    _framed = true;
}

void CameraController::FramePausedInBand(float alongMin, float alongMax) {
    const float low = alongMin - PausedNodeRoom;
    const float high = alongMax + PausedNodeRoom;
    _pauseCameraSize = std::max(_pauseCameraSize, (high - low) / (2.0f * (PausedBandTop - PausedBandBottom)));
    // Along the view, the band's edges lie (2 share - 1) half-heights from the camera's centre; the
    // camera moves no further from the playing view's centre than it must.
    const float lowestCentre = high - (2.0f * PausedBandTop - 1.0f) * _pauseCameraSize;
    const float highestCentre = low - (2.0f * PausedBandBottom - 1.0f) * _pauseCameraSize;
    float& along = _turned ? _pausePosition.x : _pausePosition.y;
    along = std::clamp(along, lowestCentre, std::max(lowestCentre, highestCentre));
}

void CameraController::Refit() {
    engine::Camera& camera = RequireCamera();
    Frame();
    camera.orthographicSize = _pauseCameraSize;
    Object().SetPosition(_pausePosition);
    Object().SetLocalRotation(_turned ? TurnedRotation : 0.0f);
    if (auto* background = Object().GetComponentInChildren<BackgroundScript>()) {
        background->ResizeSpriteToScreen();
    }
    const bool started =
        _levelController != nullptr && _levelController->GetGameState() == GameState::Started;
    camera.orthographicSize = started ? _playCameraSize : _pauseCameraSize;
    _targetCameraSize = camera.orthographicSize;
    _targetPosition = started ? _playPosition : _pausePosition;
    Object().SetPosition(_targetPosition);
    _cameraSizeChanging = false;
    t = 0.0f;
}

void CameraController::OnGameStateChange() {
    const bool started =
        _levelController != nullptr && _levelController->GetGameState() == GameState::Started;
    _targetCameraSize = started ? _playCameraSize : _pauseCameraSize;
    _targetPosition = started ? _playPosition : _pausePosition;
    t = 0.0f;
    _cameraSizeChanging = true;
}

void CameraController::Update() {
    if (_framed && GetEngine().GetScreen().Size() != _framedScreen) {
        Refit();
    }
    if (!_cameraSizeChanging) {
        return;
    }
    const engine::Time& time = GetEngine().GetTime();
    // Frame time over the time scale: the zoom takes as long at every game speed.
    const float wallSeconds =
        time.timeScale > 0.0f ? time.DeltaTime() / time.timeScale : time.UnscaledDeltaTime();
    t += Constants::CameraZoomSpeed * wallSeconds;
    engine::Camera& camera = RequireCamera();
    const float current = camera.orthographicSize;
    const float step = std::clamp(t, 0.0f, 1.0f);
    camera.orthographicSize = current + (_targetCameraSize - current) * step;
    // On a portrait screen the paused view may stand elsewhere; the camera moves as it zooms.
    const engine::Vector3 at = Object().Position();
    Object().SetPosition(at + (_targetPosition - at) * step);
    if (t >= 1.0f) {
        _cameraSizeChanging = false;
        t = 0.0f;
    }
}

} // namespace tarvelle
