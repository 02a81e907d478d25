// One player of the scene (the human player or a computer player) and the colour it is drawn with.
#pragma once

#include "engine/Component.h"
#include "match/PlayerColor.h"

#include <cstdint>

namespace tarvelle {

// The scene holds six of these for its whole life; levels change only their Color.
// ID 0 is the human player, 1 to 5 the computer players; a level file numbers them from 1.
class PlayerController : public engine::Component {
public:
    std::int32_t ID = 0;
    PlayerColor Color;
};

} // namespace tarvelle
