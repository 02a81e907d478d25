// The tutorial of level 2: taking a free node and ordering on from it along a path. The player's
// node id 0 starts with 7 units; the computer's node [2] holds 3 units behind 4 shields and never
// produces. The first hint goes with node id 0's first order, the second comes when node id 1
// changes owner and goes when node id 1 then gets a target.
#pragma once

#include "menus/TutorialControllerBase.h"

namespace tarvelle {

class Tutorial2Controller final : public TutorialControllerBase {
public:
    static constexpr std::int32_t PlayerUnits = 7;
    static constexpr std::int32_t EnemyUnits = 3;
    static constexpr std::int32_t EnemyShields = 4;

    void Init(LevelController* levelController, InputController* inputController, RandomTargetAi* aiPlayer,
              const std::vector<NodeController*>& nodes) override;
    void ReactOnGameStateChange() override;
    void HideFirstHint(NodeController& node);
    // On every conquest of node id 1, whoever takes it.
    void ShowSecondHint(NodeController& node);
    void HideSecondHint(NodeController& node);

protected:
    void SetHoldFlag(RandomTargetAi& ai) override;
};

} // namespace tarvelle
