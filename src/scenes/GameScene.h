// The game scene as code: which objects it holds, their templates and the references between them.
#pragma once

#include "engine/Engine.h"

#include <cstdint>
#include <optional>

namespace tarvelle {

inline constexpr const char* GameSceneName = "GameScene";

struct GameSceneOptions {
    // Opens this level instead of the highest unlocked one (tools and tests).
    std::optional<std::int32_t> openLevel;
    // False leaves every computer opponent switched off.
    bool computerPlayers = true;
};

// Builds the scene into the engine as one assembly: its components wake when it is complete.
void BuildGameScene(engine::Engine& engine, const GameSceneOptions& options = {});

// Registers the game scene under GameSceneName; returns its build index.
int RegisterGameScene(engine::Engine& engine, GameSceneOptions options = {});

} // namespace tarvelle
