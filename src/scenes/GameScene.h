// The game scene as code: which objects it holds, their templates and the references between them.
#pragma once

#include "engine/EngineFwd.h"
#include "services/network/HttpTransport.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>

namespace tarvelle {

class LevelPreparation;
namespace replay {
struct Replay;
} // namespace replay

// The menu reloads the game scene by this name to go back to the start of a level.
inline constexpr const char* GameSceneName = "MenuScene";

// The contact shapes of the game scene and the layers they are on.
struct GameSceneShapes {
    static constexpr int UnitsLayer = 8;
    static constexpr int NodesLayer = 9;
    static constexpr float NodeRadius = 0.55f;
    static constexpr float UnitRadius = 0.12f;
    // Units are the commonest shape; a cell of a few unit diameters keeps the grid lists short.
    static constexpr float ContactCellSize = 0.6f;
};

struct GameSceneOptions {
    // Opens this level instead of the highest unlocked one (tools and tests).
    std::optional<std::int32_t> openLevel;
    // False leaves every computer opponent switched off.
    bool computerPlayers = true;
    // Shows the frames-per-second counter.
    bool showFps = false;
    // The game-service server of this run; empty: the one of the stored setting, if any.
    std::string serviceUrl;
    // How the platform reaches a server; without it the local stand-in serves.
    HttpTransportFactory transport;
    // Makes the generated levels away from the frame; none makes each one when it is opened.
    std::shared_ptr<LevelPreparation> levelPreparation;
    // Set: the win and fail panels offer "Watch", which hands the recorded match here (the program
    // plays it back once the frame is over). None: no Watch button.
    std::function<void(const replay::Replay&)> watchReplay;
};

// Builds the scene into the engine as one assembly: its components wake when it is complete.
void BuildGameScene(engine::Engine& engine, const GameSceneOptions& options = {});

// Registers the game scene under GameSceneName; returns its build index.
int RegisterGameScene(engine::Engine& engine, GameSceneOptions options = {});

} // namespace tarvelle
