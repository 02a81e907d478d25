#include "engine/RunningList.h"

#include <algorithm>

namespace tarvelle::engine {

namespace {

using Entries = std::vector<RunningList::Entry>;

constexpr std::size_t KeepPlacesFrom = 512;

Entries::iterator Find(Entries& entries, std::uint64_t order) {
    return std::lower_bound(entries.begin(), entries.end(), order,
                            [](const RunningList::Entry& e, std::uint64_t o) { return e.order < o; });
}

} // namespace

void RunningList::Insert(std::uint64_t order, Component& component) {
    ++_version;
    // Components mostly start in the order they were made: the end is the common new place.
    if (_entries.empty() || _entries.back().order < order) {
        _entries.push_back(Entry{order, &component});
        return;
    }
    const auto at = Find(_entries, order);
    if (at != _entries.end() && at->order == order) {
        _empty -= at->component == nullptr ? 1 : 0;
        at->component = &component;
        return;
    }
    _entries.insert(at, Entry{order, &component});
}

void RunningList::Remove(std::uint64_t order) {
    const auto at = Find(_entries, order);
    if (at != _entries.end() && at->order == order && at->component != nullptr) {
        ++_version;
        // A short list closes up at once (the walk then steps over nothing); a long one keeps
        // the place, so a busy fight's units do not move thousands of entries each time one goes.
        if (_entries.size() <= KeepPlacesFrom) {
            _entries.erase(at);
            return;
        }
        at->component = nullptr;
        ++_empty;
    }
}

void RunningList::Tidy() {
    if (_empty * 2 <= _entries.size()) {
        return;
    }
    ++_version;
    std::erase_if(_entries, [](const Entry& e) { return e.component == nullptr; });
    _empty = 0;
}

std::size_t RunningList::RunningCount() const {
    return _entries.size() - _empty;
}

Component* RunningList::Walk::Next() {
    const Entries& entries = _list._entries;
    if (_version != _list._version) {
        _version = _list._version;
        _next = static_cast<std::size_t>(
            std::upper_bound(entries.begin(), entries.end(), _last,
                             [](std::uint64_t o, const Entry& e) { return o < e.order; }) -
            entries.begin());
    }
    while (_next < entries.size()) {
        const Entry& e = entries[_next++];
        if (e.component != nullptr) {
            _last = e.order;
            return e.component;
        }
    }
    return nullptr;
}

} // namespace tarvelle::engine
