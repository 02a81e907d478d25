/*
 * Runs a particle effect as a small state machine stepped once per frame. Update first ages, moves
 * and recolours the live particles and drops the expired ones, then lets a playing system emit for
 * the same stretch of time, and last checks whether a finished effect is due its stop action.
 * Bursts, the steady rate and outside callers share Emit, which holds the particle cap. The cycle
 * flag is kept apart from the state, so a paused cycle resumes where it was while a stopped one
 * starts over.
 */
#include "engine/ParticleSystem.h"

#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tarvelle::engine {

namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

void ParticleSystem::Awake() {
    const int seed = GetEngine().GetDecorativeRandom().Range(0, std::numeric_limits<int>::max());
    _random.Seed(static_cast<std::uint64_t>(seed));
    Reserve();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Clear();
        // Play returns early while playing and keeps the clock of a running cycle, so both are
        // reset first to make it start at time zero.
        _state = State::Stopped;
        _cycleRunning = false;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    _state = State::Stopped;
    _cycleRunning = false;
    // Dropping the pending finish means that switching the object off does not later trigger the
    // stop action.
    _finishPending = false;
    Clear();
}

void ParticleSystem::Play() {
    if (_state == State::Playing) {
        return;
    }
    if (!_cycleRunning) {
        _time = 0.0f;
        _emissionCredit = 0.0f;
        _cycleRunning = true;
    }
    _state = State::Playing;
    // Restarting before the last particle has died cancels the stop action still waiting.
    _finishPending = false;
}

void ParticleSystem::Pause() {
    _state = State::Paused;
}

void ParticleSystem::Stop(ParticleStopBehavior behavior) {
    const bool wasRunning = _state != State::Stopped || !_particles.empty();
    _state = State::Stopped;
    _cycleRunning = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        Clear();
    }
    // Stopping an idle, empty system owes no stop action, and a second Stop does not lose one
    // already owed.
    _finishPending = _finishPending || wasRunning;
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::Reserve() {
    const auto capacity = static_cast<std::size_t>(std::max(maxParticles, 0));
    if (_particles.capacity() < capacity) {
        _particles.reserve(capacity);
    }
}

void ParticleSystem::Emit(int count) {
    Reserve();
    const std::size_t limit = static_cast<std::size_t>(std::max(maxParticles, 0));
    for (int i = 0; i < count && _particles.size() < limit; ++i) {
        const float angle = _random.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const Vector2 direction{std::cos(angle), std::sin(angle)};
        // The distance is uniform along the radius, not over the area: about half the particles
        // start in the inner half, which is a quarter of the disc.
        const Vector2 offset = direction * (shapeRadius * _random.Value());
        Particle p;
        p.position = simulationSpace == ParticleSimulationSpace::World ? Object().Position() + Vector3(offset)
                                                                       : Vector3(offset);
        p.velocity = direction * startSpeed;
        p.startColor = startColor.Evaluate(_random.Value());
        p.color = Multiply(p.startColor, colorOverLifetime.Evaluate(0.0f));
        p.size = startSize;
        p.lifetime = startLifetime;
        _particles.push_back(p);
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    return simulationSpace == ParticleSimulationSpace::World ? particle.position
                                                             : Object().TransformPoint(particle.position);
}

void ParticleSystem::Update() {
    if (_state == State::Paused) {
        return;
    }
    const float dt = GetEngine().GetTime().DeltaTime();
    // Simulating before emitting keeps this frame's new particles at age zero until the next one.
    Simulate(dt);
    if (_state == State::Playing) {
        AdvanceEmission(dt);
    }
    if (_finishPending && _state == State::Stopped && _particles.empty()) {
        _finishPending = false;
        ApplyStopAction();
    }
}

void ParticleSystem::Simulate(float dt) {
    // Where a particle is and its colour are only drawn; its age decides when the effect ends.
    if (GetEngine().DrawsNothing()) {
        for (Particle& p : _particles) {
            p.age += dt;
        }
    } else {
        for (Particle& p : _particles) {
            p.age += dt;
            p.position = p.position + Vector3(p.velocity * dt);
            p.color = Multiply(p.startColor, colorOverLifetime.Evaluate(p.NormalizedAge()));
        }
    }
    // Keeps the order of the survivors, so the draw order does not flicker.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::AdvanceEmission(float dt) {
    const float cycle = std::max(duration, MinimumDuration);
    float remaining = dt;
    while (remaining > 0.0f && _cycleRunning) {
        const float left = cycle - _time;
        const bool reachesEnd = remaining >= left;
        const float from = _time;
        const float to = reachesEnd ? cycle : _time + remaining;
        for (const ParticleBurst& burst : bursts) {
            // Half-open, so a burst on the seam between two slices fires once; one timed at or
            // past the cycle's end does not fire.
            if (burst.time >= from && burst.time < to) {
                Emit(burst.count);
            }
        }
        // At rate 10 and 0.016 s frames the credit grows by 0.16; the seventh frame reaches 1.12,
        // emits one particle and keeps 0.12.
        _emissionCredit += std::max(rateOverTime, 0.0f) * (reachesEnd ? left : remaining);
        if (_emissionCredit >= 1.0f) {
            const float whole = std::floor(_emissionCredit);
            // The whole part is spent even if the cap blocks Emit, so a full system builds up no
            // backlog.
            _emissionCredit -= whole;
            Emit(static_cast<int>(std::min(whole, static_cast<float>(std::numeric_limits<int>::max() / 2))));
        }
        _time = to;
        // Time past the end goes to the next cycle: with a cycle of 1 s, a clock at 0.9 and a 0.25
        // s frame, 0.1 finishes this one and 0.15 opens the next.
        remaining = reachesEnd ? remaining - left : 0.0f;
        if (reachesEnd) {
            if (looping) {
                _time = 0.0f;
            } else {
                _cycleRunning = false;
                _state = State::Stopped;
                _finishPending = true;
            }
        }
    }
}

void ParticleSystem::ApplyStopAction() {
    switch (stopAction) {
    case ParticleStopAction::None:
        break;
    case ParticleStopAction::Disable:
        Object().SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        GetEngine().Destroy(Object());
        break;
    }
}

} // namespace tarvelle::engine
