// The builders of the game scene, one per concern. Each makes its objects and puts what others
// use into the scene's references; WireScene then connects them, after one check that all is there.
#pragma once

#include "scenes/GameScene.h"
#include "scenes/SceneReferences.h"

namespace tarvelle {

// The game manager, the game services, analytics and the ad service: they survive scene loads.
void BuildSurvivors(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& options);
void BuildCamera(engine::Engine& engine, SceneReferences& refs);
// The difficulty manager and the six players with their computer opponents.
void BuildPlayers(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& options);
// The pools and the level builder with their templates.
void BuildLevelObjects(engine::Engine& engine, SceneReferences& refs);
// The colour selector, which the match controller reads the colour table from.
void BuildSelectors(engine::Engine& engine, SceneReferences& refs);
void BuildMatchController(engine::Engine& engine, SceneReferences& refs);
// The player's input; after the match controller, which it needs.
void BuildInput(engine::Engine& engine, SceneReferences& refs);
// The interface: canvases, menu panels with the feature selectors and the panels of the services.
void BuildMenus(engine::Engine& engine, SceneReferences& refs, const GameSceneOptions& options);

// Sets the references between the builders' objects; fails naming anything a builder left out.
void WireScene(const SceneReferences& refs);

} // namespace tarvelle
