// The switch between the single and the dual start mode, offered from level 30 on levels that have
// extra start nodes: stores the choice, applies it through the match controller and announces the
// unlock once.
#pragma once

#include "menus/FeatureSelector.h"

#include <cstdint>
#include <vector>

namespace tarvelle {

class GameModeSelector final : public FeatureSelector {
public:
    static constexpr std::int32_t _minLevel = 30;

    // ----- set when the scene is built
    std::vector<engine::SceneObject*> _single;
    std::vector<engine::SceneObject*> _dual;
    std::vector<engine::Button*> _gameModeToggle;

    // ----- handlers bound to the panels
    void ToggleGameMode();
    void ToggleGameModeConfirmed(bool restartRequired);

    [[nodiscard]] bool IsFeatureAvailable() const override;
    // 0 single, 1 dual.
    [[nodiscard]] std::int32_t SelectedGameMode() const { return _selectedGameMode; }

protected:
    void Start() override;
    void OnLevelChange() override;

private:
    void DisplayButton();

    std::int32_t _selectedGameMode = 0;
};

} // namespace tarvelle
