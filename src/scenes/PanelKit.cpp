#include "scenes/PanelKit.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Slider.h"
#include "engine/Text.h"

#include <algorithm>
#include <utility>

namespace tarvelle::panels {

namespace {

using engine::Color;
using ui::Palette;

constexpr float PanelRadius = 30.0f;
// The drawn size only. A slider takes presses over its whole box, so the height given in its
// placement decides how easy it is to hit.
constexpr float KnobSide = 60.0f;
constexpr float TrackHeight = 16.0f;
// The knob reaches beyond the ends of the value range by half its side.
constexpr float TrackInset = KnobSide * 0.5f;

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

// True as soon as the anchors differ on one axis. The exact comparison holds because Centred and
// Pinned copy one point into both anchors.
bool IsStretched(const Placement& placement) {
    return placement.anchorMin.x != placement.anchorMax.x || placement.anchorMin.y != placement.anchorMax.y;
}

// Secondary leaves the switch for the shared return, so a value outside the enum also gets a
// colour.
Color FaceOf(ButtonLook look) {
    switch (look) {
    case ButtonLook::Primary:
        return Palette::Accent;
    case ButtonLook::Danger:
        return Palette::Warning;
    case ButtonLook::Secondary:
        break;
    }
    return Palette::Secondary;
}

// The tint that turns a face of one colour into another (each channel of the target no brighter
// than the face's).
Color TintTowards(Color face, Color target) {
    auto ratio = [](float from, float to) { return from > 0.0f ? std::min(1.0f, to / from) : 1.0f; };
    return {ratio(face.r, target.r), ratio(face.g, target.g), ratio(face.b, target.b), ratio(face.a, target.a)};
}

Color TextOn(ButtonLook look) {
    return look == ButtonLook::Primary ? Palette::AccentText : Palette::Text;
}

engine::Button& AddButtonBox(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                             const Placement& placement, std::function<void()> onClick, ButtonLook look) {
    engine::SceneObject& object = AddRect(engine, parent, name, placement);
    auto& face = object.AddComponent<engine::Image>();
    const float radius = std::min(24.0f, 0.5f * std::min(placement.size.x, placement.size.y));
    face.sprite = ui::RoundedBox(placement.size, radius, ui::BoxStyle::Button);
    face.color = FaceOf(look);
    auto& button = object.AddComponent<engine::Button>();
    button.targetGraphic = &face;
    // Pressed reads as pushed in; disabled turns every look into the same flat slate with a grey
    // label, so a button that does nothing now never passes for one that acts.
    button.colors.pressedColor = {0.70f, 0.70f, 0.72f, 1.0f};
    button.colors.disabledColor = TintTowards(face.color, Palette::DisabledFace);
    button.colors.disabledContentColor = Palette::DisabledText;
    if (onClick) {
        button.onClick.Add(std::move(onClick));
    }
    return button;
}

} // namespace

// With the anchors at opposite corners the size is added to the parent's own, so it must be zero
// here; the default of 100 would make the box overhang its parent.
Placement Stretch() {
    Placement placement;
    placement.anchorMin = {0.0f, 0.0f};
    placement.anchorMax = {1.0f, 1.0f};
    placement.size = {0.0f, 0.0f};
    return placement;
}

Placement Centred(engine::Vector2 at, engine::Vector2 size) {
    Placement placement;
    placement.anchorMin = at;
    placement.anchorMax = at;
    placement.size = size;
    return placement;
}

Placement Offset(engine::Vector2 offset, engine::Vector2 size) {
    return Pinned({0.5f, 0.5f}, offset, size);
}

// The offset moves the middle of the box, not its edge: to start at the parent's left side, a box
// needs half its own width as the x offset.
Placement Pinned(engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size) {
    Placement placement = Centred(anchor, size);
    placement.position = offset;
    return placement;
}

engine::SceneObject& AddCanvas(engine::Engine& engine, const std::string& name, engine::SceneObject* parent,
                               int sortingOrder) {
    engine::SceneObject& object = engine.CreateObject(name, parent);
    auto& canvas = object.AddComponent<engine::Canvas>();
    // Halfway between width and height: portrait and landscape screens of one size get the same
    // scale, and the shorter side never drops below ShortSideUnits up to 20:9.
    canvas.scaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = ReferenceResolution;
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = sortingOrder;
    return object;
}

engine::SceneObject& AddGroup(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement) {
    return AddRect(engine, parent, name, placement);
}

engine::SceneObject& AddPanel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement) {
    engine::SceneObject& panel = AddRect(engine, parent, name, placement);
    auto& face = panel.AddComponent<engine::Panel>();
    // A stretched placement holds no real width and height to cut a rounded sprite for, so the
    // cover is a plain, nearly opaque colour.
    if (IsStretched(placement)) {
        face.color = {0.04f, 0.05f, 0.08f, 0.94f};
    } else {
        face.sprite = ui::RoundedBox(placement.size, PanelRadius, ui::BoxStyle::Panel);
    }
    panel.SetActive(false);
    return panel;
}

