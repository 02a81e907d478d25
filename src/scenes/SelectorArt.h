// The pictures of the feature selectors, painted once per process and shared: the start-mode and
// bonus switch icons (white, to be tinted), the colour swatch and its selection mark, and the
// bonus badges of the bonus explanation in their final colours.
#pragma once

#include "engine/Sprite.h"
#include "match/Enums.h"

#include <memory>

namespace tarvelle::selectorart {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

enum class Picture {
    SingleStart,
    DualStart,
    BonusOff,
    BonusOn,
    // A round colour swatch with a soft light from above, white to be tinted.
    Swatch,
    // The ring around the chosen swatch.
    SelectionRing,
    CheckMark,
};

[[nodiscard]] SpritePtr Get(Picture picture);
// The node's badge of a bonus type, large: a dark face inside a light rim, over a soft glow.
[[nodiscard]] SpritePtr BonusBadge(NodeBonusType bonus);

} // namespace tarvelle::selectorart
