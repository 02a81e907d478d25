// Every awake instance of one component type in one engine, in the order they woke, so the
// engine finds the main camera or the canvases without walking the whole scene.
#pragma once

#include "engine/Engine.h"

#include <algorithm>
#include <vector>

namespace tarvelle::engine {

template <typename T> class InstanceRegistry {
public:
    static void Add(T& instance, Engine& engine) { engine.Instances<T>().push_back(&instance); }
    static void Remove(const T& instance, Engine& engine) { std::erase(engine.Instances<T>(), &instance); }
    // The first instance, in waking order, that the test accepts; null when none does.
    template <typename Test> static T* FindFirst(Engine& engine, Test test) {
        for (T* instance : engine.Instances<T>()) {
            if (test(*instance)) {
                return instance;
            }
        }
        return nullptr;
    }
    // Replaces the contents of out (its capacity is reused) with the accepted instances.
    template <typename Test> static void Collect(Engine& engine, std::vector<T*>& out, Test test) {
        out.clear();
        for (T* instance : engine.Instances<T>()) {
            if (test(*instance)) {
                out.push_back(instance);
            }
        }
    }
};

} // namespace tarvelle::engine
