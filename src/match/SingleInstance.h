// The one live instance of a component kind in an engine (the match controller, the game manager).
#pragma once

#include "engine/Engine.h"

namespace tarvelle {

// Kept per engine rather than in a static, so engines on parallel threads (and engines made one
// after another by tests) never see each other's instances, and a destroyed one is never returned.
template <typename T> class SingleInstance {
public:
    [[nodiscard]] static T* Get() {
        engine::Engine* engine = engine::Engine::CurrentOrNull();
        return engine != nullptr ? Get(*engine) : nullptr;
    }
    [[nodiscard]] static T* Get(engine::Engine& engine) {
        auto& slot = engine.template Instances<T>();
        return slot.empty() ? nullptr : slot.front();
    }
    static void Set(T& instance) {
        auto& slot = instance.GetEngine().template Instances<T>();
        slot.assign(1, &instance);
    }
    static void ClearIf(T& instance) {
        auto& slot = instance.GetEngine().template Instances<T>();
        if (!slot.empty() && slot.front() == &instance) {
            slot.clear();
        }
    }
};

} // namespace tarvelle
