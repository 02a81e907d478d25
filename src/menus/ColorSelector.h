// The colour table and the colour the player chose: applies a stored choice when the scene starts,
// takes a new choice from the colour buttons (asking first while the match is paused, as the
// choice then restarts the level) and shows the colour panel from level 10.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "match/PlayerColor.h"

#include <cstdint>
#include <vector>

namespace tarvelle::engine {
class Image;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class GameMenuController;
class LevelController;

class ColorSelector final : public engine::Component {
public:
    static constexpr const char* _prefColor = "PREF_COLOR";
    // Levels above this one show the colour panel.
    static constexpr std::int32_t ShownAboveLevel = 9;

    // ----- set when the scene is built: colour set i carries ID i
    std::vector<PlayerColor> PlayerColors;
    LevelController* _levelController = nullptr;
    // The selection mark of each colour button, by colour index.
    std::vector<engine::Image*> _selectedBtnsInitPanel;
    engine::SceneObject* _colorSelectorPanel = nullptr;
    engine::SceneObject* _colorChangeConfimaPopup = nullptr;
    GameMenuController* _menu = nullptr;
    // The face of each colour button, by colour index, and the pictures that show the player's
    // colour: both are painted from the colour table, so they follow it when it changes.
    std::vector<engine::Image*> _colorSwatches;
    std::vector<engine::Image*> _selectedColorSwatches;

    std::int32_t SelectedColorIndex = 0;

    // ----- handlers bound to the panels
    void SelectColor(std::int32_t colorIndex);
    void SubmitConfirmPanel();
    void CloseConfirmPanel();

    [[nodiscard]] bool ShouldShowColorSelector() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ReactOnGameStateChange();
    void SelectColorConfirmed(std::int32_t colorIndex);
    void SetColorChangePanelsVisibility();
    void ShowSelectionMark(std::int32_t colorIndex);
    void PaintSwatches(const PlayerColor& playerColor);

    std::int32_t _selectedColorBeforeConfirm = 0;
    engine::EventConnection _gameStateConnection;
    engine::EventConnection _playerColorConnection;
};

} // namespace tarvelle
