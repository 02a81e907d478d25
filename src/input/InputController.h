// Turns the player's presses and drags into node targets. This build takes no pointer input yet.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class InputController final : public engine::Component {};

} // namespace tarvelle
