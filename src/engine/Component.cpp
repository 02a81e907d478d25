/*
 * Links a component to the engine that runs it, reached through its object. Enabling and disabling
 * pass to the engine, timed work to its Routines. WaitThen and Every wrap their action in a step
 * function and share StartRoutine's check that the component is active and enabled.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <atomic>

namespace tarvelle::engine {

std::uint32_t Component::NextKind() {
    // Engines on other threads (the level preparer's) may number their first classes at the same time.
    static std::atomic<std::uint32_t> next{1};
    // Relaxed order is enough, as only the number's uniqueness matters.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Engine& Component::GetEngine() const {
    return _object->GetEngine();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // Here only the flag changes; the engine is not told.
    if (!_awoken || _destroyRequested || !_object->ActiveInHierarchy()) {
        return;
    }
    if (enabled) {
        GetEngine().Enable(*this);
    } else {
        GetEngine().Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyRequested && _object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(std::function<RoutineStep()> step) {
    if (!IsActiveAndEnabled()) {
        Log::Error("A routine of a component on '" + _object->name +
                   "' was not started: the component is disabled or its object inactive. Enable it first.");
        return {};
    }
    Engine& engine = GetEngine();
    const RoutineHandle handle = engine.Routines().Start(*this, std::move(step), engine.GetTime().GameTime(),
                                                         engine.GetTime().FrameCount());
    // Checked again because Start has already run the first step. The caller then gets a stopped
    // routine's handle.
    if (!IsActiveAndEnabled()) {
        engine.Routines().Stop(handle); // its first step disabled the owner
    }
    return handle;
}

RoutineHandle Component::WaitThen(float seconds, std::function<void()> act) {
    // The step keeps waited between its two calls: with 2 seconds, the first asks for the wait and
    // the second, 2 seconds of game time later, acts and ends.
    return StartRoutine([seconds, act = std::move(act), waited = false]() mutable {
        if (!waited) {
            waited = true;
            return RoutineStep::WaitSeconds(seconds);
        }
        act();
        return RoutineStep::Done();
    });
}

RoutineHandle Component::Every(float seconds, std::function<void()> act) {
    // It never returns Done, so only a stop ends it. The first act runs before the caller has the
    // handle.
    return StartRoutine([seconds, act = std::move(act)] {
        act();
        return RoutineStep::WaitSeconds(seconds);
    });
}

void Component::StopRoutine(RoutineHandle& handle) {
    GetEngine().Routines().Stop(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    GetEngine().Routines().StopAllOf(*this);
}

} // namespace tarvelle::engine
