// The game menu as scene content: the init panel, the in-game interface, the pause, win and fail
// panels, the options screen, the quit question and the network notice, with the skip-level panel
// and the rate prompt on the same canvas, all bound to the menu controller's handlers.
#pragma once

#include "engine/EngineFwd.h"

#include <memory>

namespace tarvelle::engine {
class AudioMixer;
}

namespace tarvelle {

class AIDifficultyManager;
class GameMenuController;
class LevelController;
class MatchSummary;
class MobileFps;

// The menu canvas with every panel and the controller on it; its click sound plays through the
// mixer's "Effects" group. The end cards show the summary's story of the match, if there is one.
GameMenuController& BuildGameMenu(engine::Engine& engine, LevelController& controller,
                                  AIDifficultyManager& aiManager,
                                  const std::shared_ptr<engine::AudioMixer>& mixer,
                                  MatchSummary* summary = nullptr);

// The frames-per-second counter, drawn in the top left corner of the screen.
MobileFps& BuildFpsCounter(engine::Engine& engine);

} // namespace tarvelle
