// Multicast lists of typed callbacks; callbacks may add or remove entries while the list is invoked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarvelle::engine {

// Removes its callback from its list when destroyed; safe when the list is gone first.
class EventConnection {
public:
    EventConnection() = default;
    EventConnection(std::weak_ptr<void> state, void (*remove)(void*, std::uint64_t), std::uint64_t id)
        : _state(std::move(state)), _remove(remove), _id(id) {}
    EventConnection(EventConnection&& o) noexcept { *this = std::move(o); }
    EventConnection& operator=(EventConnection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            _state = std::move(o._state);
            _remove = o._remove;
            _id = std::exchange(o._id, 0);
        }
        return *this;
    }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    ~EventConnection() { Disconnect(); }

    void Disconnect() {
        if (_id != 0) {
            if (auto state = _state.lock()) {
                _remove(state.get(), _id);
            }
            _id = 0;
        }
    }
    [[nodiscard]] bool IsConnected() const { return _id != 0 && !_state.expired(); }

private:
    std::weak_ptr<void> _state;
    void (*_remove)(void*, std::uint64_t) = nullptr;
    std::uint64_t _id = 0;
};

// Callbacks run in the order they were added. One added during an invoke first runs in the next
// invoke; one removed during an invoke is not called if it has not run yet.
template <typename... Args> class EventList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = std::uint64_t;

    EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    Id Add(Callback callback) {
        const Id id = ++_state->nextId;
        _state->entries.push_back({id, std::make_shared<Callback>(std::move(callback))});
        return id;
    }

    // Adds a callback that lives as long as the returned connection.
    [[nodiscard]] EventConnection Connect(Callback callback) {
        const Id id = Add(std::move(callback));
        return EventConnection(std::weak_ptr<void>(_state), &EventList::RemoveThunk, id);
    }

    void Remove(Id id) { _state->Remove(id); }
    void Clear() {
        for (auto& entry : _state->entries) {
            entry.id = 0;
        }
        _state->pendingCompaction = true;
        _state->Compact();
    }

    void Invoke(Args... args) {
        // Keep the state alive even if a callback destroys the owner of this list.
        std::shared_ptr<State> state = _state;
        const std::size_t count = state->entries.size();
        ++state->invoking;
        for (std::size_t i = 0; i < count && i < state->entries.size(); ++i) {
            if (state->entries[i].id == 0) {
                continue;
            }
            // Hold the callable: the vector may grow, or the entry be removed, while it runs.
            std::shared_ptr<Callback> callback = state->entries[i].callback;
            (*callback)(args...);
        }
        --state->invoking;
        state->Compact();
    }

    [[nodiscard]] std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& entry : _state->entries) {
            n += entry.id != 0 ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Callback> callback;
    };
    struct State {
        std::vector<Entry> entries;
        Id nextId = 0;
        int invoking = 0;
        bool pendingCompaction = false;

        void Remove(Id id) {
            for (auto& entry : entries) {
                if (entry.id == id) {
                    entry.id = 0;
                    pendingCompaction = true;
                    break;
                }
            }
            Compact();
        }
        void Compact() {
            if (invoking > 0 || !pendingCompaction) {
                return;
            }
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            pendingCompaction = false;
        }
    };

    static void RemoveThunk(void* state, Id id) { static_cast<State*>(state)->Remove(id); }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

} // namespace tarvelle::engine
