/*
 * Turns short tables of hint specs into tutorial object trees: a controller, a hidden panel under
 * it, and one hint per spec with a finger gesture and a text card. MakeTutorialTexts has to run
 * before a template is invoked, because each template looks up the TutorialTexts instance at that
 * moment and throws when there is none. The level's nodes have to exist by then too: node names
 * are resolved once, through LevelController::Instance(), and the gesture and the card get copies
 * of the positions. A missing node costs a hint its finger, while its card is still made.
 */
#include "scenes/TutorialTemplates.h"

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "match/LevelController.h"
#include "match/NodeController.h"
#include "menus/Tutorial1Controller.h"
#include "menus/Tutorial2Controller.h"
#include "menus/Tutorial3Controller.h"
#include "menus/TutorialHintCard.h"
#include "menus/TutorialPointer.h"
#include "menus/TutorialTexts.h"
#include "presentation/UprightInView.h"
#include "scenes/PanelKit.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneOrder.h"
#include "scenes/TutorialArt.h"
#include "scenes/UiArt.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace tarvelle {

namespace {

using engine::Engine;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Above the units and the conquer animation: a hint is read over the match.
constexpr int TrailOrder = SceneOrder::ConquerAnimation + 1;
// Consecutive orders keep the touch ring over the trail and the hand over both.
constexpr int TouchOrder = SceneOrder::ConquerAnimation + 2;
constexpr int HandOrder = SceneOrder::ConquerAnimation + 3;
// Under the menus, which cover the cards when they open.
constexpr int CardSortingOrder = 5;
constexpr Vector2 CardSize{600.0f, 132.0f};
constexpr int TitleFontSize = 30;
constexpr int DetailFontSize = 24;
// The card's top sits this far below the lowest node a hint names, under the finger's picture.
constexpr float CardBelowNodes = 1.9f;
// Every drag gets this many dots up front, whatever the length of its path.
constexpr int TrailDots = 40;
constexpr float TrailDotSize = 0.3f;
// The hand leans a little, as a right hand reaching over the screen does.
constexpr float HandLean = -18.0f;

// A node a hint names: by its place in the builder's order or by its Id, as its tutorial does.
struct NodeName {
    // Index is a position in the level graph's Nodes list, Id is compared with
    // NodeController::Id(); the two need not agree for the same node.
    enum class By { Index, Id };
    By by = By::Index;
    std::int32_t value = 0;
};

constexpr NodeName At(std::int32_t index) {
    return {NodeName::By::Index, index};
}
constexpr NodeName WithId(std::int32_t id) {
    return {NodeName::By::Id, id};
}

// The tables in TutorialTemplates fill this by position, so the order of the fields matters there.
struct HintSpec {
    TutorialPointer::Gesture gesture = TutorialPointer::Gesture::Drag;
    // The nodes the finger passes, in order; a tap names one.
    std::vector<NodeName> nodes;
    // Indexes into the level's text array.
    std::size_t title = 0;
    std::size_t detail = 1;
    // The hint's own active flag when it is made. The panel above it starts inactive either way.
    bool shownByTemplate = false;
};

// Gives nullopt for an index outside the list or an Id that no node has. With three nodes At(2)
// resolves and At(3) does not. If two nodes shared an Id, the first in the list would win.
std::optional<Vector3> PositionOf(const std::vector<NodeController*>& nodes, NodeName name) {
    if (name.by == NodeName::By::Index) {
        if (name.value >= 0 && static_cast<std::size_t>(name.value) < nodes.size()) {
            return nodes[static_cast<std::size_t>(name.value)]->Object().Position();
        }
        return std::nullopt;
    }
    for (const NodeController* node : nodes) {
        if (node->Id() == name.value) {
            return node->Object().Position();
        }
    }
    return std::nullopt;
}

// The named nodes' places; none when the level lacks one of them (a record not laid out for it).
std::optional<std::vector<Vector3>> PlacesOf(const std::vector<NodeName>& names) {
    const LevelController* controller = LevelController::Instance();
    if (controller == nullptr) {
        return std::nullopt;
    }
    std::vector<Vector3> places;
    for (const NodeName& name : names) {
        const std::optional<Vector3> place = PositionOf(controller->Graph().Nodes, name);
        // All or nothing: one unresolved name drops the whole list, so the finger is not led along
        // a path with a stop left out.
        if (!place) {
            return std::nullopt;
        }
        // Depth is flattened to 0; only the place in the plane is kept.
        places.push_back({place->x, place->y, 0.0f});
    }
    return places;
}

// The middle of the box around the level's nodes, as the camera centres it.
Vector3 LevelCentre() {
    const LevelController* controller = LevelController::Instance();
    // Without a level or nodes the centre falls back to the origin.
    if (controller == nullptr || controller->Graph().Nodes.empty()) {
        return {};
    }
    // Starting from the opposite extremes lets the first node set both corners. It has to be
    // lowest() for hi, since min() of a float is a tiny positive number and would be wrong for
    // nodes at negative coordinates.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const NodeController* node : controller->Graph().Nodes) {
        const Vector3 p = node->Object().Position();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // This is the middle of the extent, not the average of the nodes: x positions -2, 0 and 5 give
    // 1.5, not 1.
    return {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.0f};
}

// The size is used as a uniform scale, so it equals the size in world units only for a sprite that
// is one unit across, as the tutorial hand is. Callers keep the address of the returned renderer,
// which belongs to the new object.
engine::SpriteRenderer& AddSprite(Engine& engine, const char* name, SceneObject& parent,
                                  const std::shared_ptr<const engine::Sprite>& sprite, float size, int order,
                                  engine::Color color) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.SetLocalScale({size, size, 1.0f});
    auto& renderer = object.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = sprite;
    renderer.sortingOrder = order;
    renderer.color = color;
    return renderer;
}

