/*
 * Turns a time within the loop into sprite positions, scales and alphas. Update advances a wrapped
 * clock and calls Pose, which gets the phase boundaries from Times and passes them to the drag or
 * the double-tap pose. Layout runs once, before the first pose, to spread the trail dots, so the
 * path, the gesture kind and the sprites have to be set before the object is enabled.
 */
#include "menus/TutorialPointer.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/LevelControllerBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvelle {

namespace {

constexpr float AppearSeconds = 0.4f;
constexpr float PressSeconds = 0.25f;
constexpr float ReleaseSeconds = 0.3f;
constexpr float FadeSeconds = 0.45f;
constexpr float RestSeconds = 0.55f;
// A double tap: two presses this long, this far apart, then the finger rests on the node a while.
constexpr float TapSeconds = 0.16f;
constexpr float TapGap = 0.14f;
constexpr float HoldAfterTaps = 0.7f;
constexpr float PressedScale = 0.86f;
constexpr float TrailSpacing = 0.32f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at both ends, so motion starts and stops gently: 0.25 gives about 0.16,
    // 0.5 gives 0.5.
    return t * t * (3.0f - 2.0f * t);
}

// 0 before start, 1 after end, eased in between.
float Phase(float seconds, float start, float end) {
    // A span of no length can't be divided by, so it becomes a step from 0 to 1 at its end.
    return end > start ? Smooth((seconds - start) / (end - start)) : (seconds >= end ? 1.0f : 0.0f);
}

void SetAlpha(engine::SpriteRenderer* sprite, float alpha) {
    if (sprite != nullptr) {
        sprite->color.a = std::clamp(alpha, 0.0f, 1.0f);
    }
}

} // namespace

float TutorialPointer::PathLength() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < Path.size(); ++i) {
        length += (Path[i] - Path[i - 1]).Magnitude();
    }
    return length;
}

engine::Vector3 TutorialPointer::PointAlong(float distance) const {
    if (Path.empty()) {
        return {};
    }
    // Walks the segments and takes each passed length off the distance. For (0,0), (2,0), (2,3)
    // and distance 3, the first segment uses 2 and the remaining 1 gives (2,1).
    for (std::size_t i = 1; i < Path.size(); ++i) {
        const engine::Vector3 step = Path[i] - Path[i - 1];
        const float length = step.Magnitude();
        // The test for a positive length passes over repeated points, which would divide by zero.
        if (distance <= length && length > 0.0f) {
            return Path[i - 1] + step * (distance / length);
        }
        distance -= length;
    }
    // Reached when the distance exceeds the path, even by a rounding error.
    return Path.back();
}

TutorialPointer::Timing TutorialPointer::Times() const {
    Timing times{};
    times.appear = AppearSeconds;
    times.pressEnd = times.appear + PressSeconds;
    if (Kind == Gesture::Drag) {
        // A path of 6 units takes 2 seconds, one of 1.5 units is held to the 1 second minimum.
        // Since the travel is eased, DragSpeed is an average on longer paths.
        times.moveEnd = times.pressEnd + std::max(1.0f, PathLength() / DragSpeed);
    } else {
        // 0.4 + 0.32 + 0.14 + 0.7 puts this at 1.56 s; release then ends at 1.86, the fade at 2.31
        // and the loop at 2.86.
        times.moveEnd = times.appear + 2.0f * TapSeconds + TapGap + HoldAfterTaps;
    }
    times.releaseEnd = times.moveEnd + ReleaseSeconds;
    times.fadeEnd = times.releaseEnd + FadeSeconds;
    times.loop = times.fadeEnd + RestSeconds;
    return times;
}

float TutorialPointer::LoopSeconds() const {
    return Times().loop;
}

engine::Vector3 TutorialPointer::FingertipAt(float seconds) const {
    if (Kind == Gesture::DoubleTap || Path.size() < 2) {
        return Path.empty() ? engine::Vector3{} : Path.front();
    }
    const Timing times = Times();
    return PointAlong(PathLength() * Phase(seconds, times.pressEnd, times.moveEnd));
}

void TutorialPointer::Layout() {
    _laidOut = true;
    // Sized to match _trail, because PoseDrag reads both with one index.
    _trailDistances.assign(_trail.size(), -1.0f);
    if (Kind != Gesture::Drag || Path.size() < 2) {
        for (engine::SpriteRenderer* dot : _trail) {
            dot->Object().SetActive(false);
        }
        return;
    }
    const float length = PathLength();
    std::size_t used = 0;
    // Candidates sit at 0.16, 0.48, 0.8 and so on. One too near a path point is dropped without
    // using up a sprite, and when the sprites run out the rest of the path stays bare.
    for (float d = TrailSpacing * 0.5f; d < length && used < _trail.size(); d += TrailSpacing) {
        const engine::Vector3 at = PointAlong(d);
        const bool clear = std::none_of(Path.begin(), Path.end(), [&at](const engine::Vector3& p) {
            return (p - at).Magnitude() < TrailClearance;
        });
        if (clear) {
            _trail[used]->Object().SetPosition(at);
            _trailDistances[used] = d;
            ++used;
        }
    }
    for (std::size_t i = used; i < _trail.size(); ++i) {
        _trail[i]->Object().SetActive(false);
    }
    if (_goal != nullptr) {
        _goal->Object().SetPosition(Path.back());
    }
}

void TutorialPointer::OnEnable() {
    _time = 0.0f;
    if (!_laidOut) {
        Layout();
    }
    Pose(0.0f);
}

