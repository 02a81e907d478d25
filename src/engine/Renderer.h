// Base of everything drawn in the world. The platform renderer draws the visible renderers with
// the lower sorting order first; an enabled component on an active object is visible.
#pragma once

#include "engine/Component.h"

namespace tarvelle::engine {

class Renderer : public Component {
public:
    int sortingOrder = 0;

    [[nodiscard]] bool IsVisible() const { return IsActiveAndEnabled(); }
};

} // namespace tarvelle::engine