void AddGesture(Engine& engine, SceneObject& parent, TutorialPointer::Gesture gesture,
                std::vector<Vector3> path) {
    const SceneArt& art = SceneArt::Get();
    SceneObject& object = engine.CreateObject("Gesture", &parent);
    auto& pointer = object.AddComponent<TutorialPointer>();
    pointer.Kind = gesture;
    pointer.Path = std::move(path);
    pointer._levelController = LevelController::Instance();
    // Only a drag has a trail and a goal ring. For a double tap _trail stays empty and _goal is
    // not assigned here.
    if (gesture == TutorialPointer::Gesture::Drag) {
        for (int i = 0; i < TrailDots; ++i) {
            pointer._trail.push_back(&AddSprite(engine, "Trail Dot", object, art.unitDrop, TrailDotSize,
                                                TrailOrder, ui::Palette::Accent));
        }
        pointer._goal =
            &AddSprite(engine, "Goal Ring", object, art.softRing, 2.0f, TrailOrder, ui::Palette::Accent);
    }
    // The sizes of the touch ring and the hand come from the pointer component itself, so they are
    // changed there and not among the constants above.
    pointer._touch = &AddSprite(engine, "Touch", object, art.softRing, pointer.TouchSize, TouchOrder,
                                engine::Color::White());
    pointer._hand = &AddSprite(engine, "Hand", object, TutorialArt::Get().hand, pointer.HandSize, HandOrder,
                               engine::Color::White());
    // The lean is the hand's on the screen, also on a level shown turned.
    pointer._hand->Object().AddComponent<UprightInView>().Lean = HandLean;
}

// The nodes may be empty, when AddHint could not resolve them; the card then has only the level's
// centre to go by.
void AddCard(Engine& engine, SceneObject& parent, std::vector<Vector3> nodes, const std::string& title,
             const std::string& detail) {
    SceneObject& canvasObject = panels::AddCanvas(engine, "Hint Card Canvas", &parent, CardSortingOrder);
    SceneObject& cardObject =
        panels::AddGroup(engine, canvasObject, "Hint Card", panels::Centred({0.0f, 0.0f}, CardSize));
    auto* rect = cardObject.GetComponent<engine::RectTransform>();
    // With the pivot in the middle of the top edge, placing the card places its top, which is what
    // CardBelowNodes is measured to.
    rect->pivot = {0.5f, 1.0f};
    auto& face = cardObject.AddComponent<engine::Image>();
    face.sprite = ui::RoundedBox(CardSize, 28.0f, ui::BoxStyle::Panel);
    // The card only tells: presses go through it to the level.
    face.raycastTarget = false;
    // Leaves 20 units free on each side: 600 - 40 = 560.
    const float inner = CardSize.x - 40.0f;
    panels::AddLabel(engine, cardObject, "Title",
                     panels::Pinned({0.5f, 1.0f}, {0.0f, -42.0f}, {inner, 56.0f}), title, TitleFontSize);
    auto& second =
        panels::AddLabel(engine, cardObject, "Detail",
                         panels::Pinned({0.5f, 0.0f}, {0.0f, 36.0f}, {inner, 44.0f}), detail, DetailFontSize);
    second.color = ui::Palette::MutedText;
    // The component sits on the canvas object, while the rect it is given in _card is that of the
    // child that holds the face and the labels.
    auto& card = canvasObject.AddComponent<TutorialHintCard>();
    // Under the nodes the hint is about, centred on the level as the camera frames it.
    card.Nodes = std::move(nodes);
    card.LevelCentre = LevelCentre();
    card.BelowNodes = CardBelowNodes;
    card._canvas = canvasObject.GetComponent<engine::Canvas>();
    card._levelController = LevelController::Instance();
    card._card = rect;
}

