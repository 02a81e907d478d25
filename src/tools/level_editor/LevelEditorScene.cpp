/*
 * Builds the whole level editor scene in one call and hands back pointers to the parts that a
 * program drives. The camera comes first because the backdrop, grid and pointer refer to it; then
 * come the editor with its generator settings and the canvas with the panel. The card builders
 * fill the panel's text and group fields as they create the controls, so the editor camera, which
 * needs the status card, is added after them. Placements are measured in canvas units, and the map
 * area and both cards each have one for landscape and one for portrait.
 */
#include "tools/level_editor/LevelEditorScene.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/UiSystem.h"
#include "levels/LevelGeneratorParams.h"
#include "scenes/OrientationLayout.h"
#include "scenes/PanelKit.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneOrder.h"
#include "tools/level_editor/EditorBackdrop.h"
#include "tools/level_editor/EditorCamera.h"
#include "tools/level_editor/EditorGrid.h"
#include "tools/level_editor/EditorMarkers.h"
#include "tools/level_editor/EditorPointer.h"
#include "tools/level_editor/LevelEditor.h"
#include "tools/level_editor/LevelEditorPanel.h"

#include <functional>
#include <string>

namespace tarvelle {

namespace {

using engine::SceneObject;
using engine::Vector2;
using panels::ButtonLook;
using panels::Placement;

// The two cards of the side panel, in canvas units: stacked on the right of a landscape screen,
// side by side along the bottom of a portrait one.
constexpr float CardWidth = 340.0f;
// Four rows just fit: the last one ends 52 + 3 * 64 + 56 = 300 below the top edge, leaving 10. A
// fifth row needs a taller card, and the portrait map strip shrinks with it.
constexpr float CardHeight = 310.0f;
// The distance of the portrait cards from the left and right screen edges, not the space between
// the two cards.
constexpr float CardGap = 13.0f;
constexpr float CardRadius = 30.0f;
// Rows of controls in a card: 56 units high (at least 48 points on any screen the editor opens on).
constexpr float RowHeight = 56.0f;
constexpr float RowPitch = 64.0f;
// The title box ends 46 below the card's top edge, so the first row starts 6 under it.
constexpr float FirstRowTop = 52.0f;
constexpr float Inner = CardWidth - 24.0f;
// Two halves and the 6 between them fill a row: 155 + 6 + 155 = 316.
constexpr float Half = (Inner - 6.0f) * 0.5f;
constexpr int ButtonFont = 24;
// The status card over the top left of the level: narrow enough for the map of a portrait screen.
constexpr float StatusWidth = 640.0f;
constexpr float StatusHeight = 168.0f;

// The centre of a box of the given width, from the card's left inner edge, in row r.
Placement Cell(int row, float left, float width) {
    // Positions are centres measured from the card's centre, with y upwards. Cell(0, 0, 56) gives
    // x = -170 + 12 + 28 = -130 and y = 155 - 52 - 28 = 75; each further row is 64 lower, so row 3
    // lies at -117.
    const float x = -CardWidth * 0.5f + 12.0f + left + width * 0.5f;
    const float y = CardHeight * 0.5f - FirstRowTop - RowHeight * 0.5f - RowPitch * static_cast<float>(row);
    return panels::Offset({x, y}, {width, RowHeight});
}

// Lives only while the scene is built; the controls it makes keep no reference to it.
struct PanelBuilder {
    engine::Engine& engine;
    LevelEditorPanel& panel;

    engine::Text& Button(SceneObject& parent, const std::string& name, const Placement& placement,
                         const std::string& label, void (LevelEditorPanel::*handler)(),
                         ButtonLook look = ButtonLook::Secondary) {
        // The click action copies this pointer instead of capturing the builder, which is gone by
        // the time a button is pressed. The panel itself has to live as long as its buttons.
        LevelEditorPanel* target = &panel;
        engine::Button& button = panels::AddButton(
            engine, parent, name, placement, label, [target, handler] { (target->*handler)(); }, look);
        // Relies on AddButton giving the button a child named "Label" that carries the text.
        // Returning that text lets callers keep it for relabelling or change its size.
        auto* text = button.Object().FindChild("Label")->GetComponent<engine::Text>();
        text->fontSize = ButtonFont;
        return *text;
    }

