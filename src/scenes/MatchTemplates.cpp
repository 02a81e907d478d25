#include "scenes/MatchTemplates.h"

#include "engine/AudioSource.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "match/NodeCollider.h"
#include "match/NodeController.h"
#include "match/UnitController.h"
#include "match/UnitSpawner.h"
#include "menus/Tutorial1Controller.h"
#include "menus/Tutorial2Controller.h"
#include "menus/Tutorial3Controller.h"
#include "presentation/EdgeController.h"
#include "presentation/NodeConquerAnimDestruct.h"
#include "presentation/NodeVisualizer.h"
#include "scenes/ConquerAnimTimer.h"
#include "scenes/GameScene.h"
#include "scenes/SceneSounds.h"

namespace tarvelle {

using engine::Engine;
using engine::SceneObject;

SceneObject& MakeUnit(Engine& engine) {
    SceneObject& unit = engine.CreateObject("Unit");
    unit.SetLayer(GameSceneShapes::UnitsLayer);
    unit.AddComponent<engine::CircleCollider2D>().radius = GameSceneShapes::UnitRadius;
    unit.AddComponent<UnitController>();
    SceneObject& sprite = engine.CreateObject("Drop", &unit);
    sprite.AddComponent<engine::SpriteRenderer>().sortingOrder = 5;
    return unit;
}

SceneObject& MakeUnitDeadParticle(Engine& engine) {
    SceneObject& effect = engine.CreateObject("Unit Dead Particle");
    auto& particles = effect.AddComponent<engine::ParticleSystem>();
    particles.duration = 0.35f;
    particles.looping = false;
    particles.startLifetime = 0.35f;
    particles.startSpeed = 1.2f;
    particles.startSize = 0.12f;
    particles.rateOverTime = 0.0f;
    particles.bursts.push_back(engine::ParticleBurst{});
    particles.bursts.back().count = 8;
    particles.maxParticles = 16;
    particles.simulationSpace = engine::ParticleSimulationSpace::World;
    // The finished effect switches its object off, which hands it back to the pool.
    particles.stopAction = engine::ParticleStopAction::Disable;
    particles.sortingOrder = 6;
    return effect;
}

SceneObject& MakeConquerAnim(Engine& engine) {
    SceneObject& pooled = engine.CreateObject("Node Conquer Anim");
    SceneObject& ring = engine.CreateObject("Ring", &pooled);
    ring.AddComponent<engine::SpriteRenderer>().sortingOrder = 4;
    ring.AddComponent<NodeConquerAnimDestruct>();
    ring.AddComponent<ConquerAnimTimer>();
    return pooled;
}

SceneObject& MakeNode(Engine& engine) {
    SceneObject& node = engine.CreateObject("Node");
    node.SetLayer(GameSceneShapes::NodesLayer);
    node.AddComponent<engine::CircleCollider2D>().radius = GameSceneShapes::NodeRadius;
    node.AddComponent<NodeVisualizer>();
    node.AddComponent<UnitSpawner>();
    auto& audio = node.AddComponent<engine::AudioSource>();
    audio.playOnAwake = false;
    auto& collider = node.AddComponent<NodeCollider>();
    collider._nodeTarvelleAudioSource = &audio;
    collider._conquer = SceneSounds::Get().Conquer;
    collider._lost = SceneSounds::Get().Lost;
    node.AddComponent<NodeController>();
    node.AddComponent<engine::SpriteRenderer>().sortingOrder = 2;
    return node;
}

SceneObject& MakeDisabledNode(Engine& engine) {
    SceneObject& node = engine.CreateObject("Disabled Node");
    node.AddComponent<engine::SpriteRenderer>().sortingOrder = 1;
    return node;
}

SceneObject& MakeEdge(Engine& engine) {
    SceneObject& edge = engine.CreateObject("Edge");
    auto& line = edge.AddComponent<engine::LineRenderer>();
    line.startWidth = 0.08f;
    line.endWidth = 0.08f;
    edge.AddComponent<EdgeController>();
    return edge;
}

namespace {

template <typename Tutorial> Engine::Template TutorialTemplate(const char* name) {
    return [name](Engine& engine) -> SceneObject& {
        SceneObject& tutorial = engine.CreateObject(name);
        tutorial.AddComponent<Tutorial>();
        return tutorial;
    };
}

} // namespace

std::vector<Engine::Template> TutorialTemplates() {
    return {TutorialTemplate<Tutorial1Controller>("Tutorial 1"),
            TutorialTemplate<Tutorial2Controller>("Tutorial 2"),
            TutorialTemplate<Tutorial3Controller>("Tutorial 3")};
}

} // namespace tarvelle
