// Showing and hiding the scene objects a menu component was given, any of which the scene may
// leave out.
#pragma once

#include "engine/SceneObject.h"

#include <vector>

namespace tarvelle {

inline void SetShown(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

inline void SetAllShown(const std::vector<engine::SceneObject*>& objects, bool shown) {
    for (engine::SceneObject* object : objects) {
        SetShown(object, shown);
    }
}

} // namespace tarvelle
