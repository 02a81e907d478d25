// The network game service's account screens as scene content: the account card that Options
// opens (the player's name and recovery code) and the keypad that takes another device's code.
#pragma once

#include "engine/Engine.h"

namespace tarvelle {

class NetworkGameService;

// Builds the screens under the service's object and fills in its AccountScreens.
void BuildAccountScreens(engine::Engine& engine, engine::SceneObject& owner, NetworkGameService& service);

} // namespace tarvelle
