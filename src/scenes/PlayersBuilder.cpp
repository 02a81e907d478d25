#include "ai/AIDifficultyManager.h"
#include "ai/RandomTargetAi.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "match/PlayerController.h"
#include "scenes/SceneBuilders.h"

#include <string>

namespace tarvelle {

namespace {

constexpr int FirstPlayerLayer = 10;
constexpr int PlayerCount = 6;

} // namespace

void BuildPlayers(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& options) {
    for (int i = 0; i < PlayerCount; ++i) {
        engine.SetLayerName(FirstPlayerLayer + i, "Player " + std::to_string(i));
    }
    // Before the players: it starts first, so on a level change it has moved its restart counts to
    // the new level before the opponents initialise for it.
    auto& aiManager = engine.CreateObject("AI Difficulty").AddComponent<AIDifficultyManager>();
    refs.aiManager.Set(aiManager);
    for (int id = 0; id < PlayerCount; ++id) {
        engine::SceneObject& object = engine.CreateObject("Player " + std::to_string(id));
        object.SetLayer(FirstPlayerLayer + id);
        auto& player = object.AddComponent<PlayerController>();
        player.ID = id;
        if (id > 0) {
            auto& ai = object.AddComponent<RandomTargetAi>();
            ai._aiManager = &aiManager;
            ai.SetEnabled(options.computerPlayers);
        }
        refs.players.push_back(&player);
    }
}

} // namespace tarvelle
