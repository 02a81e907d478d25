// The switch that turns node bonuses on and off, offered from level 15: stores the choice, applies
// it through the match controller and announces the feature whenever level 15 is entered.
#pragma once

#include "menus/FeatureSelector.h"

#include <cstdint>
#include <vector>

namespace tarvelle {

class BonusNodeSelector final : public FeatureSelector {
public:
    static constexpr std::int32_t _minLevel = 15;

    // ----- set when the scene is built
    std::vector<engine::SceneObject*> _off;
    std::vector<engine::SceneObject*> _on;
    std::vector<engine::Button*> _bonusNodesToggle;

    // ----- handlers bound to the panels
    void ToggleBonusNodeActivation();
    void ToggleBonusNodeActivationConfirmed(bool restartRequired);

    [[nodiscard]] bool IsFeatureAvailable() const override;
    // 0 off, 1 on.
    [[nodiscard]] std::int32_t EnabledBonusNodes() const { return _enabledBonusNodes; }

protected:
    void Start() override;
    void OnLevelChange() override;

private:
    void DisplayButton();

    std::int32_t _enabledBonusNodes = 0;
};

} // namespace tarvelle
