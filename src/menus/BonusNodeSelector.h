// The switch that turns node bonuses on and off, offered from level 15: stores the choice, applies
// it through the match controller and announces the feature whenever level 15 is entered.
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

class BonusNodeSelector final : public engine::Component {
public:
    static constexpr std::int32_t _minLevel = 15;

    // ----- set when the scene is built
    std::vector<engine::SceneObject*> _off;
    std::vector<engine::SceneObject*> _on;
    std::vector<engine::Button*> _bonusNodesToggle;
    LevelController* _levelController = nullptr;
    engine::SceneObject* _popup = nullptr;
    engine::SceneObject* _confirmPanel = nullptr;

    // ----- handlers bound to the panels
    void ToggleBonusNodeActivation();
    void ToggleBonusNodeActivationConfirmed(bool restartRequired);
    void HideConfirmPanel();
    void ClosePopup();

    [[nodiscard]] bool IsFeatureAvailable() const;
    // 0 off, 1 on.
    [[nodiscard]] std::int32_t EnabledBonusNodes() const { return _enabledBonusNodes; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnLevelChange();
    void DisplayButton();

    std::int32_t _enabledBonusNodes = 0;
    engine::EventConnection _levelChangeConnection;
};

} // namespace tarvelle
