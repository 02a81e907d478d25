/*
 * Builds canvases, panels, labels and buttons as scene objects with their components already set.
 * A Placement made by Stretch or Centred goes in, and AddRect copies it into the new object's
 * RectTransform, the step that panels, labels and buttons share. Canvases are made without a
 * Placement and serve as the parents on which the rest is laid out.
 */
#include "services/ServicePanels.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"

#include <utility>

namespace tarvelle::panels {

namespace {

// The object is created under its parent first, and the caller then adds the visible component to
// the object returned.
engine::SceneObject& AddRect(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                             const Placement& placement) {
    engine::SceneObject& object = engine.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = placement.anchorMin;
    rect.anchorMax = placement.anchorMax;
    rect.anchoredPosition = placement.position;
    rect.sizeDelta = placement.size;
    return object;
}

} // namespace

Placement Stretch() {
    Placement placement;
    placement.anchorMin = {0.0f, 0.0f};
    placement.anchorMax = {1.0f, 1.0f};
    // Replaces Placement's default of 100 by 100; with the anchors on the parent's corners, zero
    // extra size makes the element exactly fill it.
    placement.size = {0.0f, 0.0f};
    return placement;
}

Placement Centred(engine::Vector2 at, engine::Vector2 size) {
    Placement placement;
    // Both anchors share one point, so the size is the element's own and does not grow with the
    // parent. For example, at {0.5, 0.25} the box sits halfway across and a quarter of the way
    // along the vertical axis.
    placement.anchorMin = at;
    placement.anchorMax = at;
    placement.size = size;
    return placement;
}

engine::SceneObject& AddCanvas(engine::Engine& engine, const std::string& name, engine::SceneObject* parent,
                               int sortingOrder) {
    engine::SceneObject& object = engine.CreateObject(name, parent);
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280.0f, 720.0f};
    // Halfway between scaling by width and by height, so neither alone decides the scale on
    // screens that are not 16:9.
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = sortingOrder;
    return object;
}

engine::SceneObject& AddPanel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement) {
    engine::SceneObject& panel = AddRect(engine, parent, name, placement);
    panel.AddComponent<engine::Panel>().color = engine::Color{0.08f, 0.09f, 0.12f, 0.94f};
    // Content can be added while the panel is hidden; whoever owns it must activate it to show it.
    panel.SetActive(false);
    return panel;
}

engine::Text& AddLabel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                       const Placement& placement, std::string text, int fontSize) {
    auto& label = AddRect(engine, parent, name, placement).AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // A label on a button must pass the press on to the button beneath it.
    label.raycastTarget = false;
    return label;
}

engine::Button& AddButton(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement, std::string label, std::function<void()> onClick) {
    engine::SceneObject& object = AddRect(engine, parent, name, placement);
    auto& background = object.AddComponent<engine::Image>();
    background.color = engine::Color{0.22f, 0.45f, 0.78f, 1.0f};
    auto& button = object.AddComponent<engine::Button>();
    // The button's graphic is the image on its own object, so the two belong together.
    button.targetGraphic = &background;
    button.onClick.Add(std::move(onClick));
    // The label is a child that fills the button, so its text stays centred at whatever size the
    // placement gives.
    AddLabel(engine, object, "Label", Stretch(), std::move(label), 24).color = engine::Color::White();
    return button;
}

} // namespace tarvelle::panels
