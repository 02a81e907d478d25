// The tutorial of level 1: one order. The player's node [1] starts with 2 units beside node [0],
// which holds 1 unit behind 3 shields and never produces; the hint goes once node [1] has a target.
#pragma once

#include "menus/TutorialControllerBase.h"

namespace tarvelle {

class Tutorial1Controller final : public TutorialControllerBase {
public:
    static constexpr std::int32_t PlayerUnits = 2;
    static constexpr std::int32_t TargetUnits = 1;
    static constexpr std::int32_t TargetShields = 3;

    void Init(LevelController* levelController, InputController* inputController, RandomTargetAi* aiPlayer,
              const std::vector<NodeController*>& nodes) override;
    void ReactOnGameStateChange() override;

protected:
    void SetHoldFlag(RandomTargetAi& ai) override;
    void Update() override;

private:
    NodeController* _orderingNode = nullptr;
};

} // namespace tarvelle
