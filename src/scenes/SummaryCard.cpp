/*
 * Builds the end-of-match cards and the one summary block they share, and records for the boxes
 * that change with the screen shape both a portrait and a landscape placement. Objects are created
 * in their portrait form; the view holds the records and can apply either set. BuildSummaryView
 * must run first, since AddEndCard registers each card as a host in that view, and PlaceMain then
 * looks the card up there to add its main button. Offsets are measured from the top middle of a
 * card or graph to the middle of a box, so each block's height decides where the next one may
 * start.
 */
#include "scenes/SummaryCard.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "scenes/MatchSummaryView.h"
#include "scenes/PanelKit.h"
#include "scenes/UiArt.h"

#include <array>

namespace tarvelle::summary {

namespace {

using engine::Color;
using engine::Engine;
using engine::SceneObject;
using engine::Vector2;
using panels::Pinned;
using panels::Placement;
using ui::Palette;
using Placed = MatchSummaryView::Placed;

// The card is one column on a portrait screen and two side by side on a landscape one; both fit
// the smallest canvas of a phone (ShortSideUnits) with a margin, the landscape one a 4:3 screen too.
constexpr Vector2 PortraitCard{620.0f, 940.0f};
constexpr Vector2 LandscapeCard{1100.0f, 620.0f};
constexpr float CardRadius = 30.0f;
// Where the left column of a landscape card has its middle, and the graph on its right.
constexpr float LeftColumnX = -262.0f;
// With the left column 540 wide and the graph 500, the left one spans -532 to 8 and the right one
// 36 to 536, inside the card's -550 to 550. Widening either one means moving these middles.
constexpr float RightColumnX = 286.0f;
constexpr Vector2 MainButtonSize{480.0f, 96.0f};

// Starts 250 below the card's top and ends at 670, just above the main button, whose upper edge is
// at 692.
constexpr Vector2 PortraitGraph{580.0f, 420.0f};
constexpr Vector2 LandscapeGraph{500.0f, 540.0f};
constexpr Vector2 TileSize{108.0f, 96.0f};
constexpr Color TileFace{0.15f, 0.18f, 0.26f, 1.0f};
constexpr Color PlotFace{0.10f, 0.12f, 0.18f, 1.0f};
constexpr Color GridColor{1.0f, 1.0f, 1.0f, 0.08f};

// Columns per line: enough for a smooth line at the widest graph, few enough to stay light.
constexpr int UnitColumns = 120;
constexpr int NodeColumns = 60;

// Pinned to the top middle of the parent, moved by an offset.
Placement Top(Vector2 offset, Vector2 size) {
    return Pinned({0.5f, 1.0f}, offset, size);
}

// Stretches a box between two anchors given as fractions of the parent. The size is added to the
// anchored span, so {-36, -56} over the full parent makes the box 36 narrower and 56 lower; where
// both anchors coincide on an axis, it is the whole size on that axis.
Placement Span(Vector2 min, Vector2 max, Vector2 sizeDelta = {0.0f, 0.0f}, Vector2 position = {0.0f, 0.0f}) {
    Placement p;
    p.anchorMin = min;
    p.anchorMax = max;
    p.size = sizeDelta;
    p.position = position;
    return p;
}

// An object with only a rectangle. The rectangle has to be added here, because Both() and the
// faces look it up on the object later.
SceneObject& AddBox(Engine& engine, SceneObject& parent, const std::string& name, const Placement& placement) {
    SceneObject& object = engine.CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = placement.anchorMin;
    rect.anchorMax = placement.anchorMax;
    rect.anchoredPosition = placement.position;
    rect.sizeDelta = placement.size;
    return object;
}

// A coloured picture that is only decoration: it is taken out of press detection so it cannot
// block a button. A null sprite is passed for the grid and the line columns, which need just a
// plain colour.
engine::Image& AddFace(Engine& engine, SceneObject& parent, const std::string& name, const Placement& placement,
                       std::shared_ptr<const engine::Sprite> sprite, Color color) {
    auto& image = AddBox(engine, parent, name, placement).AddComponent<engine::Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// For boxes that move or resize but keep their picture, hence the three nulls for the image and
// its two sprites. Faces with rounded corners fill in those fields themselves.
Placed Both(SceneObject& object, const Placement& portrait, const Placement& landscape) {
    return {object.GetComponent<engine::RectTransform>(), portrait, landscape, nullptr, nullptr, nullptr};
}

// One graph: its rounded face, a caption and the top of its scale, faint lines at the bottom,
// middle and top of the scale, and one line per player drawn as thin columns.
MatchSummaryView::Plot AddPlot(Engine& engine, SceneObject& graph, MatchSummaryView& view, const char* name,
                               const char* caption, Vector2 portraitSize, Vector2 landscapeSize, int columns,
                               float playerWidth, float rivalWidth, const Placement& portrait,
                               const Placement& landscape) {
    SceneObject& plot = AddBox(engine, graph, name, portrait);
    view._blockBoxes.push_back(Both(plot, portrait, landscape));
    // The face follows the plot's size by stretching, so both of its placements are the same and
    // only the sprite differs. Each sprite is made for one size; sharing one would distort the
    // corners when 580 by 220 becomes 500 by 300.
    engine::Image& face = AddFace(engine, plot, "Face", panels::Stretch(),
                                  ui::RoundedBox(portraitSize, 16.0f, ui::BoxStyle::Button), PlotFace);
    view._blockBoxes.push_back({face.GetRectTransform(), panels::Stretch(), panels::Stretch(), &face,
                                ui::RoundedBox(portraitSize, 16.0f, ui::BoxStyle::Button),
                                ui::RoundedBox(landscapeSize, 16.0f, ui::BoxStyle::Button)});
    engine::Text& label = panels::AddLabel(engine, plot, "Caption", Pinned({0.0f, 1.0f}, {84.0f, -18.0f}, {140.0f, 28.0f}),
                                           caption, 20);
    label.alignment = engine::TextAnchor::MiddleLeft;
    label.color = Palette::MutedText;
    MatchSummaryView::Plot result;
    result.scale = &panels::AddLabel(engine, plot, "Scale", Pinned({1.0f, 1.0f}, {-84.0f, -18.0f}, {140.0f, 28.0f}),
                                     "", 20);
    result.scale->alignment = engine::TextAnchor::MiddleRight;
    result.scale->color = Palette::MutedText;

    // Inset from the face's rounded edge, below the caption.
    SceneObject& area = AddBox(engine, plot, "Lines", Span({0.0f, 0.0f}, {1.0f, 1.0f}, {-36.0f, -56.0f}, {0.0f, -10.0f}));
    // Both anchors have the same height, so the 2 is the line's full thickness, centred on the
    // bottom, middle or top of the scale.
    for (const float at : {0.0f, 0.5f, 1.0f}) {
        AddFace(engine, area, "Grid", Span({0.0f, at}, {1.0f, at}, {0.0f, 2.0f}), nullptr, GridColor);
    }
    // The rivals' lines first, so the player's own lies on top.
    for (const std::size_t player : {5u, 4u, 3u, 2u, 1u, 0u}) {
        MatchSummaryView::Line& line = result.lines[player];
        const float width = player == 0 ? playerWidth : rivalWidth;
        // A group per player keeps the whole line together in drawing order, so one player's
        // columns never mix with another's.
        SceneObject& group = AddBox(engine, area, "Player " + std::to_string(player), panels::Stretch());
        for (int c = 0; c < columns; ++c) {
            // Columns start at the lower left corner, one unit wide and as high as the line is
            // thick. They stay hidden until the view has data to place them, and are stored from
            // left to right in the order they are made.
            engine::Image& column =
                AddFace(engine, group, "Column", Span({0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, width}), nullptr, Color::White());
            column.Object().SetActive(false);
            line.columns.push_back(column.GetRectTransform());
        }
        // The end dot grows with the line. In the units graph the player's is 2 * 5 + 6 = 16 and a
        // rival's 1.6 * 3.5 + 6 = 11.6, so the player's stands out.
        const float dot = (player == 0 ? 2.0f : 1.6f) * width + 6.0f;
        // Made after the columns so that it lies over the line's end, and anchored to the right
        // edge of the area. It reads view._dot, which must be set before any plot is built.
        line.end = &AddFace(engine, group, "End", Span({1.0f, 0.0f}, {1.0f, 0.0f}, {dot, dot}), view._dot, Color::White());
        line.end->preserveAspect = true;
        line.endSize = {dot, dot};
        line.end->Object().SetActive(false);
    }
    return result;
}

// The row of figures above the graph in portrait and above the main button in landscape. The
// labels for the figures are stored in the view, which writes the numbers.
void AddTiles(Engine& engine, SceneObject& block, MatchSummaryView& view) {
    const Placement portrait = Top({0.0f, -186.0f}, {580.0f, TileSize.y});
    const Placement landscape = Top({LeftColumnX, -222.0f}, {540.0f, TileSize.y});
    SceneObject& tiles = AddBox(engine, block, "Tiles", portrait);
    view._blockBoxes.push_back(Both(tiles, portrait, landscape));
    // The position in this list is also the index into the view's _values, so reordering the
    // captions without the names below and the view would put figures under the wrong heading.
    static constexpr std::array<const char*, 5> Captions{"Time", "Nodes taken", "Nodes lost", "Units made",
                                                         "Units lost"};
    static constexpr std::array<const char*, 5> Names{"SummaryTime", "SummaryNodesTaken", "SummaryNodesLost",
                                                      "SummaryUnitsProduced", "SummaryUnitsLost"};
    for (std::size_t i = 0; i < Captions.size(); ++i) {
        // Each tile takes a fifth of the row less 8 for the gap. In portrait that is 580 / 5 - 8 =
        // 108, the width in TileSize; in landscape it is 540 / 5 - 8 = 100, drawn with the same
        // sprite.
        const float from = static_cast<float>(i) / 5.0f;
        const float to = static_cast<float>(i + 1) / 5.0f;
        engine::Image& tile = AddFace(engine, tiles, Names[i], Span({from, 0.0f}, {to, 1.0f}, {-8.0f, 0.0f}),
                                      ui::RoundedBox(TileSize, 16.0f, ui::BoxStyle::Button), TileFace);
        // The figure takes the upper part of the tile and the caption the lower half; the two
        // boxes overlap slightly, and the 4-unit shifts in opposite directions pull them apart.
        view._values[i] = &panels::AddLabel(engine, tile.Object(), "Value",
                                            Span({0.0f, 0.46f}, {1.0f, 1.0f}, {-8.0f, 0.0f}, {0.0f, -4.0f}), "", 34);
        engine::Text& caption = panels::AddLabel(engine, tile.Object(), "Caption",
                                                 Span({0.0f, 0.0f}, {1.0f, 0.5f}, {-10.0f, 0.0f}, {0.0f, 4.0f}),
                                                 Captions[i], 17);
        caption.color = Palette::MutedText;
    }
}

// Fills the top 36 units of the graph, which is why the first plot starts 46 below the graph's
// top. The spacing values are also left in the view so that it can lay out the rivals again for
// each match.
void AddLegend(Engine& engine, SceneObject& graph, MatchSummaryView& view) {
    SceneObject& legend = AddBox(engine, graph, "Legend", Span({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 36.0f}, {0.0f, -18.0f}));
    constexpr float Swatch = 22.0f;
    view._swatchSize = {Swatch, Swatch};
    // Here x is the swatch's middle, measured from the legend's left edge. The picture is stored
    // under the player's number, so the view can colour or hide it.
    auto swatch = [&](std::size_t player, float x) {
        engine::Image& image = AddFace(engine, legend, "Swatch " + std::to_string(player),
                                       Pinned({0.0f, 0.5f}, {x, 0.0f}, {Swatch, Swatch}), view._dot, Color::White());
        image.preserveAspect = true;
        view._swatches[player] = &image;
    };
    // Each label follows its swatches: "(o) You    (o)(o) Rivals"; the view puts the rivals'
    // swatches of a match side by side and the label after them.
    constexpr float Left = 18.0f;
    constexpr float Gap = 10.0f;
    constexpr Vector2 LabelSize{100.0f, 32.0f};
    swatch(0, Left);
    // The label's middle is at 18 + 11 + 10 + 50 = 89, so it spans 39 to 139 and ends just before
    // the rivals' swatches begin at 150.
    engine::Text& you = panels::AddLabel(engine, legend, "You",
                                         Pinned({0.0f, 0.5f}, {Left + 0.5f * Swatch + Gap + 0.5f * LabelSize.x, 0.0f}, LabelSize),
                                         "You", 22);
    you.alignment = engine::TextAnchor::MiddleLeft;
    view._rivalsLeft = 150.0f;
    view._swatchStep = 30.0f;
    view._labelGap = Gap;
    // _rivalsLeft is the left edge of the first swatch, so half a swatch is added to get its
    // middle: player 1 is at 161, player 2 at 191.
    for (std::size_t player = 1; player < MatchSummaryView::PlayerCount; ++player) {
        swatch(player, view._rivalsLeft + 0.5f * Swatch + view._swatchStep * static_cast<float>(player - 1));
    }
    // Placed as if there were a single rival, at 150 + 22 + 10 + 50 = 232. With more rivals it
    // would cover their swatches, so the view needs the rectangle kept below to move it.
    engine::Text& rivals = panels::AddLabel(
        engine, legend, "Rivals", Pinned({0.0f, 0.5f}, {view._rivalsLeft + Swatch + Gap + 0.5f * LabelSize.x, 0.0f}, LabelSize),
        "Rivals", 22);
    rivals.alignment = engine::TextAnchor::MiddleLeft;
    rivals.color = Palette::MutedText;
    view._rivalsLabel = rivals.GetRectTransform();
}

} // namespace

// The view is put on the canvas and not on the block, so hiding the block does not switch off the
// component that has to show it again. The summary and the controller are kept as plain pointers
// and must outlive the view.
MatchSummaryView& BuildSummaryView(Engine& engine, SceneObject& canvas, MatchSummary* summary,
                                   LevelController& controller) {
    auto& view = canvas.AddComponent<MatchSummaryView>();
    view._summary = summary;
    view._levelController = &controller;
    // Has to come before the legend and the plots, which copy this sprite into their swatches and
    // end dots as they are built.
    view._dot = ui::RoundedBox({24.0f, 24.0f}, 12.0f, ui::BoxStyle::Button);

    // Hidden until a card opens and takes it.
    SceneObject& block = AddBox(engine, canvas, "Match Summary", panels::Stretch());
    block.SetActive(false);
    view._block = &block;
    AddTiles(engine, block, view);

    // The graph's top edges are fixed at 250 and 40 below the card's top, and half the height is
    // added to reach the middle. In portrait this leaves 16 below the tiles, which end at 234.
    const Placement portrait = Top({0.0f, -250.0f - 0.5f * PortraitGraph.y}, PortraitGraph);
    const Placement landscape = Top({RightColumnX, -40.0f - 0.5f * LandscapeGraph.y}, LandscapeGraph);
    SceneObject& graph = AddBox(engine, block, "Match Graph", portrait);
    view._blockBoxes.push_back(Both(graph, portrait, landscape));
    AddLegend(engine, graph, view);
    // The sizes appear twice, for the face sprites and in the placements, and must agree. Portrait
    // runs from 46 to 266 here and from 286 to 378 for the nodes; landscape runs from 46 to 346
    // and from 366 to 496. Both leave 20 between the plots and room for the times below.
    view._units = AddPlot(engine, graph, view, "Units Graph", "Units", {580.0f, 220.0f}, {500.0f, 300.0f},
                          UnitColumns, 5.0f, 3.5f, Top({0.0f, -156.0f}, {580.0f, 220.0f}),
                          Top({0.0f, -196.0f}, {500.0f, 300.0f}));
    view._nodes = AddPlot(engine, graph, view, "Nodes Graph", "Nodes", {580.0f, 92.0f}, {500.0f, 130.0f},
                          NodeColumns, 4.0f, 3.0f, Top({0.0f, -332.0f}, {580.0f, 92.0f}),
                          Top({0.0f, -431.0f}, {500.0f, 130.0f}));
    // One pair of times serves both plots. With a width of 120 and its middle 78 from the edge,
    // each text begins 18 in, exactly where the inset line area of the plots starts or ends.
    auto axis = [&](const char* name, float anchorX, float x, engine::TextAnchor alignment) {
        const Placement p = Pinned({anchorX, 1.0f}, {x, -404.0f}, {120.0f, 28.0f});
        const Placement l = Pinned({anchorX, 1.0f}, {x, -516.0f}, {120.0f, 28.0f});
        engine::Text& text = panels::AddLabel(engine, graph, name, p, "", 20);
        text.alignment = alignment;
        text.color = Palette::MutedText;
        view._blockBoxes.push_back(Both(text.Object(), p, l));
        return &text;
    };
    view._startTime = axis("Start Time", 0.0f, 78.0f, engine::TextAnchor::MiddleLeft);
    view._endTime = axis("End Time", 1.0f, -78.0f, engine::TextAnchor::MiddleRight);
    return view;
}

// Only adds a record to the view; the button itself is not moved here. The host is found by the
// card's address, so the card must come from AddEndCard with this view, and an unknown card
// changes nothing. Call it once per button, as each call adds another record.
void EndCard::PlaceMain(engine::Button& button) const {
    for (MatchSummaryView::Host& host : view._hosts) {
        if (host.card == &card) {
            host.boxes.push_back(Both(button.Object(), Top({0.0f, -740.0f}, MainButtonSize),
                                      Top({LeftColumnX, -392.0f}, MainButtonSize)));
        }
    }
}

// Builds the modal in its portrait size and collects a record for every box that differs in
// landscape. The host is handed to the view complete except for the main button, which PlaceMain
// adds.
EndCard AddEndCard(Engine& engine, SceneObject& canvas, MatchSummaryView& view, const std::string& name,
                   const std::string& title, Color titleColor, const std::string& line) {
    const panels::ModalPanel modal = panels::AddModalPanel(engine, canvas, name, PortraitCard);
    MatchSummaryView::Host host;
    host.root = &modal.root;
    host.card = &modal.card;
    // The card and its backing change size together and differ only in style. Each shape gets its
    // own sprite, so the corners keep the same radius on the tall and the wide card.
    auto cardBox = [&](SceneObject& object, engine::Image* image, ui::BoxStyle style) {
        host.boxes.push_back({object.GetComponent<engine::RectTransform>(), panels::Centred({0.5f, 0.5f}, PortraitCard),
                              panels::Centred({0.5f, 0.5f}, LandscapeCard), image,
                              ui::RoundedBox(PortraitCard, CardRadius, style),
                              ui::RoundedBox(LandscapeCard, CardRadius, style)});
    };
    // The backing is picked out among the root's children by its name, so this text must match the
    // name AddModalPanel gives it. Without a match it would get no landscape record and keep its
    // portrait size behind a wide card.
    for (SceneObject* child : modal.root.Children()) {
        if (child->name == name + " Backing") {
            cardBox(*child, child->GetComponent<engine::Image>(), ui::BoxStyle::Button);
        }
    }
    cardBox(modal.card, modal.card.GetComponent<engine::Image>(), ui::BoxStyle::Panel);

    const Placement titlePortrait = Top({0.0f, -56.0f}, {560.0f, 64.0f});
    engine::Text& heading = panels::AddLabel(engine, modal.card, "Title", titlePortrait, title, 46);
    heading.color = titleColor;
    host.boxes.push_back(Both(heading.Object(), titlePortrait, Top({LeftColumnX, -80.0f}, {520.0f, 64.0f})));
    const Placement linePortrait = Top({0.0f, -106.0f}, {560.0f, 40.0f});
    engine::Text& subtitle = panels::AddLabel(engine, modal.card, "Subtitle", linePortrait, line, 28);
    subtitle.color = Palette::MutedText;
    host.boxes.push_back(Both(subtitle.Object(), linePortrait, Top({LeftColumnX, -130.0f}, {520.0f, 40.0f})));

    // The slot height is taken from the view so the row always fits the buttons placed in it. Only
    // the width changes between the shapes, 580 or 540, to match the column it stands in.
    const Placement rowPortrait = Top({0.0f, -852.0f}, {580.0f, MatchSummaryView::RowSlotSize.y});
    SceneObject& row = panels::AddGroup(engine, modal.card, "Button Row", rowPortrait);
    host.boxes.push_back(Both(row, rowPortrait, Top({LeftColumnX, -510.0f}, {540.0f, MatchSummaryView::RowSlotSize.y})));
    host.row = row.GetComponent<engine::RectTransform>();
    // The host is moved away here, so nothing after this line may read it. Adding a further card
    // can move the stored hosts in memory, so a pointer to one must not be kept; the card's
    // address stays a valid key.
    view._hosts.push_back(std::move(host));
    return {modal.root, modal.card, row, view};
}

} // namespace tarvelle::summary
