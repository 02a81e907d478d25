/*
 * Waits for Duration each time it is enabled, then disables the NodeConquerAnimDestruct on the
 * same object, if there is one.
 */
#include "scenes/ConquerAnimTimer.h"

#include "engine/SceneObject.h"
#include "presentation/NodeConquerAnimDestruct.h"

namespace tarvelle {

void ConquerAnimTimer::OnEnable() {
    WaitThen(Duration, [this] {
        if (auto* follower = Object().GetComponent<NodeConquerAnimDestruct>()) {
            follower->Disable();
        }
    });
}

} // namespace tarvelle
