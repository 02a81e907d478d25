// A reference to a node marker that can tell whether the marker is still there. Markers name
// their level id Id(), which hides the engine's object id that engine::Handle reads, so this
// one follows the marker's scene object instead.
#pragma once

#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace tarvelle {

template <typename T> class MarkerHandle {
public:
    MarkerHandle() = default;
    MarkerHandle(T* marker) // NOLINT: made from a plain pointer wherever one is stored
        : _object(marker != nullptr ? &marker->Object() : nullptr), _marker(marker) {}

    // Null once the marker's object is destroyed (markers never go without their object).
    [[nodiscard]] T* Get() const { return _object.IsAlive() ? _marker : nullptr; }
    void Reset() { *this = MarkerHandle(); }

private:
    engine::Handle<engine::SceneObject> _object;
    T* _marker = nullptr;
};

} // namespace tarvelle
