// A finger that shows the player a gesture over the level, looped: a drag along a path of points
// (from one's own node on to the nodes it names), or a double tap on one point. It runs on
// wall-clock time, so it reads the same at every game speed and while the game clock is slowed.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <vector>

namespace tarvelle::engine {
class SpriteRenderer;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelControllerBase;

class TutorialPointer final : public engine::Component {
public:
    enum class Gesture { Drag, DoubleTap };

    // Trail dots keep this far from the centres of the path's points, clear of the nodes there.
    static constexpr float TrailClearance = 0.8f;
    // World units per second the finger travels along a drag.
    static constexpr float DragSpeed = 3.0f;

    // ----- set when the tutorial is made
    Gesture Kind = Gesture::Drag;
    // World points: a drag runs from the first to the last, a double tap uses the first.
    std::vector<engine::Vector3> Path;
    // World sizes of the finger picture and of the ripple at rest.
    float HandSize = 1.5f;
    float TouchSize = 1.0f;
    // The finger; its sprite's pivot is the fingertip.
    engine::SpriteRenderer* _hand = nullptr;
    // Ripples under the fingertip where it presses.
    engine::SpriteRenderer* _touch = nullptr;
    // A ring around the point the gesture ends on.
    engine::SpriteRenderer* _goal = nullptr;
    // Dots laid along a drag's path, shown behind the moving finger.
    std::vector<engine::SpriteRenderer*> _trail;
    // The finger steps aside once the match has ended, so it never shows through the end panels.
    const LevelControllerBase* _levelController = nullptr;

    // One pass of the gesture, rest included, in seconds.
    [[nodiscard]] float LoopSeconds() const;
    // Where the fingertip is at that time of the loop.
    [[nodiscard]] engine::Vector3 FingertipAt(float seconds) const;
    // Shows the gesture as it is at that time of the loop.
    void Pose(float seconds);

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Timing {
        float appear;
        float pressEnd;
        float moveEnd;
        float releaseEnd;
        float fadeEnd;
        float loop;
    };
    void Layout();
    [[nodiscard]] Timing Times() const;
    [[nodiscard]] float PathLength() const;
    [[nodiscard]] engine::Vector3 PointAlong(float distance) const;
    void PoseDrag(float seconds, const Timing& times);
    void PoseDoubleTap(float seconds, const Timing& times);
    void PoseHand(engine::Vector3 tip, float alpha, float scale);
    void PoseTouch(float alpha, float scale);

    float _time = 0.0f;
    bool _laidOut = false;
    // Distance along the path of each trail dot; a negative one is not used.
    std::vector<float> _trailDistances;
};

} // namespace tarvelle