// An index past the end gives an empty text instead of failing. The static string lets the
// function return a reference in that case too; otherwise the reference points into the caller's
// vector.
const std::string& TextAt(const std::vector<std::string>& texts, std::size_t index) {
    static const std::string none;
    return index < texts.size() ? texts[index] : none;
}

SceneObject& AddHint(Engine& engine, SceneObject& panel, std::size_t index, const HintSpec& spec,
                     const std::vector<std::string>& texts) {
    SceneObject& hint = engine.CreateObject("Hint " + std::to_string(index), &panel);
    const std::optional<std::vector<Vector3>> places = PlacesOf(spec.nodes);
    // Both cases are tested because they differ: no value means a node or the level is missing, an
    // empty list means the spec names no nodes. Neither leaves the finger anything to point at.
    if (places && !places->empty()) {
        AddGesture(engine, hint, spec.gesture, *places);
    }
    AddCard(engine, hint, places.value_or(std::vector<Vector3>{}), TextAt(texts, spec.title),
            TextAt(texts, spec.detail));
    // Set last, once the gesture and the card are in place under the hint.
    hint.SetActive(spec.shownByTemplate);
    return hint;
}

// Missing texts mean the scene was put together in the wrong order, so this throws, whereas
// missing nodes are tolerated by AddHint.
const TutorialTexts& RequireTexts() {
    const TutorialTexts* texts = TutorialTexts::Instance();
    if (texts == nullptr) {
        throw std::logic_error("A tutorial was made without the scene's TutorialTexts; build them "
                               "(MakeTutorialTexts) before the match controller.");
    }
    return *texts;
}

// The texts are named by a pointer to member because no TutorialTexts need exist when the template
// is created; it is applied to the instance on each call. The closure owns its hints and only
// reads them, so it can be invoked again and builds a new tree each time. The name is kept as a
// bare pointer and must outlive the closure, as a string literal does.
template <typename Tutorial>
Engine::Template TutorialTemplate(const char* name, std::vector<std::string> TutorialTexts::*level,
                                  std::int32_t opponentId, std::vector<HintSpec> hints) {
    return [name, level, opponentId, hints = std::move(hints)](Engine& engine) -> SceneObject& {
        const std::vector<std::string>& texts = RequireTexts().*level;
        SceneObject& tutorial = engine.CreateObject(name);
        auto& controller = tutorial.AddComponent<Tutorial>();
        controller._opponentId = opponentId;
        SceneObject& panel = engine.CreateObject("Tutorial Panel", &tutorial);
        // Shown by the controller once the match runs.
        panel.SetActive(false);
        controller._tutorialPanel = &panel;
        for (std::size_t i = 0; i < hints.size(); ++i) {
            // The controller's list follows the order of the specs, so hint 0 is the first row of
            // the table.
            controller._hintsGo.push_back(&AddHint(engine, panel, i, hints[i], texts));
        }
        return tutorial;
    };
}

} // namespace

// Each level's texts come in pairs, a title and then its detail. The specs in TutorialTemplates
// refer to them by index, so a line inserted or moved here needs the indexes there changed as
// well.
TutorialTexts& MakeTutorialTexts(Engine& engine) {
    auto& texts = engine.CreateObject("Tutorial Texts").AddComponent<TutorialTexts>();
    texts.Level1 = {"Drag from your node to the enemy", "Your units will break in and take it"};
    texts.Level2 = {"Drag to the free node to take it", "Every node you own makes more units",
                    "Now drag on through your new node", "Your units follow the path to the enemy"};
    texts.Level3 = {"Take the free nodes first", "The enemy grows too, only slower",
                    "Tap a node twice to stop its order", "Its units then stay at home"};
    return texts;
}

// The number after each level's texts is the opponent's id: 1, 2 and 2. In Tutorial 2 the second
// hint uses texts 2 and 3 and leads the finger from Id 0 through Id 1 to the node at index 2. Only
// the first hint of Tutorial 3 starts active under its panel; the others start inactive.
std::vector<Engine::Template> TutorialTemplates() {
    using Gesture = TutorialPointer::Gesture;
    return {
        TutorialTemplate<Tutorial1Controller>("Tutorial 1", &TutorialTexts::Level1, 1,
                                              {{Gesture::Drag, {At(1), At(0)}, 0, 1, false}}),
        TutorialTemplate<Tutorial2Controller>(
            "Tutorial 2", &TutorialTexts::Level2, 2,
            {{Gesture::Drag, {WithId(0), WithId(1)}, 0, 1, false},
             {Gesture::Drag, {WithId(0), WithId(1), At(2)}, 2, 3, false}}),
        TutorialTemplate<Tutorial3Controller>("Tutorial 3", &TutorialTexts::Level3, 2,
                                              {{Gesture::Drag, {At(0), WithId(1)}, 0, 1, true},
                                               {Gesture::DoubleTap, {At(0)}, 2, 3, false}}),
    };
}

} // namespace tarvelle
