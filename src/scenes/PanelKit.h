// The building blocks of every panel: a canvas, anchored boxes, rounded panels, labels, buttons
// and sliders in the menus' one style, so each screen is put together in a few lines.
#pragma once

#include "engine/Math.h"
#include "scenes/UiArt.h"

#include <functional>
#include <string>

namespace tarvelle::engine {
class Button;
class Engine;
class Image;
class SceneObject;
class Slider;
class Text;
} // namespace tarvelle::engine

namespace tarvelle::panels {

// The layout every canvas is made for: the shorter side of any phone screen from 16:9 to 20:9 is
// at least ShortSideUnits canvas units, so a box no wider or taller than that fits everywhere.
inline constexpr engine::Vector2 ReferenceResolution{1280.0f, 720.0f};
inline constexpr float ShortSideUnits = 640.0f;
// The smallest side of anything a thumb presses, in canvas units: 48 points on a 720x1280 phone
// of 320 dpi, the densest screen for its canvas scale.
inline constexpr float MinControlSide = 96.0f;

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
// A box of the given size moved from the middle of its parent by an offset in canvas units.
[[nodiscard]] Placement Offset(engine::Vector2 offset, engine::Vector2 size);
// A box pinned to a point of the parent (fractions) and moved from it by an offset.
[[nodiscard]] Placement Pinned(engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size);

enum class ButtonLook {
    // The one action a panel is about, in the accent colour.
    Primary,
    Secondary,
    Danger,
};

// A canvas covering the screen, drawn above the game's own canvases by sortingOrder.
engine::SceneObject& AddCanvas(engine::Engine& engine, const std::string& name, engine::SceneObject* parent,
                               int sortingOrder);
// An empty box for laying out its children; presses go through it.
engine::SceneObject& AddGroup(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement);
// A rounded dark panel that keeps presses from what lies beneath; it starts hidden. A stretched
// placement makes a plain full cover instead.
engine::SceneObject& AddPanel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement);
// A card in the middle of a translucent cover over the whole screen: showing or hiding the root
// shows or hides both. The root starts hidden.
struct ModalPanel {
    engine::SceneObject& root;
    engine::SceneObject& card;
};
ModalPanel AddModalPanel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                         engine::Vector2 cardSize);
// A translucent cover over the whole screen that keeps presses from the game; it starts shown.
engine::SceneObject& AddDim(engine::Engine& engine, engine::SceneObject& parent, const std::string& name);
engine::Text& AddLabel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                       const Placement& placement, std::string text, int fontSize = 30);
engine::Image& AddIcon(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                       const Placement& placement, ui::Icon icon);
engine::Button& AddButton(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement, std::string label, std::function<void()> onClick,
                          ButtonLook look = ButtonLook::Secondary);
// A button showing an icon, optionally with a caption beside it.
engine::Button& AddIconButton(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement, ui::Icon icon, std::function<void()> onClick,
                              ButtonLook look = ButtonLook::Secondary, std::string caption = {},
                              int captionFontSize = 28);
// A horizontal slider with a track, an accent fill and a round knob.
engine::Slider& AddSlider(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement);

} // namespace tarvelle::panels
