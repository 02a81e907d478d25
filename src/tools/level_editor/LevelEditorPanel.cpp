/*
 * Turns the side panel's presses into changes to the level editor, the generation parameters or
 * the selected marker, and writes the resulting state back into the panel's texts. The display is
 * pulled rather than pushed: after each frame's updates a snapshot of the current state is
 * compared with the last one drawn, and a difference redraws the panel, so edits made through the
 * pointer show up too. Messages take a direct path, storing their text and redrawing at once.
 * Handlers share the replace flag, which stands between a first export press over an existing file
 * and the press that overwrites it. Load and generate run behind a guard that turns exceptions
 * into a shown error.
 */
#include "tools/level_editor/LevelEditorPanel.h"

#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "levels/LevelGeneratorParams.h"
#include "scenes/UiArt.h"
#include "tools/level_editor/EditorCamera.h"
#include "tools/level_editor/EditorPointer.h"
#include "tools/level_editor/GeneratorChoices.h"
#include "tools/level_editor/LevelEditor.h"
#include "tools/level_editor/LevelExport.h"
#include "tools/level_editor/NodeEdScript.h"

#include <algorithm>
#include <exception>

namespace tarvelle {

namespace {

// A null label is skipped, so a scene may leave out texts. Equal text is not assigned again, which
// lets Refresh pass through here freely without touching unchanged labels.
void SetText(engine::Text* label, const std::string& text) {
    if (label != nullptr && label->text != text) {
        label->text = text;
    }
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

// The callback captures this panel, so the pointer must not send messages once the panel is
// destroyed. The first Refresh fills the labels before a handler has run.
void LevelEditorPanel::Start() {
    if (_pointer != nullptr) {
        _pointer->OnMessage = [this](const std::string& text) { ShowMessage(text); };
    }
    Refresh();
}

void LevelEditorPanel::LateUpdate() {
    const Shown now = Current();
    // An empty _shown compares unequal to a snapshot, so a panel that was never drawn is drawn
    // here.
    if (_shown != now) {
        Refresh();
    }
}

// Collects what Refresh draws from changeable state. A new value shown by Refresh needs a field
// here as well, or a change to it alone will not redraw the panel. Parts whose source is null keep
// their defaults.
LevelEditorPanel::Shown LevelEditorPanel::Current() const {
    Shown shown;
    if (_editor != nullptr) {
        shown.levelId = _editor->_levelId;
    }
    if (_params != nullptr) {
        shown.players = _params->PlayerCount;
        shown.layout = static_cast<int>(_params->LevelLayout);
        shown.difficulty = static_cast<int>(_params->AIDifficulty);
        shown.size = static_cast<int>(_params->LevelSize);
    }
    shown.confirmReplace = _confirmReplace;
    if (const NodeEdScript* node = Selected()) {
        // Kept as an untyped address and used only for comparison, so it is never read through
        // after the marker is gone. The fields below catch edits to a node that stays selected.
        shown.node = node;
        shown.player = node->GetPlayer();
        shown.units = node->_startUnitCount;
        shown.disabled = node->_disabled;
        shown.additional = node->IsAdditional();
        shown.bonus = static_cast<int>(node->_bonusType);
        // No null check is needed: Selected returns a node only when _pointer is set.
        shown.linking = _pointer->IsLinking();
    }
    shown.edge = _pointer != nullptr ? _pointer->SelectedEdge() : nullptr;
    shown.message = _messageCount;
    return shown;
}

// Catches only std::exception and types derived from it. Steps of the action that ran before the
// throw are not undone, so an action should do its failing work first and its follow-up
// afterwards.
template <typename Action> void LevelEditorPanel::Guarded(const std::string& what, Action&& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Warning(what + ": " + e.what());
        ShowErrors(what, {e.what()});
    }
}

NodeEdScript* LevelEditorPanel::Selected() const {
    return _pointer != nullptr ? _pointer->SelectedNode() : nullptr;
}

void LevelEditorPanel::ShowMessage(const std::string& text) {
    _message = text;
    _isError = false;
    // Counted before Refresh, so the snapshot taken there already includes this message and
    // LateUpdate does not draw it a second time.
    ++_messageCount;
    Refresh();
}

void LevelEditorPanel::ShowErrors(const std::string& heading, const std::vector<std::string>& errors) {
    ShowList(heading, errors, true);
}

// The whole text is built before the members change. With ShownErrors at 6, a list of 8 lines
// gives the heading, six entries and "... and 2 more".
void LevelEditorPanel::ShowList(const std::string& heading, const std::vector<std::string>& lines,
                                bool isError) {
    std::string text = heading;
    for (std::size_t i = 0; i < lines.size() && i < ShownErrors; ++i) {
        text += "\n- " + lines[i];
    }
    if (lines.size() > ShownErrors) {
        text += "\n... and " + std::to_string(lines.size() - ShownErrors) + " more";
    }
    _message = text;
    _isError = isError;
    ++_messageCount;
    Refresh();
}

// ----- level

void LevelEditorPanel::OnLevelPrevious() {
    if (_editor != nullptr) {
        // Stops at 1 instead of wrapping, and only picks the number: the markers stay until Load.
        // The replace flag is dropped because the export path depends on this number, so a
        // confirmation for one file must not carry over to another.
        _editor->_levelId = std::max(1, _editor->_levelId - 1);
        _confirmReplace = false;
    }
}

void LevelEditorPanel::OnLevelNext() {
    if (_editor != nullptr) {
        _editor->_levelId = std::min(MaxLevelId, _editor->_levelId + 1);
        _confirmReplace = false;
    }
}

void LevelEditorPanel::OnLoad() {
    if (_editor == nullptr) {
        return;
    }
    _confirmReplace = false;
    const std::string what = "Level " + std::to_string(_editor->_levelId) + " cannot be loaded";
    Guarded(what, [this] {
        // Loading comes first because it may throw: the selection is then left alone along with
        // the old markers. After a successful load those markers have been replaced, so the
        // selection that refers to them is cleared.
        _editor->LoadLevel();
        if (_pointer != nullptr) {
            _pointer->ClearSelection();
        }
        const std::string loaded = "Loaded level " + std::to_string(_editor->_levelId) + ": " +
                                   std::to_string(_editor->GetNodes().size()) + " nodes, " +
                                   std::to_string(_editor->GetEdges().size()) + " edges.";
        if (_editor->OneSidedLinks().empty()) {
            ShowMessage(loaded);
        } else {
            // Passed as a notice, not an error, since the level did load and the list only tells
            // what became of those links.
            ShowList(loaded + " One-sided links:", _editor->OneSidedLinks(), false);
        }
    });
}

void LevelEditorPanel::OnPlayersNext() {
    if (_params != nullptr) {
        // Two to six: one player alone has nobody to play against.
        _params->PlayerCount =
            _params->PlayerCount >= HighestPlayerNumber ? 2 : std::max(2, _params->PlayerCount + 1);
    }
}

void LevelEditorPanel::OnLayoutNext() {
    if (_params != nullptr) {
        _params->LevelLayout = editor::NextOf(_params->LevelLayout, editor::LayoutNames);
    }
}

void LevelEditorPanel::OnDifficultyNext() {
    if (_params != nullptr) {
        _params->AIDifficulty = editor::NextOf(_params->AIDifficulty, editor::DifficultyNames);
    }
}

void LevelEditorPanel::OnSizeNext() {
    if (_params != nullptr) {
        _params->LevelSize = editor::NextOf(_params->LevelSize, editor::SizeNames);
    }
}

void LevelEditorPanel::OnGenerate() {
    if (_editor == nullptr) {
        return;
    }
    _confirmReplace = false;
    Guarded("The level cannot be generated", [this] {
        _editor->GenerateLevel();
        if (_pointer != nullptr) {
            _pointer->ClearSelection();
        }
        ShowMessage("Generated a level: " + std::to_string(_editor->GetNodes().size()) + " nodes, " +
                    std::to_string(_editor->GetEdges().size()) + " edges.");
        // The generator frames the whole screen; the level is seen beside the panel and below
        // the message, as Fit frames it.
        OnFit();
    });
}

// Runs in a fixed order: folder, level rules, existing file, write. The record is read from the
// markers anew on each press, so the second press writes the level as it is then, and a level that
// breaks the rules never reaches the question about replacing.
void LevelEditorPanel::OnExport() {
    if (_editor == nullptr) {
        return;
    }
    if (_exportFolder.empty()) {
        ShowErrors("Nothing was written", {"no levels folder is set; start the editor with --assets DIR"});
        return;
    }
    const LevelData level = _editor->GetLevelData();
    const std::filesystem::path path = LevelExport::PackagedPath(_exportFolder, level.Id);
    const std::vector<std::string> errors = LevelExport::Check(level);
    if (!errors.empty()) {
        // A failed check withdraws an earlier confirmation, so once the level is mended an
        // existing file is asked about again.
        _confirmReplace = false;
        std::string joined;
        for (const std::string& error : errors) {
            joined += (joined.empty() ? "" : "; ") + error;
        }
        // The log line carries all the errors joined by "; ", while the card lists only the first
        // ShownErrors of them.
        engine::Log::Warning("Level " + std::to_string(level.Id) + " was not exported: " + joined);
        ShowErrors("Level " + std::to_string(level.Id) + " breaks the level rules; nothing was written:",
                   errors);
        return;
    }
    // The first press over an existing file sets the flag and returns; the next finds it set and
    // goes on to write. Setting it before ShowMessage lets the redraw there turn the button's
    // caption to "Replace" at once.
    if (!_confirmReplace && engine::files::Exists(path)) {
        _confirmReplace = true;
        ShowMessage(path.filename().string() + " is already there. Press Replace to write over it.");
        return;
    }
    // Cleared before the write, so the confirmation serves one attempt, whether or not that
    // attempt succeeds.
    _confirmReplace = false;
    const ExportOutcome outcome = LevelExport::Write(level, path);
    if (!outcome.Written()) {
        ShowErrors("Nothing was written:", outcome.Errors);
        return;
    }
    engine::Log::Info("Exported level " + std::to_string(level.Id) + " to " + path.string() + ".");
    ShowMessage("Wrote " + path.string());
}

// ----- the selected node or edge

void LevelEditorPanel::ChangeSelected(const std::string& what, void (*change)(NodeEdScript&)) {
    NodeEdScript* node = Selected();
    if (node == nullptr) {
        ShowMessage("Pick a node first to change its " + what + ".");
        return;
    }
    _confirmReplace = false;
    change(*node);
    node->Refresh();
}

void LevelEditorPanel::OnPlayerPrevious() {
    ChangeSelected("player", [](NodeEdScript& n) {
        // Wraps downward from NoPlayerNumber to the highest player, so neutral is one stop in the
        // cycle; OnPlayerNext runs the same ring the other way.
        n._player = n._player <= NoPlayerNumber ? HighestPlayerNumber : n._player - 1;
    });
}

void LevelEditorPanel::OnPlayerNext() {
    ChangeSelected("player", [](NodeEdScript& n) {
        n._player =
            n._player >= HighestPlayerNumber ? NoPlayerNumber : std::max(NoPlayerNumber, n._player + 1);
    });
}

void LevelEditorPanel::OnUnitsLess() {
    ChangeSelected("start units",
                   [](NodeEdScript& n) { n._startUnitCount = std::max(0, n._startUnitCount - 1); });
}

void LevelEditorPanel::OnUnitsMore() {
    ChangeSelected("start units", [](NodeEdScript& n) {
        // The inner max lifts a negative count to zero: -5 becomes 0, not -4. The outer min holds
        // the upper limit.
        n._startUnitCount = std::min(NodeEdScript::MaxStartUnitCount, std::max(0, n._startUnitCount + 1));
    });
}

void LevelEditorPanel::OnDisabledToggle() {
    ChangeSelected("disabled flag", [](NodeEdScript& n) { n._disabled = !n._disabled; });
}

void LevelEditorPanel::OnExtraStartToggle() {
    ChangeSelected("extra start", [](NodeEdScript& n) { n._additional = !n._additional; });
}

void LevelEditorPanel::OnBonusNext() {
    ChangeSelected("bonus",
                   [](NodeEdScript& n) { n._bonusType = editor::NextOf(n._bonusType, editor::BonusNames); });
}

void LevelEditorPanel::OnLinkToggle() {
    if (_pointer == nullptr || Selected() == nullptr) {
        ShowMessage("Pick a node first, then Link and the node to join it to.");
        return;
    }
    // Pressing again while linking turns it off, and in that case no message is shown.
    _pointer->SetLinking(!_pointer->IsLinking());
    if (_pointer->IsLinking()) {
        ShowMessage("Pick the node to join to node " + std::to_string(Selected()->Id()) +
                    " (a joined one is parted).");
    }
}

void LevelEditorPanel::OnRemoveEdge() {
    if (_pointer == nullptr || _editor == nullptr) {
        return;
    }
    EdgeEdScript* edge = _pointer->SelectedEdge();
    if (edge == nullptr) {
        ShowMessage("Pick an edge first to remove it.");
        return;
    }
    // The ids are read now for the closing message, before the edge leaves the level. Either end
    // may be null, and the text then says so.
    const NodeEdScript* a = edge->_startNode.Get();
    const NodeEdScript* b = edge->_endNode.Get();
    const std::string pair = a != nullptr && b != nullptr
                                 ? std::to_string(a->Id()) + " - " + std::to_string(b->Id())
                                 : std::string("without ends");
    // The pointer lets go of the edge before it is removed, so the selection does not outlast it;
    // the local pointer still serves the removal.
    _pointer->ClearSelection();
    _editor->RemoveEdge(*edge);
    _confirmReplace = false;
    ShowMessage("Removed the edge " + pair + ".");
}

void LevelEditorPanel::OnDeselect() {
    if (_pointer != nullptr) {
        _pointer->ClearSelection();
    }
}

// ----- view

void LevelEditorPanel::OnZoomIn() {
    if (_editorCamera != nullptr) {
        _editorCamera->ZoomAtCentre(ZoomStep);
    }
}

void LevelEditorPanel::OnZoomOut() {
    if (_editorCamera != nullptr) {
        // The reciprocal of the zoom-in step: 1 / 1.25 = 0.8, and 1.25 x 0.8 = 1, so one step each
        // way cancels out.
        _editorCamera->ZoomAtCentre(1.0f / ZoomStep);
    }
}

void LevelEditorPanel::OnFit() {
    if (_editorCamera != nullptr && _editor != nullptr) {
        _editorCamera->Fit(_editor->GetNodes());
    }
}

void LevelEditorPanel::Refresh() {
    // Storing the snapshot first marks this state as drawn, so LateUpdate does not repeat the work
    // for a handler that has already refreshed.
    _shown = Current();
    if (_editor != nullptr) {
        SetText(_levelText, "Level " + std::to_string(_editor->_levelId));
    }
    if (_params != nullptr) {
        SetText(_playersText, std::to_string(_params->PlayerCount) + " players");
        SetText(_layoutText, std::string(editor::NameOf(_params->LevelLayout, editor::LayoutNames)));
        SetText(_difficultyText, std::string(editor::NameOf(_params->AIDifficulty, editor::DifficultyNames)));
        SetText(_sizeText, std::string(editor::NameOf(_params->LevelSize, editor::SizeNames)));
    }
    SetText(_exportText, _confirmReplace ? "Replace" : "Export");

    const NodeEdScript* node = Selected();
    const EdgeEdScript* edge = _pointer != nullptr ? _pointer->SelectedEdge() : nullptr;
    if (_nodeControls != nullptr && _nodeControls->ActiveSelf() != (node != nullptr)) {
        _nodeControls->SetActive(node != nullptr);
    }
    if (_edgeControls != nullptr && _edgeControls->ActiveSelf() != (edge != nullptr)) {
        _edgeControls->SetActive(edge != nullptr);
    }
    if (_hintText != nullptr) {
        const bool idle = node == nullptr && edge == nullptr;
        if (_hintText->Object().ActiveSelf() != idle) {
            _hintText->Object().SetActive(idle);
        }
    }
    // A node takes precedence over an edge, should both be set.
    if (node != nullptr) {
        SetText(_selectionTitle, "Node " + std::to_string(node->Id()));
        SetText(_playerText, node->GetPlayer() == NoPlayerNumber
                                 ? "Neutral"
                                 : "Player " + std::to_string(node->GetPlayer()));
        // The empty check also keeps size() - 1 from wrapping round. A player beyond the list
        // takes its last colour: with 3 colours, player 5 gets index 2.
        if (_playerText != nullptr && !_playerColors.empty()) {
            const auto index =
                static_cast<std::size_t>(std::clamp(node->GetPlayer(), 0, HighestPlayerNumber));
            _playerText->color = _playerColors[std::min(index, _playerColors.size() - 1)];
        }
        SetText(_unitsText,
                std::to_string(node->_startUnitCount) + (node->_startUnitCount == 1 ? " unit" : " units"));
        SetText(_disabledText, "Disabled " + OnOff(node->_disabled));
        SetText(_extraText, "Extra start " + OnOff(node->IsAdditional()));
        SetText(_bonusText, "Bonus " + std::string(editor::NameOf(node->_bonusType, editor::BonusNames)));
        SetText(_linkText, _pointer->IsLinking() ? "Pick node" : "Link");
    } else if (edge != nullptr) {
        const NodeEdScript* a = edge->_startNode.Get();
        const NodeEdScript* b = edge->_endNode.Get();
        SetText(_selectionTitle, a != nullptr && b != nullptr
                                     ? "Edge " + std::to_string(a->Id()) + " - " + std::to_string(b->Id())
                                     : std::string("Edge"));
    } else {
        SetText(_selectionTitle, "Selection");
    }
    SetText(_statusText, _message);
    if (_statusText != nullptr) {
        _statusText->color = _isError ? engine::Color{1.0f, 0.74f, 0.70f, 1.0f} : ui::Palette::Text;
    }
    // Equality means a mismatch here: the card is active with no message, or inactive with one.
    if (_statusCard != nullptr && _statusCard->ActiveSelf() == _message.empty()) {
        _statusCard->SetActive(!_message.empty());
    }
    FitStatusCard();
}

// Estimates the card's height from the character count, not from measured text. With font size 20
// and width 640, a glyph counts as 9.4 and a line holds 600 / 9.4, cut to 63 characters. A message
// of 130 characters without breaks makes 1 + 130 / 63 = 3 lines and a height of 28 + 24 x 3 = 100.
void LevelEditorPanel::FitStatusCard() {
    if (_statusCard == nullptr || _statusText == nullptr) {
        return;
    }
    auto* rect = _statusCard->GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // Lines of the message, counting those the card's width breaks: the font's glyphs average a
    // little under half its size.
    const float glyph = 0.47f * static_cast<float>(_statusText->fontSize);
    // The floor of 1 keeps the division below from dividing by zero when the card is narrow or the
    // font large.
    const auto perLine = static_cast<std::size_t>(std::max(1.0f, (_statusWidth - 40.0f) / glyph));
    std::size_t lines = 0;
    std::size_t start = 0;
    // With no further break, find returns npos and min turns it into the message's end, so start
    // then passes the size and the loop stops. The <= lets an empty message count as one line.
    while (start <= _message.size()) {
        const std::size_t end = std::min(_message.find('\n', start), _message.size());
        lines += 1 + (end - start) / perLine;
        start = end + 1;
    }
    const float height = 28.0f + 1.2f * static_cast<float>(_statusText->fontSize) * static_cast<float>(lines);
    // An unchanged message gives exactly the same float, so the exact comparison works and a new
    // sprite is requested only when the height changes. A change of _statusWidth alone is not
    // noticed here.
    if (rect->sizeDelta.y == height) {
        return;
    }
    rect->sizeDelta = {_statusWidth, height};
    // Offsets by half the size plus a margin of 12, so the card grows downward with its top edge
    // in place: height 100 gives y = -62, height 52 gives y = -38.
    rect->anchoredPosition = {12.0f + _statusWidth * 0.5f, -12.0f - height * 0.5f};
    if (_statusFace != nullptr) {
        // The corner radius is held to half the height: a card 40 high gets 20 instead of 24.
        _statusFace->sprite =
            ui::RoundedBox(rect->sizeDelta, std::min(24.0f, height * 0.5f), ui::BoxStyle::Panel);
    }
}

} // namespace tarvelle
