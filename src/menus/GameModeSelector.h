// The switch between the single and the dual start mode, offered from level 30 on levels that have
// extra start nodes: stores the choice, applies it through the match controller and announces the
// unlock once.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"

#include <cstdint>
#include <vector>

namespace tarvelle::engine {
class Button;
class SceneObject;
} // namespace tarvelle::engine

namespace tarvelle {

class LevelController;

class GameModeSelector final : public engine::Component {
public:
    static constexpr std::int32_t _minLevel = 30;

    // ----- set when the scene is built
    std::vector<engine::SceneObject*> _single;
    std::vector<engine::SceneObject*> _dual;
    std::vector<engine::Button*> _gameModeToggle;
    LevelController* _levelController = nullptr;
    engine::SceneObject* _popup = nullptr;
    engine::SceneObject* _confirmPanel = nullptr;

    // ----- handlers bound to the panels
    void ToggleGameMode();
    void ToggleGameModeConfirmed(bool restartRequired);
    void HideConfirmPanel();
    void ClosePopup();

    [[nodiscard]] bool IsFeatureAvailable() const;
    // 0 single, 1 dual.
    [[nodiscard]] std::int32_t SelectedGameMode() const { return _selectedGameMode; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnLevelChange();
    void DisplayButton();

    std::int32_t _selectedGameMode = 0;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
