/*
 * Assembles units and nodes as scene objects, giving each a layer, a circle collider sized from
 * GameSceneShapes, its look and its match components, and returns them with no position set.
 */
#include "scenes/MatchTemplates.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "match/NodeCollider.h"
#include "match/NodeController.h"
#include "match/UnitController.h"
#include "match/UnitSpawner.h"
#include "scenes/DressingTemplates.h"
#include "scenes/GameScene.h"
#include "scenes/NodeTemplate.h"
#include "scenes/SceneSounds.h"

namespace tarvelle {

using engine::Engine;
using engine::SceneObject;

SceneObject& MakeUnit(Engine& engine) {
    SceneObject& unit = engine.CreateObject("Unit");
    unit.SetLayer(GameSceneShapes::UnitsLayer);
    unit.AddComponent<engine::CircleCollider2D>().radius = GameSceneShapes::UnitRadius;
    unit.AddComponent<UnitController>();
    BuildUnitDrop(engine, unit);
    return unit;
}

SceneObject& MakeNode(Engine& engine, const std::shared_ptr<engine::AudioMixer>& mixer) {
    SceneObject& node = engine.CreateObject("Node");
    node.SetLayer(GameSceneShapes::NodesLayer);
    node.AddComponent<engine::CircleCollider2D>().radius = GameSceneShapes::NodeRadius;
    // Puts the NodeVisualizer and its child objects on the node, so they are already there when
    // the controller is added last.
    BuildNodeVisuals(engine, node);
    node.AddComponent<UnitSpawner>();
    auto& audio = node.AddComponent<engine::AudioSource>();
    // The source gets no clip here: NodeCollider holds both sounds, so nothing is meant to play as
    // the node appears.
    audio.playOnAwake = false;
    // Through the effects group, so muting the game silences conquests too.
    audio.outputMixer = mixer;
    audio.outputGroup = "Effects";
    auto& collider = node.AddComponent<NodeCollider>();
    // A raw pointer to a component of this same node, so the source must not be removed while the
    // collider uses it.
    collider._nodeTarvelleAudioSource = &audio;
    collider._conquer = SceneSounds::Get().Conquer;
    collider._lost = SceneSounds::Get().Lost;
    node.AddComponent<NodeController>();
    return node;
}

} // namespace tarvelle