    engine::Text& Value(SceneObject& parent, const std::string& name, const Placement& placement) {
        return panels::AddLabel(engine, parent, name, placement, "", ButtonFont);
    }

    engine::Text& Title(SceneObject& card, const std::string& name, const std::string& text) {
        engine::Text& title = panels::AddLabel(
            engine, card, name, panels::Offset({0.0f, CardHeight * 0.5f - 28.0f}, {Inner, 36.0f}), text, 22);
        title.color = ui::Palette::MutedText;
        title.alignment = engine::TextAnchor::MiddleLeft;
        return title;
    }

    // A value between a "less" and a "more" button.
    engine::Text& Stepper(SceneObject& parent, const std::string& name, int row,
                          void (LevelEditorPanel::*less)(), void (LevelEditorPanel::*more)()) {
        Button(parent, name + "LessButton", Cell(row, 0.0f, RowHeight), "<", less);
        Button(parent, name + "MoreButton", Cell(row, Inner - RowHeight, RowHeight), ">", more);
        // The value takes what the two square buttons and their gaps of 6 leave: 316 - 2 * 62 =
        // 192, starting at 62 and ending 6 before the right button.
        return Value(parent, name + "Value", Cell(row, RowHeight + 6.0f, Inner - 2.0f * (RowHeight + 6.0f)));
    }
};

// A card of the side panel: the menus' panel face over an opaque backing, so the level does not
// show through where the designer reads and presses.
SceneObject& AddCard(engine::Engine& engine, SceneObject& canvas, OrientationLayout& layout,
                     const std::string& name, const Placement& landscape, const Placement& portrait) {
    SceneObject& card = panels::AddGroup(engine, canvas, name, landscape);
    auto& backing = card.AddComponent<engine::Image>();
    // The rounded sprites are made for the landscape size, so both placements of a card must have
    // the same size or its corners would be stretched.
    backing.sprite = ui::RoundedBox(landscape.size, CardRadius, ui::BoxStyle::Button);
    backing.color = {0.03f, 0.04f, 0.08f, 1.0f};
    // The face is a child that stretches over the card, so it follows the card when the layout
    // moves it and needs no layout entry of its own.
    SceneObject& face = panels::AddGroup(engine, card, name + " Face", panels::Stretch());
    auto& panel = face.AddComponent<engine::Panel>();
    panel.sprite = ui::RoundedBox(landscape.size, CardRadius, ui::BoxStyle::Panel);
    // An entry takes the portrait placement before the landscape one, the reverse of this
    // function's parameters. Both have the same type, so swapping them would still compile.
    layout.Entries.push_back({card.GetComponent<engine::RectTransform>(), portrait, landscape});
    return card;
}

void BuildLevelCard(PanelBuilder& b, SceneObject& card) {
    LevelEditorPanel& p = b.panel;
    b.Title(card, "LevelCardTitle", "LEVEL");
    b.Button(card, "LevelPreviousButton", Cell(0, 0.0f, RowHeight), "<", &LevelEditorPanel::OnLevelPrevious);
    p._levelText = &b.Value(card, "LevelValue", Cell(0, RowHeight + 6.0f, 110.0f));
    b.Button(card, "LevelNextButton", Cell(0, RowHeight + 122.0f, RowHeight), ">",
             &LevelEditorPanel::OnLevelNext);
    // Row 0 is filled from left to right: button 0 to 56, value 62 to 172, button 178 to 234, and
    // Load from 240 over the remaining 76. Changing one width means moving everything after it.
    b.Button(card, "LoadButton", Cell(0, 2.0f * RowHeight + 128.0f, Inner - 2.0f * RowHeight - 128.0f),
             "Load", &LevelEditorPanel::OnLoad);
    // The four setting buttons start without a label; the panel keeps their texts so that it can
    // show the current choice on them.
    p._playersText =
        &b.Button(card, "PlayersButton", Cell(1, 0.0f, Half), "", &LevelEditorPanel::OnPlayersNext);
    p._layoutText =
        &b.Button(card, "LayoutButton", Cell(1, Half + 6.0f, Half), "", &LevelEditorPanel::OnLayoutNext);
    p._difficultyText =
        &b.Button(card, "DifficultyButton", Cell(2, 0.0f, Half), "", &LevelEditorPanel::OnDifficultyNext);
    p._sizeText =
        &b.Button(card, "SizeButton", Cell(2, Half + 6.0f, Half), "", &LevelEditorPanel::OnSizeNext);
    b.Button(card, "GenerateButton", Cell(3, 0.0f, Half), "Generate", &LevelEditorPanel::OnGenerate);
    p._exportText = &b.Button(card, "ExportButton", Cell(3, Half + 6.0f, Half), "Export",
                              &LevelEditorPanel::OnExport, ButtonLook::Primary);
}

void BuildSelectionCard(PanelBuilder& b, SceneObject& card) {
    LevelEditorPanel& p = b.panel;
    p._selectionTitle = &b.Title(card, "SelectionTitle", "Selection");

    SceneObject& node = panels::AddGroup(b.engine, card, "NodeControls", panels::Stretch());
    p._nodeControls = &node;
    p._playerText =
        &b.Stepper(node, "Player", 0, &LevelEditorPanel::OnPlayerPrevious, &LevelEditorPanel::OnPlayerNext);
    p._unitsText =
        &b.Stepper(node, "Units", 1, &LevelEditorPanel::OnUnitsLess, &LevelEditorPanel::OnUnitsMore);
    p._disabledText =
        &b.Button(node, "DisabledButton", Cell(2, 0.0f, Half), "", &LevelEditorPanel::OnDisabledToggle);
    p._extraText = &b.Button(node, "ExtraStartButton", Cell(2, Half + 6.0f, Half), "",
                             &LevelEditorPanel::OnExtraStartToggle);
    p._bonusText = &b.Button(node, "BonusButton", Cell(3, 0.0f, Half), "", &LevelEditorPanel::OnBonusNext);
    p._linkText = &b.Button(node, "LinkButton", Cell(3, Half + 6.0f, Half), "Link",
                            &LevelEditorPanel::OnLinkToggle, ButtonLook::Primary);
    // Both groups start hidden because they use the same rows as each other and as the hint below;
    // shown together they would overlap.
    node.SetActive(false);

    SceneObject& edge = panels::AddGroup(b.engine, card, "EdgeControls", panels::Stretch());
    p._edgeControls = &edge;
    b.Button(edge, "RemoveEdgeButton", Cell(0, 0.0f, Inner), "Remove edge", &LevelEditorPanel::OnRemoveEdge,
             ButtonLook::Danger);
    b.Button(edge, "DeselectButton", Cell(1, 0.0f, Inner), "Done", &LevelEditorPanel::OnDeselect);
    edge.SetActive(false);

    Placement hint = Cell(0, 0.0f, Inner);
    // Stretches the hint from one row to three row pitches while keeping its top edge: the centre
    // moves from 75 down by 96 - 28 = 68 to 7, and half the new height of 192 brings the top back
    // to 103, where row 0 begins.
    hint.position.y -= 1.5f * RowPitch - RowHeight * 0.5f;
    hint.size.y = 3.0f * RowPitch;
    p._hintText = &panels::AddLabel(b.engine, card, "SelectionHint", hint,
                                    "Pick a node to change it, or an edge to remove it. Drag a node to move "
                                    "it; drag empty space to pan, scroll to zoom.",
                                    22);
    p._hintText->color = ui::Palette::MutedText;
}

void BuildMapControls(PanelBuilder& b, SceneObject& mapArea) {
    LevelEditorPanel& p = b.panel;
    // Pinned to the top left corner of the map area rather than the canvas, with a margin of 12,
    // so it stays over the level in both orientations.
    SceneObject& status = panels::AddPanel(
        b.engine, mapArea, "StatusCard",
        panels::Pinned({0.0f, 1.0f}, {12.0f + StatusWidth * 0.5f, -12.0f - StatusHeight * 0.5f},
                       {StatusWidth, StatusHeight}));
    Placement text = panels::Stretch();
    // On a stretched box a negative size is an inset: 18 at the left and right, 10 at the top and
    // bottom.
    text.size = {-36.0f, -20.0f};
    p._statusText = &panels::AddLabel(b.engine, status, "StatusText", text, "", 22);
    p._statusText->alignment = engine::TextAnchor::UpperLeft;
    p._statusCard = &status;
    // The panel keeps the face and the width so that it can resize the card to its message; the
    // height given here is only the starting one.
    p._statusFace = status.GetComponent<engine::Panel>();
    p._statusWidth = StatusWidth;

    const Vector2 side{RowHeight + 4.0f, RowHeight + 4.0f};
    const auto at = [&](int i) {
        // Squares of 60 in a row from the bottom left corner, 18 from both edges and 8 apart, so
        // their centres lie at x = 48, 116 and 184.
        return panels::Pinned(
            {0.0f, 0.0f},
            {18.0f + side.x * 0.5f + static_cast<float>(i) * (side.x + 8.0f), 18.0f + side.y * 0.5f}, side);
    };
    // The font has no minus sign; a larger hyphen reads as one.
    b.Button(mapArea, "ZoomOutButton", at(0), "-", &LevelEditorPanel::OnZoomOut).fontSize = 34;
    b.Button(mapArea, "ZoomInButton", at(1), "+", &LevelEditorPanel::OnZoomIn).fontSize = 34;
    Placement fit = at(2);
    // The wider button grows to the right only: 24 more width moves the centre by 12, so the left
    // edge stays at 154, 8 from the zoom-in button.
    fit.size.x = 84.0f;
    fit.position.x += 12.0f;
    b.Button(mapArea, "FitButton", fit, "Fit", &LevelEditorPanel::OnFit);
}

} // namespace

LevelEditorScene BuildLevelEditorScene(engine::Engine& engine, const LevelEditorSceneOptions& options) {
    const SceneArt& art = SceneArt::Get();
    // Stays open until the last reference is set, since several components exist for a while with
    // null pointers; the panel, for one, gets its pointer and camera only near the end.
    engine::Engine::Assembly assembly(engine);
    LevelEditorScene scene;

    // ----- camera and backdrop
    SceneObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.tag = std::string(engine::Camera::MainCameraTag);
    cameraObject.SetLocalPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 10.0f;
    // Clears to the colour of the picture's corner pixel, so an area the backdrop does not cover
    // blends with it. There must be at least one background.
    camera.backgroundColor = engine::Color(art.backgrounds.front()->GetTexture()->GetPixel32(0, 0));
    SceneObject& backdrop = engine.CreateObject("Backdrop", &cameraObject);
    // As a child of the camera the backdrop moves with it when the view is panned. The local z of
    // 20 puts it at world z 10, behind the level.
    backdrop.SetLocalPosition({0.0f, 0.0f, 20.0f});
    auto& picture = backdrop.AddComponent<engine::SpriteRenderer>();
    picture.sprite = art.backgrounds.front();
    picture.sortingOrder = SceneOrder::Background;
    auto& fill = backdrop.AddComponent<EditorBackdrop>();
    fill._camera = &camera;
    fill._picture = &picture;

    SceneObject& gridObject = engine.CreateObject("Grid");
    auto& grid = gridObject.AddComponent<EditorGrid>();
    grid._camera = &camera;
    // The lines for both axes are made once, up front and disabled, so the grid can reuse them
    // instead of creating objects as the view moves.
    for (int i = 0; i < 2 * EditorGrid::MaxLinesPerAxis; ++i) {
        auto& line = engine.CreateObject("Grid Line", &gridObject).AddComponent<engine::LineRenderer>();
        line.sortingOrder = SceneOrder::Decorations;
        line.SetEnabled(false);
        grid._lines.push_back(&line);
    }

    // ----- the editor and its markers
    SceneObject& editorObject = engine.CreateObject("Level Editor");
    auto& params = editorObject.AddComponent<LevelGeneratorParams>();
    params.PlayerCount = 3;
    params.LevelLayout = LevelLayout::Grid;
    params.AIDifficulty = AIDifficulty::Easy;
    params.LevelSize = LevelSize::Medium;
    auto& editor = editorObject.AddComponent<LevelEditor>();
    editor._levelId = options.levelId;
    editor._levelsFolder = options.levelsFolder;
    // The editor, the panel and the returned scene all point to this one object, so a setting
    // changed through one is seen by the others. Its address has to stay valid while more
    // components are added to the same object.
    editor._generatorParams = &params;
    editor._edgeContainer = &engine.CreateObject("Edges", &editorObject);
    editor._nodeContainer = &engine.CreateObject("Nodes", &editorObject);
    // The templates are functions, so each call builds a fresh marker and no hidden original has
    // to be kept in the scene.
    editor._nodeTemplate = [](engine::Engine& e) -> SceneObject& { return MakeNodeMarker(e); };
    editor._edgeTemplate = [](engine::Engine& e) -> SceneObject& { return MakeEdgeMarker(e); };

    // ----- the side panel
    auto& ui = engine.CreateObject("UI System").AddComponent<engine::UiSystem>();
    SceneObject& canvas = panels::AddCanvas(engine, "Editor Canvas", nullptr, 10);
    auto& layout = canvas.AddComponent<OrientationLayout>();
    auto& panel = canvas.AddComponent<LevelEditorPanel>();
    panel._editor = &editor;
    panel._params = &params;
    // The folder the editor loads from, so an exported level can be loaded again under its id.
    panel._exportFolder = options.levelsFolder;
    panel._playerColors = EditorPlayerColors();

    const float column = CardWidth + 2.0f * 10.0f;
    const float band = CardHeight + 2.0f * 10.0f;
    Placement mapLandscape = panels::Stretch();
    // Leaves a column of 340 + 2 * 10 = 360 free on the right: the stretched area is made 360
    // narrower and then moved left by half of that, which keeps its left edge on the screen's.
    // Portrait does the same with a band of 330 at the bottom.
    mapLandscape.size = {-column, 0.0f};
    mapLandscape.position = {-column * 0.5f, 0.0f};
    Placement mapPortrait = panels::Stretch();
    mapPortrait.size = {0.0f, -band};
    mapPortrait.position = {0.0f, band * 0.5f};
    SceneObject& mapArea = panels::AddGroup(engine, canvas, "MapArea", mapLandscape);
    layout.Entries.push_back({mapArea.GetComponent<engine::RectTransform>(), mapPortrait, mapLandscape});

    const Vector2 card{CardWidth, CardHeight};
    // Offsets lead to a card's centre, so half its size plus the margin of 10 sets its edges 10
    // inside the corner it is pinned to.
    const float inX = CardWidth * 0.5f + 10.0f;
    const float inY = CardHeight * 0.5f + 10.0f;
    const float sideX = CardWidth * 0.5f + CardGap;
    SceneObject& levelCard =
        AddCard(engine, canvas, layout, "LevelCard", panels::Pinned({1.0f, 1.0f}, {-inX, -inY}, card),
                panels::Pinned({0.0f, 0.0f}, {sideX, inY}, card));
    SceneObject& selectionCard =
        AddCard(engine, canvas, layout, "SelectionCard", panels::Pinned({1.0f, 0.0f}, {-inX, inY}, card),
                panels::Pinned({1.0f, 0.0f}, {-sideX, inY}, card));
    PanelBuilder builder{engine, panel};
    BuildLevelCard(builder, levelCard);
    BuildSelectionCard(builder, selectionCard);
    BuildMapControls(builder, mapArea);

    // ----- pointer and view
    auto& editorCamera = cameraObject.AddComponent<EditorCamera>();
    editorCamera._camera = &camera;
    editorCamera._mapArea = mapArea.GetComponent<engine::RectTransform>();
    // BuildMapControls must have run by now, as it sets the status card that is read here.
    editorCamera._topCover = panel._statusCard->GetComponent<engine::RectTransform>();
    auto& pointer = editorObject.AddComponent<EditorPointer>();
    pointer._editor = &editor;
    pointer._camera = &camera;
    pointer._editorCamera = &editorCamera;
    pointer._ui = &ui;
    panel._pointer = &pointer;
    panel._editorCamera = &editorCamera;

    assembly.Close();
    // Comes after the map area and both cards have added their entries. They were created in their
    // landscape places, so a portrait screen needs this call to put them right.
    layout.Apply();
    // Plain pointers into objects the engine holds; the returned struct owns nothing and must not
    // be used after those objects are gone.
    scene.editor = &editor;
    scene.params = &params;
    scene.panel = &panel;
    scene.pointer = &pointer;
    scene.camera = &editorCamera;
    return scene;
}

} // namespace tarvelle
