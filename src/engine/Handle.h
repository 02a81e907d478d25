// Generational ids and handles: a handle to a destroyed object says so instead of dangling.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvelle::engine {

struct ObjectId {
    std::uint32_t index = 0; // 0 is never used, so a default id is "none"
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    [[nodiscard]] constexpr bool IsNone() const { return index == 0; }
};

// The slot table behind handles; a slot's generation changes when its object is destroyed.
class ObjectRegistry {
public:
    ObjectId Register(void* object);
    void Unregister(ObjectId id);
    [[nodiscard]] void* Resolve(ObjectId id) const {
        if (id.index == 0 || id.index >= _slots.size()) {
            return nullptr;
        }
        const Slot& slot = _slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    [[nodiscard]] std::size_t LiveCount() const { return _live; }

private:
    struct Slot {
        void* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> _slots{Slot{}};
    std::vector<std::uint32_t> _free;
    std::size_t _live = 0;
};

// Implemented by SceneObject and Component: what a handle needs to find its target again.
class Identified {
public:
    [[nodiscard]] ObjectId Id() const { return _id; }
    [[nodiscard]] const ObjectRegistry* Registry() const { return _registry; }

protected:
    Identified() = default;
    ~Identified() = default;

private:
    friend class Engine;
    friend class SceneObject;
    ObjectId _id;
    const ObjectRegistry* _registry = nullptr;
};

// A reference that can tell whether its object is still alive. Empty handles are never alive.
template <typename T> class Handle {
public:
    Handle() = default;
    Handle(T* object) // NOLINT: a handle is made from a plain pointer wherever one is stored
        : _object(object), _id(object ? object->Id() : ObjectId{}),
          _registry(object ? object->Registry() : nullptr) {}

    [[nodiscard]] T* Get() const {
        if (_object == nullptr || _registry == nullptr || _registry->Resolve(_id) == nullptr) {
            return nullptr;
        }
        return _object;
    }
    [[nodiscard]] bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const { return Get(); }
    void Reset() { *this = Handle(); }
    // True when both name the same object, alive or not.
    [[nodiscard]] bool Refers(const T* object) const {
        return object != nullptr && _object == object && _id == object->Id();
    }

private:
    T* _object = nullptr;
    ObjectId _id;
    const ObjectRegistry* _registry = nullptr;
};

} // namespace tarvelle::engine
