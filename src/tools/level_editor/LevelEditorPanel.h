// The editor's side panel: choosing, loading, generating and exporting a level, and changing the
// selected node or edge. Every control calls one handler here; keys call the same handlers.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle::engine {
class Image;
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class EditorCamera;
class EditorPointer;
class LevelEditor;
class LevelGeneratorParams;
class NodeEdScript;

class LevelEditorPanel final : public engine::Component {
public:
    static constexpr std::int32_t MaxLevelId = 9999;
    // Errors listed in the status card; the rest are counted.
    static constexpr std::size_t ShownErrors = 6;
    static constexpr float ZoomStep = 1.25f;

    // ----- set when the scene is built
    LevelEditor* _editor = nullptr;
    EditorPointer* _pointer = nullptr;
    EditorCamera* _editorCamera = nullptr;
    LevelGeneratorParams* _params = nullptr;
    // Where Export writes level_<n>.json; empty refuses to export.
    std::filesystem::path _exportFolder;
    // Indexed by player number, as the markers colour them.
    std::vector<engine::Color> _playerColors;
    engine::Text* _levelText = nullptr;
    engine::Text* _playersText = nullptr;
    engine::Text* _layoutText = nullptr;
    engine::Text* _difficultyText = nullptr;
    engine::Text* _sizeText = nullptr;
    engine::Text* _exportText = nullptr;
    engine::Text* _selectionTitle = nullptr;
    engine::Text* _playerText = nullptr;
    engine::Text* _unitsText = nullptr;
    engine::Text* _disabledText = nullptr;
    engine::Text* _extraText = nullptr;
    engine::Text* _bonusText = nullptr;
    engine::Text* _linkText = nullptr;
    engine::Text* _statusText = nullptr;
    engine::Text* _hintText = nullptr;
    engine::SceneObject* _nodeControls = nullptr;
    engine::SceneObject* _edgeControls = nullptr;
    engine::SceneObject* _statusCard = nullptr;
    // The card grows with the lines of its message, up to the errors it lists.
    engine::Image* _statusFace = nullptr;
    float _statusWidth = 640.0f;

    // ----- level
    void OnLevelPrevious();
    void OnLevelNext();
    void OnLoad();
    void OnPlayersNext();
    void OnLayoutNext();
    void OnDifficultyNext();
    void OnSizeNext();
    void OnGenerate();
    // Checks the record; shows its errors, or writes it (a second press replaces a file that is
    // already there).
    void OnExport();

    // ----- the selected node or edge
    void OnPlayerPrevious();
    void OnPlayerNext();
    void OnUnitsLess();
    void OnUnitsMore();
    void OnDisabledToggle();
    void OnExtraStartToggle();
    void OnBonusNext();
    void OnLinkToggle();
    void OnRemoveEdge();
    void OnDeselect();

    // ----- view
    void OnZoomIn();
    void OnZoomOut();
    void OnFit();

    void ShowMessage(const std::string& text);
    void ShowErrors(const std::string& heading, const std::vector<std::string>& errors);
    // A heading and a list of lines, the first ShownErrors of them; an error or a notice.
    void ShowList(const std::string& heading, const std::vector<std::string>& lines, bool isError);
    [[nodiscard]] const std::string& Message() const { return _message; }
    [[nodiscard]] bool ShowsError() const { return _isError; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    [[nodiscard]] NodeEdScript* Selected() const;
    // Runs an action that may fail, showing its error instead of ending the program.
    template <typename Action> void Guarded(const std::string& what, Action&& action);
    void ChangeSelected(const std::string& what, void (*change)(NodeEdScript&));
    void Refresh();
    void FitStatusCard();

    // What the panel shows, compared each frame so the texts are made again only on a change.
    struct Shown {
        std::int32_t levelId = 0;
        std::int32_t players = 0;
        int layout = 0;
        int difficulty = 0;
        int size = 0;
        bool confirmReplace = false;
        const void* node = nullptr;
        const void* edge = nullptr;
        std::int32_t player = 0;
        std::int32_t units = 0;
        bool disabled = false;
        bool additional = false;
        int bonus = 0;
        bool linking = false;
        std::uint32_t message = 0;
        bool operator==(const Shown&) const = default;
    };
    [[nodiscard]] Shown Current() const;

    std::string _message;
    // Counts the messages shown, so a repeated text still counts as new.
    std::uint32_t _messageCount = 0;
    std::optional<Shown> _shown;
    bool _isError = false;
    // Export was pressed once over an existing file; the next press replaces it.
    bool _confirmReplace = false;
};

} // namespace tarvelle
