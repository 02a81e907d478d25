#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelGeneratorParams.h"
#include "match/LevelController.h"
#include "match/MatchSummary.h"
#include "match/SceneObjectPool.h"
#include "menus/ColorSelector.h"
#include "presentation/NodeNumbers.h"
#include "replay/ReplayRecorder.h"
#include "scenes/ColorTable.h"
#include "scenes/DressingTemplates.h"
#include "scenes/InputTemplates.h"
#include "scenes/MatchTemplates.h"
#include "scenes/NodeTemplate.h"
#include "scenes/SceneBuilders.h"
#include "scenes/SceneSounds.h"
#include "scenes/TutorialTemplates.h"

namespace tarvelle {

namespace {

using engine::Engine;
using engine::SceneObject;

SceneObjectPool& MakePool(Engine& engine, const char* name, Engine::Template objectTemplate, int size) {
    SceneObject& object = engine.CreateObject(name);
    auto& pool = object.AddComponent<SceneObjectPool>();
    pool._template = std::move(objectTemplate);
    pool._poolSize = size;
    return pool;
}

} // namespace

void BuildLevelObjects(Engine& engine, SceneReferences& refs) {
    engine.SetLayerName(GameSceneShapes::UnitsLayer, "Units");
    engine.SetLayerName(GameSceneShapes::NodesLayer, "Nodes");
    engine::Physics2D& physics = engine.GetPhysics();
    physics.SetLayerCollision(GameSceneShapes::NodesLayer, GameSceneShapes::NodesLayer, false);
    physics.SetCellSize(GameSceneShapes::ContactCellSize);

    refs.unitsPool.Set(MakePool(engine, "Units Pool", MakeUnit, 200));
    refs.unitDeadParticlePool.Set(
        MakePool(engine, "Unit Dead Particle Pool", MakeUnitDeadParticleObject, 40));
    refs.conquerAnimPool.Set(MakePool(engine, "Node Conquer Anim Pool", MakeConquerAnimObject, 6));

    SceneObject& level = engine.CreateObject("Level");
    refs.nodesContainer.Set(engine.CreateObject("Nodes", &level));
    refs.edgesContainer.Set(engine.CreateObject("Edges", &level));
    SceneObject& builderObject = engine.CreateObject("Level Builder");
    refs.levelParams.Set(builderObject.AddComponent<LevelGeneratorParams>());
    auto& builder = builderObject.AddComponent<LevelBuilder>();
    builder._nodeTemplate = [mixer = refs.mixer](Engine& e) -> SceneObject& { return MakeNode(e, mixer); };
    builder._disabledNodeTemplate = MakeDisabledNodeObject;
    builder._edgeTemplate = MakeEdgeObject;
    refs.levelBuilder.Set(builder);
}

void BuildSelectors(Engine& engine, SceneReferences& refs) {
    SceneObject& selectors = engine.CreateObject("Menus");
    auto& colorSelector = selectors.AddComponent<ColorSelector>();
    colorSelector.PlayerColors = MakePlayerColors();
    refs.colorSelector.Set(colorSelector);
    // After the colour selector and before the match controller: it puts the chosen palette into
    // the colour table before the players are dressed from it.
    BuildPlayerPalette(selectors, colorSelector);
    // Before the nodes, which ask it what their number shows from their first set-up on.
    selectors.AddComponent<NodeNumbers>();
}

void BuildInput(Engine& engine, SceneReferences& refs) {
    refs.inputController.Set(BuildInputObject(engine, refs.levelController.Get(), *refs.players.at(0)));
}

void BuildMatchController(Engine& engine, SceneReferences& refs) {
    // Before the controller, which makes the first tutorial as it wakes.
    MakeTutorialTexts(engine);
    SceneObject& controllerObject = engine.CreateObject("Level Controller");
    auto& audio = controllerObject.AddComponent<engine::AudioSource>();
    audio.playOnAwake = false;
    audio.outputGroup = "Effects";
    refs.levelControllerAudio.Set(audio);
    auto& controller = controllerObject.AddComponent<LevelController>();
    controller._tutorialTemplates = TutorialTemplates();
    controller._victory = SceneSounds::Get().Victory;
    controller._fail = SceneSounds::Get().Fail;
    refs.levelController.Set(controller);
    // After the controller: it listens to the match from the controller's first state on.
    auto& summary = engine.CreateObject("Match Summary").AddComponent<MatchSummary>();
    summary._levelController = &controller;
    refs.matchSummary.Set(summary);
    // After the controller: it records each match from the controller's own start.
    controllerObject.AddComponent<replay::ReplayRecorder>();
}

} // namespace tarvelle