engine::SceneObject& AddDim(engine::Engine& engine, engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& dim = AddRect(engine, parent, name, Stretch());
    dim.AddComponent<engine::Panel>().color = Palette::Dim;
    return dim;
}

ModalPanel AddModalPanel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                         engine::Vector2 cardSize) {
    engine::SceneObject& root = AddRect(engine, parent, name, Stretch());
    AddDim(engine, root, name + " Dim");
    // The card's face is lit and slightly translucent; an opaque box of its shape beneath it keeps
    // whatever lies behind (another panel, the level's numbers) from showing through.
    auto& backing = AddRect(engine, root, name + " Backing", Centred({0.5f, 0.5f}, cardSize))
                        .AddComponent<engine::Image>();
    backing.sprite = ui::RoundedBox(cardSize, PanelRadius, ui::BoxStyle::Button);
    backing.color = Palette::CardBacking;
    engine::SceneObject& card = AddPanel(engine, root, name + " Card", Centred({0.5f, 0.5f}, cardSize));
    card.SetActive(true);
    root.SetActive(false);
    return {root, card};
}

engine::Text& AddLabel(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                       const Placement& placement, std::string text, int fontSize) {
    auto& label = AddRect(engine, parent, name, placement).AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = Palette::Text;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // A label on a button must pass the press on to the button beneath it.
    label.raycastTarget = false;
    return label;
}

