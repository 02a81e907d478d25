// The tutorials' own picture: a pointing hand, painted once per thread at first use. Its sprite is
// one world unit across at scale 1, with its pivot on the fingertip, so a gesture places the tip.
#pragma once

#include "engine/Sprite.h"

#include <memory>

namespace tarvelle {

struct TutorialArt {
    std::shared_ptr<const engine::Sprite> hand;

    static const TutorialArt& Get();
};

} // namespace tarvelle
