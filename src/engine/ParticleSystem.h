// A particle effect: emits particles over time and in bursts, moves them and colours them over
// their life. The simulation runs on scaled game time and is deterministic for a seeded engine.
//
// States: stopped (nothing is emitted; live particles play out), playing (emitting), paused
// (everything frozen). A non-looping system stops by itself after its duration.
#pragma once

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <memory>
#include <span>
#include <vector>

namespace tarvelle::engine {

enum class ParticleSimulationSpace { Local = 0, World = 1 };
enum class ParticleStopBehavior { StopEmitting = 0, StopEmittingAndClear = 1 };
// What happens to the object once the system has stopped and its last particle died.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

struct ParticleBurst {
    float time = 0.0f; // seconds into each cycle
    int count = 0;
};

struct Particle {
    Vector3 position; // in the system's simulation space
    Vector2 velocity; // world units per second
    Color startColor;
    Color color; // start colour times the colour over lifetime
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;

    [[nodiscard]] float NormalizedAge() const { return lifetime > 0.0f ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem() : Renderer(RendererKind::Particles) {}
    // The shortest cycle; shorter durations are read as this.
    static constexpr float MinimumDuration = 0.05f;

    // --- main
    float duration = 5.0f;
    bool looping = true;
    // Restarts the effect whenever the object becomes active (pooled effects replay on reuse).
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    // Each new particle takes the colour at a random point of this gradient.
    Gradient startColor;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // --- emission
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;

    // --- shape: particles start within this radius of the centre and fly outwards
    float shapeRadius = 0.0f;

    // --- colour over lifetime, multiplied into the start colour
    Gradient colorOverLifetime;

    std::shared_ptr<const Sprite> sprite;

    void Play();
    void Pause();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear();
    // Emits at once, whatever the state, as far as maxParticles allows.
    void Emit(int count);

    [[nodiscard]] bool IsPlaying() const { return _state == State::Playing; }
    [[nodiscard]] bool IsPaused() const { return _state == State::Paused; }
    // Stopped with no particle left.
    [[nodiscard]] bool IsStopped() const { return _state == State::Stopped && _particles.empty(); }
    // Playing, or particles are still alive.
    [[nodiscard]] bool IsAlive() const { return _state == State::Playing || !_particles.empty(); }
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(_particles.size()); }
    [[nodiscard]] std::span<const Particle> Particles() const { return _particles; }
    // Seconds into the current cycle.
    [[nodiscard]] float Time() const { return _time; }
    [[nodiscard]] Vector3 WorldPosition(const Particle& particle) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };

    void Simulate(float dt);
    void AdvanceEmission(float dt);
    void Reserve();
    void ApplyStopAction();

    State _state = State::Stopped;
    bool _cycleRunning = false;  // a cycle was started and has not ended (survives a pause)
    bool _finishPending = false; // stopped after running; the stop action waits for the last particle
    float _time = 0.0f;
    float _emissionCredit = 0.0f; // fraction of a particle owed by the emission rate
    std::vector<Particle> _particles;
    // Its own stream, seeded from the engine's decorative one: effects consume many draws, and how
    // many depends on frame timing and art settings, which must not shift other effects' draws.
    Random _random;
};

} // namespace tarvelle::engine
