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
        std::uint64_t order = 0;       // the component's creation number
        Component* component = nullptr; // null while it does not run: a pooled unit keeps its place
    };

    // A component that ran before (a unit back from its pool) takes its old place again, so
    // the list moves only when a component runs for the first time.
    void Insert(std::uint64_t order, Component& component);
    void Remove(std::uint64_t order);
    // Outside a walk: drops the places of components that stopped, once they are many.
    void Tidy();

    // Goes through the running components in creation order. A hook called on the way may start
    // or stop others: one made before the component just given waits for the next walk, a later
    // one is given (or passed over) when the walk gets there, as if the list were read then.
    class Walk {
    public:
        explicit Walk(const RunningList& list) : _list(list), _version(list._version) {}
        [[nodiscard]] Component* Next();

    private:
        const RunningList& _list;
        std::uint64_t _version;
        std::uint64_t _last = 0; // creation numbers start at 1
        std::size_t _next = 0;
    };

    [[nodiscard]] std::size_t RunningCount() const;
    // Every entry with a component names that component's creation number, in rising order.
    template <typename OrderOf> [[nodiscard]] bool Consistent(OrderOf orderOf) const {
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            const Entry& e = _entries[i];
            if ((i > 0 && _entries[i - 1].order >= e.order) ||
                (e.component != nullptr && orderOf(*e.component) != e.order)) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<Entry> _entries; // by creation number
    std::size_t _empty = 0;      // entries without a component
    std::uint64_t _version = 0;  // counts changes, so a walk notices one made by a hook it called
};

} // namespace tarvelle::engine
