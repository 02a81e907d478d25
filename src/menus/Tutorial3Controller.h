// The tutorial of level 3: a computer player that fights back. It is held back until the first
// conquest of the match, and released only when that conquest is node id 1; its start node id 2
// and every node it takes produce at the slowed rate, every node the player takes at the normal one.
// Hint 0 is shown by the template and goes with node [0]'s first order or any conquest.
#pragma once

#include "menus/TutorialControllerBase.h"

namespace tarvelle {

class Tutorial3Controller final : public TutorialControllerBase {
public:
    static constexpr std::int32_t ReleasingNodeId = 1;
    static constexpr std::int32_t SlowedNodeId = 2;

    void Init(LevelController* levelController, InputController* inputController, RandomTargetAi* aiPlayer,
              const std::vector<NodeController*>& nodes);
    void ReactOnGameStateChange() override;
    void OnNodeOwnerChange(NodeController& node);

    [[nodiscard]] bool PlayerConqueredFirstNode() const { return _playerConqueredFirstNode; }

protected:
    void Update() override;

private:
    NodeController* _orderingNode = nullptr;
    bool _playerConqueredFirstNode = false;
};

} // namespace tarvelle
