// Where a text block sits relative to its reference point or box: nine positions.
#pragma once

#include "engine/Math.h"

namespace tarvelle::engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// The anchor as a point of the text's box, 0 to 1 on each axis with y up: UpperLeft is (0, 1).
constexpr Vector2 TextAnchorPoint(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

} // namespace tarvelle::engine
