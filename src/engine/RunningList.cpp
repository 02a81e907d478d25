#include "engine/RunningList.h"

#include <algorithm>

namespace tarvelle::engine {

namespace {

bool Before(const RunningList::Entry& entry, std::uint64_t order) {
    return entry.order < order;
}

} // namespace

void RunningList::Insert(std::uint64_t order, Component& component) {
    // Components usually start in the order they were made: the end is the common place.
    auto at = _entries.end();
    if (!_entries.empty() && _entries.back().order > order) {
        at = std::lower_bound(_entries.begin(), _entries.end(), order, Before);
    }
    _entries.insert(at, Entry{order, &component});
    ++_version;
}

void RunningList::Remove(std::uint64_t order) {
    const auto at = std::lower_bound(_entries.begin(), _entries.end(), order, Before);
    if (at != _entries.end() && at->order == order) {
        _entries.erase(at);
        ++_version;
    }
}

std::size_t RunningList::FirstAfter(std::uint64_t order) const {
    const auto at = std::upper_bound(_entries.begin(), _entries.end(), order,
                                     [](std::uint64_t o, const Entry& entry) { return o < entry.order; });
    return static_cast<std::size_t>(at - _entries.begin());
}

} // namespace tarvelle::engine
