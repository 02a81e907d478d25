/*
 * Draws one random factor at start and sizes the object evenly with it.
 */
#include "presentation/SizeRandomizer.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace tarvelle {

void SizeRandomizer::Start() {
    const float s = GetEngine().GetDecorativeRandom().Range(MinScale, MaxScale);
    // Replaces any local scale set earlier rather than multiplying it.
    Object().SetLocalScale({s, s, s});
}

} // namespace tarvelle
