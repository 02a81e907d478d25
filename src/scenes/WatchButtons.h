// The "Watch" buttons of the win and fail panels: they hand the match just recorded to the
// program, which plays it back.
#pragma once

#include "engine/EngineFwd.h"

#include <functional>

namespace tarvelle {

class GameMenuController;

namespace replay {
struct Replay;
} // namespace replay

void BuildWatchButtons(engine::Engine& engine, GameMenuController& menu,
                       std::function<void(const replay::Replay&)> watch);

} // namespace tarvelle
