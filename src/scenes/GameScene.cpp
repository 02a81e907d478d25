#include "scenes/GameScene.h"

#include "engine/Engine.h"
#include "match/LevelController.h"
#include "scenes/MusicTemplate.h"
#include "scenes/OpeningLevel.h"
#include "scenes/SceneBuilders.h"

namespace tarvelle {

void BuildGameScene(engine::Engine& engine, const GameSceneOptions& options) {
    engine::Engine::Assembly assembly(engine);
    SceneReferences refs;
    // Components wake in the order they are added once the scene is built: the survivors first, so
    // the profile is loaded before the match controller reads the selected level; the opening level
    // between them; the difficulty manager before the players; the selectors before the match
    // controller, which drives them.
    BuildSurvivors(engine, refs, options);
    if (options.openLevel) {
        engine.CreateObject("Opening Level").AddComponent<OpeningLevel>().Level = *options.openLevel;
    }
    BuildCamera(engine, refs);
    BuildPlayers(engine, refs, options);
    BuildLevelObjects(engine, refs);
    BuildSelectors(engine, refs);
    BuildMatchController(engine, refs);
    refs.levelController.Get()._levelPreparation = options.levelPreparation.get();
    BuildInput(engine, refs);
    BuildMenus(engine, refs, options);
    BuildMusic(engine, refs.mixer);
    WireScene(refs);
    assembly.Close();
}

int RegisterGameScene(engine::Engine& engine, GameSceneOptions options) {
    engine.RegisterScene(GameSceneName, [options](engine::Engine& e) { BuildGameScene(e, options); });
    return engine.SceneCount() - 1;
}

} // namespace tarvelle