void TutorialPointer::Update() {
    if (_levelController != nullptr && _levelController->GetGameState() == GameState::Ended) {
        Object().SetActive(false);
        return;
    }
    if (Path.empty()) {
        return;
    }
    _time += GetEngine().GetTime().UnscaledDeltaTime();
    const float loop = LoopSeconds();
    if (_time >= loop) {
        // Keeping the remainder instead of starting at zero holds the rhythm steady, even after a
        // long frame: 6.0 s in a loop of 2.86 s becomes 0.28.
        _time = std::fmod(_time, loop);
    }
    Pose(_time);
}

void TutorialPointer::Pose(float seconds) {
    // Pose can be called from outside before the object is enabled, and PoseDrag needs the trail
    // distances.
    if (!_laidOut) {
        Layout();
    }
    if (Path.empty()) {
        return;
    }
    const Timing times = Times();
    // A drag with a single point has nowhere to go and is posed as a double tap on that point.
    if (Kind == Gesture::Drag && Path.size() >= 2) {
        PoseDrag(seconds, times);
    } else {
        PoseDoubleTap(seconds, times);
    }
    if (_goal != nullptr) {
        // A slow breath, so the ring reads as a place to go rather than as part of the node.
        const float breath =
            0.5f + 0.5f * std::sin(seconds * 2.0f * std::numbers::pi_v<float> / times.loop * 2.0f);
        // The sine makes two whole cycles per loop, so the ring doesn't jump when the time wraps.
        // Its size swings between 1.95 and 2.07, its alpha between 0.45 and 0.8.
        const float size = 1.95f + 0.12f * breath;
        _goal->Object().SetLocalScale({size, size, 1.0f});
        SetAlpha(_goal, 0.45f + 0.35f * breath);
    }
}

void TutorialPointer::PoseDrag(float seconds, const Timing& times) {
    const float shown =
        Phase(seconds, 0.0f, times.appear) * (1.0f - Phase(seconds, times.releaseEnd, times.fadeEnd));
    // Rises to 1 by pressEnd, holds there for the whole travel and falls back to 0 by releaseEnd.
    const float pressed =
        Phase(seconds, times.appear, times.pressEnd) - Phase(seconds, times.moveEnd, times.releaseEnd);
    // The hand comes in at 1.2, settles to 1 by the end of its appearance and shrinks to 0.86
    // while fully pressed.
    const float scale =
        1.0f + 0.2f * (1.0f - Phase(seconds, 0.0f, times.appear)) - (1.0f - PressedScale) * pressed;
    const float travelled = PathLength() * Phase(seconds, times.pressEnd, times.moveEnd);
    PoseHand(PointAlong(travelled), shown, scale);
    if (_touch != nullptr) {
        _touch->Object().SetPosition(PointAlong(travelled));
    }
    PoseTouch(0.8f * pressed * shown, 0.7f + 0.3f * pressed);
    for (std::size_t i = 0; i < _trail.size(); ++i) {
        const float d = _trailDistances[i];
        if (d < 0.0f) {
            continue;
        }
        // Dots light up as the finger passes them and fade with it at the end.
        const float lit = std::clamp((travelled - d) / TrailSpacing, 0.0f, 1.0f);
        // A dot at distance 0.8 is dark until the finger gets there and fully lit once it reaches
        // 1.12, one spacing further.
        SetAlpha(_trail[i], 0.85f * lit * shown);
    }
}

void TutorialPointer::PoseDoubleTap(float seconds, const Timing& times) {
    const float shown =
        Phase(seconds, 0.0f, times.appear) * (1.0f - Phase(seconds, times.releaseEnd, times.fadeEnd));
    const float firstTap = times.appear;
    // The taps run from 0.4 to 0.56 s and from 0.7 to 0.86 s. They don't overlap, so the larger of
    // the two values is the press at that moment.
    const float secondTap = firstTap + TapSeconds + TapGap;
    auto tap = [seconds](float start) {
        const float down = Phase(seconds, start, start + TapSeconds * 0.5f);
        const float up = Phase(seconds, start + TapSeconds * 0.5f, start + TapSeconds);
        return down - up;
    };
    const float pressed = std::max(tap(firstTap), tap(secondTap));
    const float scale =
        1.0f + 0.2f * (1.0f - Phase(seconds, 0.0f, times.appear)) - (1.0f - PressedScale) * pressed;
    PoseHand(Path.front(), shown, scale);
    if (_touch != nullptr) {
        _touch->Object().SetPosition(Path.front());
    }
    // Each tap sends out a ripple that grows and fades.
    const float sinceTap = seconds >= secondTap ? seconds - secondTap : seconds - firstTap;
    // A ripple needs 0.45 s but the second tap comes 0.3 s after the first, so the first ripple is
    // replaced two thirds of the way through. Before the first tap the value 1 makes it invisible.
    const float ripple = seconds >= firstTap ? std::clamp(sinceTap / 0.45f, 0.0f, 1.0f) : 1.0f;
    PoseTouch((1.0f - ripple) * 0.9f * shown, 0.6f + 0.9f * ripple);
}

void TutorialPointer::PoseHand(engine::Vector3 tip, float alpha, float scale) {
    if (_hand == nullptr) {
        return;
    }
    _hand->Object().SetPosition(tip);
    _hand->Object().SetLocalScale({HandSize * scale, HandSize * scale, 1.0f});
    SetAlpha(_hand, alpha);
}

void TutorialPointer::PoseTouch(float alpha, float scale) {
    if (_touch == nullptr) {
        return;
    }
    _touch->Object().SetLocalScale({TouchSize * scale, TouchSize * scale, 1.0f});
    SetAlpha(_touch, alpha);
}

} // namespace tarvelle