engine::Image& AddIcon(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                       const Placement& placement, ui::Icon icon) {
    auto& image = AddRect(engine, parent, name, placement).AddComponent<engine::Image>();
    image.sprite = ui::IconSprite(icon);
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

engine::Button& AddButton(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement, std::string label, std::function<void()> onClick,
                          ButtonLook look) {
    engine::Button& button = AddButtonBox(engine, parent, name, placement, std::move(onClick), look);
    // The label fills the button's whole box, and its default colour is replaced by one that reads
    // on the chosen face.
    AddLabel(engine, button.Object(), "Label", Stretch(), std::move(label), 30).color = TextOn(look);
    return button;
}

engine::Button& AddIconButton(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                              const Placement& placement, ui::Icon icon, std::function<void()> onClick,
                              ButtonLook look, std::string caption, int captionFontSize) {
    engine::Button& button = AddButtonBox(engine, parent, name, placement, std::move(onClick), look);
    // A button 300 wide and 96 high gets an icon of 96 * 0.56 = 53.76 units.
    const float side = std::min(placement.size.x, placement.size.y) * 0.56f;
    if (caption.empty()) {
        AddIcon(engine, button.Object(), "Icon", Centred({0.5f, 0.5f}, {side, side}), icon).color =
            TextOn(look);
        return button;
    }
    // Icon and caption are centred together; the caption's width is judged from its length, as
    // the font's glyphs average a little over half the font size.
    constexpr float Gap = 14.0f;
    // The room above and below the icon, 21.12 units at a height of 96. It is also the least room
    // kept at the left, so a long caption cannot push the icon out of the button.
    const float margin = (placement.size.y - side) * 0.5f;
    // The size counts bytes, so a letter stored in several bytes widens the guess and shifts the
    // pair to the left. It must be read here, before the caption is moved into the label.
    const float guessed = 0.56f * static_cast<float>(captionFontSize) * static_cast<float>(caption.size());
    // For the button of 300 by 96 and eight letters at size 28, the guess is 125.44 and the start
    // 0.5 * (300 - 53.76 - 14 - 125.44) = 53.4.
    const float start = std::max(margin, 0.5f * (placement.size.x - side - Gap - guessed));
    AddIcon(engine, button.Object(), "Icon", Pinned({0.0f, 0.5f}, {start + side * 0.5f, 0.0f}, {side, side}),
            icon)
        .color = TextOn(look);
    Placement text = Stretch();
    const float left = start + side + Gap;
    // Offset and size together put the text box's left edge at left and its right edge 8 units
    // inside the button. With left at 121.16 the offset is 56.58 and the size -129.16, so on a
    // width of 300 the box runs from 121.16 to 292.
    text.position = {(left - 8.0f) * 0.5f, 0.0f};
    text.size = {-left - 8.0f, 0.0f};
    auto& label = AddLabel(engine, button.Object(), "Label", text, std::move(caption), captionFontSize);
    label.alignment = engine::TextAnchor::MiddleLeft;
    label.color = TextOn(look);
    return button;
}

// The placement's width is the range the knob's middle travels, not the width that is drawn: track
// and knob stand out by 30 units at each end, which the surrounding layout has to leave free.
engine::Slider& AddSlider(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                          const Placement& placement) {
    engine::SceneObject& object = AddRect(engine, parent, name, placement);
    // An invisible face over the whole height, so a thumb need not hit the thin track.
    auto& hitArea = object.AddComponent<engine::Image>();
    hitArea.color = {1.0f, 1.0f, 1.0f, 0.0f};
    auto& slider = object.AddComponent<engine::Slider>();
    slider.targetGraphic = nullptr;

    // A range of 400 units gives a track of 460.
    const float trackWidth = placement.size.x + 2.0f * TrackInset;
    auto& track =
        AddIcon(engine, object, "Track", Centred({0.5f, 0.5f}, {trackWidth, TrackHeight}), ui::Icon::Knob);
    // AddIcon serves for its set-up, which lets presses through to the hit area. Its knob picture
    // is replaced, and the kept aspect is switched off because the bar is far from square.
    track.sprite = ui::RoundedBox({trackWidth, TrackHeight}, TrackHeight * 0.5f, ui::BoxStyle::Track);
    track.preserveAspect = false;
    track.color = {0.30f, 0.34f, 0.44f, 1.0f};

    engine::SceneObject& fillArea = AddRect(engine, object, "Fill Area", Stretch());
    engine::SceneObject& fill = AddRect(engine, fillArea, "Fill", Stretch());
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.color = Palette::Accent;
    fillImage.raycastTarget = false;
    auto* fillRect = fill.GetComponent<engine::RectTransform>();
    // Both y anchors sit on the middle line, so the height comes from sizeDelta alone: 12 units,
    // leaving 2 of the track visible above and below.
    fillRect->anchorMin.y = 0.5f;
    fillRect->anchorMax.y = 0.5f;
    // From near the track's left end, under the knob's reach beyond the value range, to the value.
    // The square end stays inside the track's round cap.
    constexpr float FillReach = TrackInset - 6.0f;
    // The added width of 24 and the shift of -12 move only the left edge, to 24 units before the
    // range; the right edge stays at the value. That is 6 units inside the track's end, where its
    // cap of radius 8 is still about 7.7 high to each side of the middle, enough for the fill's 6.
    fillRect->sizeDelta = {FillReach, TrackHeight - 4.0f};
    fillRect->anchoredPosition = {-FillReach * 0.5f, 0.0f};
    slider.fillRect = fillRect;

    // The knob comes last, after track and fill, and starts at the left end of the range. As an
    // icon it takes no presses itself.
    auto& knob =
        AddIcon(engine, object, "Handle", Centred({0.0f, 0.5f}, {KnobSide, KnobSide}), ui::Icon::Knob);
    slider.handleRect = knob.GetRectTransform();
    return slider;
}

} // namespace tarvelle::panels
