// Base of everything drawn in the world. The platform renderer draws the visible renderers with
// the lower sorting order first; an enabled component on an active object is visible.
#pragma once

#include "engine/Component.h"

#include <cstddef>
#include <cstdint>

namespace tarvelle::engine {

// What a renderer draws; the engine keeps one list of renderers for each, so the platform
// renderer finds them without testing the type of every component in the scene.
enum class RendererKind : std::uint8_t { Sprite, Line, Particles, Text, Mask };
inline constexpr std::size_t RendererKindCount = 5;

class Renderer : public Component {
public:
    int sortingOrder = 0;

    [[nodiscard]] bool IsVisible() const { return IsActiveAndEnabled(); }
    [[nodiscard]] RendererKind Kind() const { return _kind; }

protected:
    explicit Renderer(RendererKind kind) : _kind(kind) {}

private:
    friend class Engine;

    RendererKind _kind;
    std::size_t _listIndex = 0; // place in the engine's list of its kind
};

} // namespace tarvelle::engine
