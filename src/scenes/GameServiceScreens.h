// The local game service's own screens as scene content: the sign-in prompt, the achievements and
// leaderboard screens and the saved-games selection, bound to the service's controls.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

class ServiceScreenControls;

// Builds the screens under the service's object (so they live as long as it does) and fills in its
// screen widgets. The saved-games list shows this many rows.
inline constexpr int SavedGameRows = 3;
void BuildGameServiceScreens(engine::Engine& engine, engine::SceneObject& owner,
                             ServiceScreenControls& service);

} // namespace tarvelle
