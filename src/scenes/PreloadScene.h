// The first scene of the game program: it holds nothing but the step to the game scene.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

inline constexpr const char* PreloadSceneName = "PreloadScene";

void BuildPreloadScene(engine::Engine& engine);

} // namespace tarvelle
