/*
 * Copies the target's position each frame while one is set, until Disable switches the pooled
 * object off and forgets the target.
 */
#include "presentation/NodeConquerAnimDestruct.h"

#include "engine/SceneObject.h"

namespace tarvelle {

void NodeConquerAnimDestruct::Update() {
    if (engine::SceneObject* target = _target.Get()) {
        Object().SetPosition(target->Position());
    }
}

void NodeConquerAnimDestruct::Disable() {
    // With a parent, the parent is what gets switched off.
    engine::SceneObject* pooled = Object().Parent() != nullptr ? Object().Parent() : &Object();
    pooled->SetActive(false);
    _target.Reset();
}

} // namespace tarvelle
