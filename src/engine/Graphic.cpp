/*
 * Looks the rectangle up on the owning object at each call, storing nothing.
 */
#include "engine/Graphic.h"

#include "engine/RectTransform.h"
#include "engine/SceneObject.h"

namespace tarvelle::engine {

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

} // namespace tarvelle::engine
