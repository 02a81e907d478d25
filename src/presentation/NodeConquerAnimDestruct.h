// Keeps a conquer animation on the node it plays for, and hands the pooled animation back.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tarvelle {

class NodeConquerAnimDestruct final : public engine::Component {
public:
    void SetTarget(engine::SceneObject* target) { _target = target; }
    void Reset() { _target.Reset(); }
    // Called by the animation when it ends: the pooled object is free again.
    void Disable();

    [[nodiscard]] engine::SceneObject* Target() const { return _target.Get(); }

protected:
    void Update() override;

private:
    engine::Handle<engine::SceneObject> _target;
};

} // namespace tarvelle
