// A user-interface picture: a sprite (or a plain rectangle without one) filling its rectangle.
#pragma once

#include "engine/Graphic.h"
#include "engine/Sprite.h"

#include <memory>

namespace tarvelle::engine {

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    // Fits the sprite inside the rectangle without stretching it.
    bool preserveAspect = false;
};

// The background of a panel; being a raycast target, it keeps presses from what lies beneath.
class Panel : public Image {};

} // namespace tarvelle::engine
