/*
 * Assembles the drawn objects of a level from components, taking sprites, materials and tints from
 * SceneArt and draw order from SceneOrder. The Make functions return a new parentless object,
 * while the Build functions add children and components to an object they are given. Scripts reach
 * the renderers and particles they drive through plain pointers set here, so those parts have to
 * live as long as the scripts.
 */
#include "scenes/DressingTemplates.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "presentation/BackgroundScript.h"
#include "presentation/ConquerAnimation.h"
#include "presentation/EdgeController.h"
#include "presentation/NodeConquerAnimDestruct.h"
#include "presentation/SizeRandomizer.h"
#include "presentation/UnitOwnerMark.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneOrder.h"

#include <array>

namespace tarvelle {

namespace {

using engine::Color;
using engine::SceneObject;

// The colour stays the same throughout and only the alpha moves: up to the peak by 20% of the
// lifetime, level until 70%, then down to zero. For the background motes, which live 14 seconds,
// that is a fade in over 2.8 seconds and a fade out from 9.8.
engine::Gradient Fading(Color color, float peak) {
    return engine::Gradient({{color, 0.0f}, {color, 1.0f}},
                            {{0.0f, 0.0f}, {peak, 0.2f}, {peak, 0.7f}, {0.0f, 1.0f}});
}

// Soft lights drifting behind the level, placed around the view's centre.
struct Decoration {
    // Local to the "Decorations" group, which is a child of the camera, so the lights keep their
    // place in the view when the camera moves.
    engine::Vector3 at;
    Color color;
};
constexpr std::array<Decoration, 5> Decorations{{
    {{-9.0f, 6.0f, 0.0f}, {0.45f, 0.55f, 1.0f, 0.07f}},
    {{8.5f, -5.0f, 0.0f}, {0.65f, 0.45f, 1.0f, 0.06f}},
    {{2.5f, 9.5f, 0.0f}, {0.4f, 0.8f, 0.9f, 0.05f}},
    {{-6.0f, -9.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.06f}},
    {{12.0f, 3.0f, 0.0f}, {0.7f, 0.6f, 1.0f, 0.05f}},
}};

} // namespace

void BuildUnitDrop(engine::Engine& engine, SceneObject& unit) {
    SceneObject& drop = engine.CreateObject("Drop", &unit);
    drop.SetLocalScale({0.36f, 0.36f, 1.0f});
    auto& sprite = drop.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = SceneArt::Get().unitDrop;
    sprite.sortingOrder = SceneOrder::Units;
    // The mark sits on the unit itself and reaches the sprite on the child through this pointer.
    unit.AddComponent<UnitOwnerMark>()._drop = &sprite;
}

SceneObject& MakeUnitDeadParticleObject(engine::Engine& engine) {
    SceneObject& effect = engine.CreateObject("Unit Dead Particle");
    auto& particles = effect.AddComponent<engine::ParticleSystem>();
    particles.duration = 0.35f;
    particles.looping = false;
    particles.startLifetime = 0.4f;
    particles.startSpeed = 1.4f;
    particles.startSize = 0.14f;
    particles.rateOverTime = 0.0f;
    // With a steady rate of zero, these eight particles at time 0 are the whole puff, well under
    // the limit of 16.
    particles.bursts.push_back(engine::ParticleBurst{0.0f, 8});
    particles.maxParticles = 16;
    // In world space the particles already out stay where they are, even if the pooled object is
    // moved.
    particles.simulationSpace = engine::ParticleSimulationSpace::World;
    particles.colorOverLifetime =
        engine::Gradient({{Color::White(), 0.0f}, {Color::White(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // The finished effect switches its object off, which hands it back to the pool.
    particles.stopAction = engine::ParticleStopAction::Disable;
    particles.sortingOrder = SceneOrder::UnitParticles;
    return effect;
}

SceneObject& MakeEdgeObject(engine::Engine& engine) {
    const SceneArt& art = SceneArt::Get();
    SceneObject& edge = engine.CreateObject("Edge");
    auto& line = edge.AddComponent<engine::LineRenderer>();
    line.startWidth = 0.18f;
    line.endWidth = 0.18f;
    line.sortingOrder = SceneOrder::Edges;
    auto& controller = edge.AddComponent<EdgeController>();
    controller._defaultMaterial = art.edgeDefault;
    controller._targetedMaterial = art.edgeTargeted;
    controller._defaultColor = {150, 168, 214, 110};
    controller._targetedColor = {255, 255, 255, 170};
    controller._attackedMaterial = art.edgeAttacked;
    controller._attackedAlpha = 120;
    return edge;
}

// The returned object is an empty parent. The sprite and both scripts are on its child "Ring", so
// code that wants them has to look one level down.
SceneObject& MakeConquerAnimObject(engine::Engine& engine) {
    SceneObject& pooled = engine.CreateObject("Node Conquer Anim");
    SceneObject& ring = engine.CreateObject("Ring", &pooled);
    auto& sprite = ring.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = SceneArt::Get().softRing;
    sprite.sortingOrder = SceneOrder::ConquerAnimation;
    ring.AddComponent<NodeConquerAnimDestruct>();
    ring.AddComponent<ConquerAnimation>();
    return pooled;
}

void BuildBackground(engine::Engine& engine, SceneObject& cameraObject) {
    const SceneArt& art = SceneArt::Get();
    if (auto* camera = cameraObject.GetComponent<engine::Camera>()) {
        // The clear colour is the corner pixel of the first picture, so any part of the view the
        // picture leaves open matches that corner. The list of backgrounds must not be empty,
        // since front() on an empty vector is undefined.
        camera->backgroundColor = Color(art.backgrounds.front()->GetTexture()->GetPixel32(0, 0));
    }
    // First among the camera's children: the nodes look for the background renderer there.
    SceneObject& background = engine.CreateObject("Background", &cameraObject);
    // The three layers lie 20, 19 and 18 units from the camera, picture farthest and motes
    // nearest.
    background.SetLocalPosition({0.0f, 0.0f, 20.0f});
    auto& picture = background.AddComponent<engine::SpriteRenderer>();
    picture.sprite = art.backgrounds.front();
    picture.sortingOrder = SceneOrder::Background;

    SceneObject& decorations = engine.CreateObject("Decorations", &cameraObject);
    decorations.SetLocalPosition({0.0f, 0.0f, 19.0f});
    for (const Decoration& d : Decorations) {
        SceneObject& light = engine.CreateObject("Light", &decorations);
        light.SetLocalPosition(d.at);
        auto& sprite = light.AddComponent<engine::SpriteRenderer>();
        sprite.sprite = art.glow;
        sprite.color = d.color;
        sprite.sortingOrder = SceneOrder::Decorations;
        auto& size = light.AddComponent<SizeRandomizer>();
        size.MinScale = 5.0f;
        size.MaxScale = 10.0f;
    }

    SceneObject& motes = engine.CreateObject("Background Particles", &cameraObject);
    motes.SetLocalPosition({0.0f, 0.0f, 18.0f});
    auto& particles = motes.AddComponent<engine::ParticleSystem>();
    particles.playOnAwake = false;
    particles.rateOverTime = 2.5f;
    particles.startLifetime = 14.0f;
    particles.startSpeed = 0.12f;
    particles.startSize = 0.14f;
    particles.shapeRadius = 16.0f;
    // About 2.5 motes a second living 14 seconds gives some 35 alive at once, so the limit of 48
    // doesn't cut the stream. Raising the rate or the lifetime means checking this product again.
    particles.maxParticles = 48;
    particles.simulationSpace = engine::ParticleSimulationSpace::World;
    particles.startColor = engine::Gradient(Color(0.7f, 0.8f, 1.0f), Color(0.85f, 0.75f, 1.0f));
    particles.colorOverLifetime = Fading(Color::White(), 0.35f);
    particles.sortingOrder = SceneOrder::BackgroundParticles;

    // Added last because it takes the addresses of the picture and the particles.
    auto& script = background.AddComponent<BackgroundScript>();
    script._colors = art.backgroundTints;
    script._backgrounds = art.backgrounds;
    script._sr = &picture;
    script._backgroundParticles = &particles;
}

} // namespace tarvelle
