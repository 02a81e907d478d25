// Building blocks for the game-service panels: anchored rectangles, labels and buttons over the
// engine's widgets, so each panel is put together in a few lines.
#pragma once

#include "engine/Math.h"

#include <functional>
#include <string>

namespace tarvelle::engine {
class Button;
class Engine;
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle::panels {

// Where an element sits in its parent: anchors as fractions of the parent, then an offset and size.
struct Placement {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 position;
    engine::Vector2 size{100.0f, 100.0f};
};

[[nodiscard]] Placement Stretch();
// A box of the given size centred at a point of the parent given in fractions.
[[nodiscard]] Placement Centred(engine::Vector2 at, engine::Vector2 size);

// A canvas covering the screen, drawn above the game's own canvases by sortingOrder.
engine::SceneObject& AddCanvas(engine::Engine& engine, const std::string& name, engine::SceneObject* parent,
                               int sortingOrder);
// A panel with a background that keeps presses from what lies beneath; it starts hidden.
engine::SceneObject& AddPanel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement);
engine::Text& AddLabel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                       const Placement& placement, std::string text, int fontSize = 28);
engine::Button& AddButton(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement, std::string label, std::function<void()> onClick);

} // namespace tarvelle::panels
