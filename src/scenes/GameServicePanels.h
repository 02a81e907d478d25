// The game scene's game-service panels: the cloud-progress question and the sign-in offer, with
// their buttons bound to the panel component's handlers.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

class GpgsPanel;

GpgsPanel& BuildGameServicePanels(engine::Engine& engine);

} // namespace tarvelle
