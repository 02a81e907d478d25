// The components a frame phase calls, in creation order: those started, enabled, not being
// destroyed and not yet known to lack the hook. Kept as components start, are enabled and are
// disabled, so a frame touches only the components that run (a pool's inactive units are never
// visited) and no list is rebuilt when components come and go.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvelle::engine {

class Component;

class RunningList {
public:
    struct Entry {
        std::uint64_t order = 0; // the component's creation number
        Component* component = nullptr;
    };

    void Insert(std::uint64_t order, Component& component);
    void Remove(std::uint64_t order);

    [[nodiscard]] const std::vector<Entry>& Entries() const { return _entries; }
    // Counts every change, so a walk through the list notices one made by a hook it called.
    [[nodiscard]] std::uint64_t Version() const { return _version; }
    // The first entry made after the given creation number.
    [[nodiscard]] std::size_t FirstAfter(std::uint64_t order) const;

private:
    std::vector<Entry> _entries;
    std::uint64_t _version = 0;
};

} // namespace tarvelle::engine
