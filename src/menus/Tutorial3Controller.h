// The tutorial of level 3: a computer player that fights back. It is held back until the first
// conquest of the match, and released only when that conquest is node id 1; its start node id 2
// and every node it takes produce at the slowed rate, every node the player takes at the normal one.
// Hint 0 is shown by the template and goes with node [0]'s first order or any conquest. Hint 1,
// the double tap that stops an order, comes with the player's first order (node [0] is the only
// node the player starts with) and goes once node [0]'s order is cleared or the match ends.
#pragma once

#include "menus/TutorialControllerBase.h"

namespace tarvelle {

class Tutorial3Controller final : public TutorialControllerBase {
public:
    static constexpr std::int32_t ReleasingNodeId = 1;
    static constexpr std::int32_t SlowedNodeId = 2;
    static constexpr int DoubleTapHint = 1;

    void Init(LevelController* levelController, InputController* inputController, RandomTargetAi* aiPlayer,
              const std::vector<NodeController*>& nodes) override;
    void ReactOnGameStateChange() override;
    void OnNodeOwnerChange(NodeController& node);

    [[nodiscard]] bool PlayerConqueredFirstNode() const { return _playerConqueredFirstNode; }

protected:
    [[nodiscard]] bool HoldsOpponentBack() const override { return !_opponentReleased; }
    void SetHoldFlag(RandomTargetAi& ai) override;
    void Update() override;

private:
    enum class DoubleTapStep { Waiting, Shown, Done };

    void OnOrderingNodeTargetChange(NodeController& node);
    void EndDoubleTapHint();

    NodeController* _orderingNode = nullptr;
    bool _playerConqueredFirstNode = false;
    bool _opponentReleased = false;
    DoubleTapStep _doubleTapStep = DoubleTapStep::Waiting;
};

} // namespace tarvelle
