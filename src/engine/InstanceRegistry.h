// Every awake instance of one component type with the engine it belongs to, in the order they woke,
// so the engine finds the main camera or the canvases without walking the whole scene.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace tarvelle::engine {

class Engine;

// Shared by all engines (parallel simulations run one engine per thread), hence the lock; lookups
// compare the stored engine, never touching another engine's components.
template <typename T>
class InstanceRegistry {
public:
    static void Add(T& instance, const Engine& engine) {
        std::lock_guard lock(Shared().mutex);
        Shared().entries.push_back({&instance, &engine});
    }
    static void Remove(const T& instance) {
        std::lock_guard lock(Shared().mutex);
        std::erase_if(Shared().entries, [&](const Entry& e) { return e.instance == &instance; });
    }
    // The first instance of the engine, in waking order, that the test accepts; null when none does.
    template <typename Test>
    static T* FindFirst(const Engine& engine, Test test) {
        std::lock_guard lock(Shared().mutex);
        for (const Entry& e : Shared().entries) {
            if (e.engine == &engine && test(*e.instance)) {
                return e.instance;
            }
        }
        return nullptr;
    }
    // Replaces the contents of out (its capacity is reused) with the engine's accepted instances.
    template <typename Test>
    static void Collect(const Engine& engine, std::vector<T*>& out, Test test) {
        out.clear();
        std::lock_guard lock(Shared().mutex);
        for (const Entry& e : Shared().entries) {
            if (e.engine == &engine && test(*e.instance)) {
                out.push_back(e.instance);
            }
        }
    }

private:
    struct Entry {
        T* instance;
        const Engine* engine;
    };
    struct State {
        std::mutex mutex;
        std::vector<Entry> entries;
    };
    static State& Shared() {
        static State state;
        return state;
    }
};

} // namespace tarvelle::engine
