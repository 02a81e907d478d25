/*
 * Hands out slot ids, reusing the last freed slot first; raising the generation on release makes
 * older ids of that slot stop resolving.
 */
#include "engine/Handle.h"

namespace tarvelle::engine {

ObjectId ObjectRegistry::Register(void* object) {
    std::uint32_t index = 0;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back(Slot{});
    }
    _slots[index].object = object;
    ++_live;
    return {index, _slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    // An unknown or already released id changes nothing.
    if (Resolve(id) == nullptr) {
        return;
    }
    Slot& slot = _slots[id.index];
    slot.object = nullptr;
    ++slot.generation;
    // On wrap-around 0 is skipped, the generation of a default id.
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    _free.push_back(id.index);
    --_live;
}

} // namespace tarvelle::engine
