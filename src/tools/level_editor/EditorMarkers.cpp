/*
 * Builds the two marker objects from sprites, text and a line, using the shared scene art. A node
 * marker is a root carrying NodeEdScript, with child objects for its enabled look, disabled look,
 * selection ring and bonus icon; the script's fields are pointed at the parts as they are made. An
 * edge marker is a single object holding both the line and the script that moves it.
 */
#include "tools/level_editor/EditorMarkers.h"

#include "engine/Engine.h"
#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "scenes/ColorTable.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneOrder.h"
#include "tools/level_editor/EdgeEdScript.h"
#include "tools/level_editor/NodeEdScript.h"

namespace tarvelle {

namespace {

using engine::Color32;
using engine::SceneObject;
using engine::SpriteRenderer;

// Serves as colour entry 0 and as the disc's first colour, so the two agree.
constexpr Color32 Neutral{172, 184, 212, 255};
constexpr Color32 Ink{10, 14, 32, 255};
// World units per font pixel of the marker's labels.
constexpr float NumberSize = 0.56f / 48.0f;
constexpr float UnitsSize = 0.4f / 48.0f;

// The size becomes the object's own scale, which children would inherit. Parts that belong
// together therefore hang under an unscaled parent and not under one another's sprites.
SpriteRenderer& AddSprite(engine::Engine& engine, const char* name, SceneObject& parent,
                          const SceneArt::SpritePtr& sprite, engine::Vector2 size, int order, Color32 color) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.SetLocalScale({size.x, size.y, 1.0f});
    auto& renderer = object.AddComponent<SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = order;
    renderer.color = color;
    return renderer;
}

// Centred both ways, so a number of any length stays in the middle of its parent.
engine::TextMesh& AddText(engine::Engine& engine, const char* name, SceneObject& parent, float characterSize,
                          Color32 color, int order) {
    SceneObject& object = engine.CreateObject(name, &parent);
    auto& text = object.AddComponent<engine::TextMesh>();
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.alignment = engine::TextAlignment::Center;
    text.characterSize = characterSize;
    text.color = color;
    text.sortingOrder = order;
    return text;
}

} // namespace

// Neutral goes in first, which moves each player's colour up by one place and lets the player
// number serve as the index.
std::vector<engine::Color> EditorPlayerColors() {
    std::vector<engine::Color> colors{engine::Color(Neutral)};
    for (const PlayerColor& set : MakePlayerColors()) {
        colors.emplace_back(set.CoreColor);
    }
    return colors;
}

// The marker starts out enabled, unselected and neutral, with no bonus icon chosen.
SceneObject& MakeNodeMarker(engine::Engine& engine) {
    const SceneArt& art = SceneArt::Get();
    SceneObject& root = engine.CreateObject("Node Marker");
    auto& marker = root.AddComponent<NodeEdScript>();
    marker._playerColors = EditorPlayerColors();

    // At 2.5 it is larger than the 1.85 extra start ring, which has the same sorting order, so the
    // two differ by size when both are shown.
    marker._selectionGraphic = &AddSprite(engine, "Selection", root, art.softRing, {2.5f, 2.5f},
                                          SceneOrder::NodeGlow, {255, 255, 255, 235});
    marker._selectionGraphic->Object().SetActive(false);

    // An empty group: switching this one object hides the disc, shadow, rim, number and start
    // units together.
    SceneObject& enabled = engine.CreateObject("Enabled", &root);
    marker._enabledGraphic = &enabled;
    marker._additionalNodeGraphic = &AddSprite(engine, "Extra Start", enabled, art.softRing, {1.85f, 1.85f},
                                               SceneOrder::NodeGlow, {255, 255, 255, 255});
    AddSprite(engine, "Shadow", enabled, art.glow, {2.0f, 2.0f}, SceneOrder::Underlay, {4, 6, 18, 190});
    // The pointer is kept because this is the sprite that carries the player's colour; the shadow
    // and rim keep theirs and need no field.
    marker._playerGraphic =
        &AddSprite(engine, "Disc", enabled, art.disc, {1.1f, 1.1f}, SceneOrder::Liquid, Neutral);
    AddSprite(engine, "Rim", enabled, art.coreRing, {1.1f, 1.1f}, SceneOrder::Core, {255, 255, 255, 120});
    marker._maxUnitsText = &AddText(engine, "Player Number", enabled, NumberSize, Ink, SceneOrder::NodeText);

    SceneObject& units = engine.CreateObject("Start Units", &enabled);
    // The offset is on the group, so the backdrop and its text move as one.
    units.SetLocalPosition({0.0f, -0.95f, 0.0f});
    // One below the text's order, so the backdrop cannot cover the number.
    AddSprite(engine, "Backdrop", units, art.disc, {0.74f, 0.5f}, SceneOrder::NodeText - 1,
              {70, 82, 120, 255});
    marker._startUnitsText =
        &AddText(engine, "Start Units Text", units, UnitsSize, {236, 240, 250, 255}, SceneOrder::NodeText);

    SceneObject& disabled = engine.CreateObject("Disabled", &root);
    marker._disabledGraphic = &disabled;
    AddSprite(engine, "Hole", disabled, art.disc, {0.96f, 0.96f}, SceneOrder::DisabledNode, {8, 11, 26, 255});
    // One above the hole, so the rim is drawn over the edge of the dark disc.
    AddSprite(engine, "Rim", disabled, art.disabledRing, {1.0f, 1.0f}, SceneOrder::DisabledNode + 1,
              {140, 152, 188, 170});
    // Hidden at first, since the enabled group is showing and only one of the two looks should be
    // seen.
    disabled.SetActive(false);

    // Hangs from the root and not from either group, so switching between the enabled and disabled
    // looks leaves it alone.
    SceneObject& badge = engine.CreateObject("Bonus", &root);
    badge.SetLocalPosition({0.6f, 0.6f, 0.0f});
    // Made without a sprite; the icons to choose from are stored in the marker just below.
    marker._bonusTypeDisplay = &AddSprite(engine, "Bonus Icon", badge, nullptr, {0.5f, 0.5f},
                                          SceneOrder::BonusIcon, {236, 240, 250, 255});
    // Runs over the marker's slots, so the art must have at least as many bonus backgrounds. The
    // index is the same in both.
    for (std::size_t i = 0; i < marker._bonusTypeIcons.size(); ++i) {
        marker._bonusTypeIcons[i] = art.bonusBackgrounds[i];
    }
    return root;
}

SceneObject& MakeEdgeMarker(engine::Engine& engine) {
    SceneObject& edge = engine.CreateObject("Edge Marker");
    auto& line = edge.AddComponent<engine::LineRenderer>();
    line.startWidth = 0.14f;
    line.endWidth = 0.14f;
    line.material = SceneArt::Get().edgeDefault;
    line.sortingOrder = SceneOrder::Edges;
    auto& marker = edge.AddComponent<EdgeEdScript>();
    // Without this pointer Refresh returns at once and the line would never follow its nodes.
    marker._line = &line;
    return edge;
}

} // namespace tarvelle
