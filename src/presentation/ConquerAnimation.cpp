/*
 * Plays the ring from elapsed game time: enabling the object rewinds it, Update advances it, and
 * at full progress the NodeConquerAnimDestruct beside it is told to disable.
 */
#include "presentation/ConquerAnimation.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "presentation/NodeConquerAnimDestruct.h"

#include <algorithm>

namespace tarvelle {

void ConquerAnimation::Awake() {
    _sprite = Object().GetComponent<engine::SpriteRenderer>();
    _follower = Object().GetComponent<NodeConquerAnimDestruct>();
}

void ConquerAnimation::OnEnable() {
    _elapsed = 0.0f;
    // Applied at once, so a reused object does not show the faded end of its last run.
    Apply(0.0f);
}

void ConquerAnimation::Update() {
    _elapsed += GetEngine().GetTime().DeltaTime();
    // The last frame usually overshoots; without the cap the ring would start to shrink and its
    // alpha go negative.
    const float progress = std::min(Progress(), 1.0f);
    Apply(progress);
    if (progress >= 1.0f && _follower != nullptr) {
        _follower->Disable();
    }
}

void ConquerAnimation::Apply(float progress) {
    // Fast out, slow end: the ring leaps from the node and settles as it fades.
    const float eased = 1.0f - (1.0f - progress) * (1.0f - progress);
    // Halfway, eased is 0.75, so the default scale is 0.6 + 1.6 * 0.75 = 1.8 and the alpha 0.45.
    const float s = StartScale + (EndScale - StartScale) * eased;
    Object().SetLocalScale({s, s, 1.0f});
    if (_sprite != nullptr) {
        _sprite->color.a = StartAlpha * (1.0f - progress);
    }
}

} // namespace tarvelle
