// What the tutorials of levels 1 to 3 share: the set-up the match controller calls, the panel and
// hints they show and hide, the computer player they hold back, and how they find the nodes they name.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "engine/SceneObject.h"
#include "match/Enums.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvelle {

class InputController;
class LevelController;
class NodeController;
class RandomTargetAi;

class TutorialControllerBase : public engine::Component {
public:
    // ----- set when the scene is built
    engine::SceneObject* _tutorialPanel = nullptr;
    std::vector<engine::SceneObject*> _hintsGo;
    // The ID of the player whose computer opponent the match hands to Init to be held back.
    std::int32_t _opponentId = 0;

    // Takes the match's arguments and prepares the level; called right after the tutorial is made.
    virtual void Init(LevelController* levelController, InputController* inputController,
                      RandomTargetAi* aiPlayer, const std::vector<NodeController*>& nodes);
    // Holds the computer player back again (the match re-initialises its players after every
    // player selection and level change) and clears its standing targets: held back means idle.
    void HoldBackOpponent();

    // An index beyond the hints does nothing.
    void ActivateHint(int index);
    void DeactivateHint(int index);
    virtual void ReactOnGameStateChange() = 0;

    [[nodiscard]] int HintProgress() const { return _hintProgress; }
    [[nodiscard]] bool Initialized() const { return _initialized; }

protected:
    // Whether the computer player is still to be held back, and the flag that holds it.
    [[nodiscard]] virtual bool HoldsOpponentBack() const { return true; }
    virtual void SetHoldFlag(RandomTargetAi& ai) = 0;
    // Node [index] of the builder's order. A level without it leaves the step that needs it out,
    // with a warning: the packaged levels are laid out for their tutorial, other records may not be.
    [[nodiscard]] NodeController* NodeAt(std::size_t index) const;
    [[nodiscard]] NodeController* NodeWithId(std::int32_t id) const;
    [[nodiscard]] GameState State() const;
    void ShowPanel(bool shown);
    // Shown while the match runs and after it ended, hidden while it is set up or paused.
    void ShowPanelInStartedAndEnded();
    // A restart or level change destroys the tutorial at the end of the frame; until then the old
    // tutorial must leave the level alone.
    [[nodiscard]] bool Leaving() const { return Object().IsDestroyed(); }
    void OnDestroy() override;

    LevelController* _levelController = nullptr;
    InputController* _inputController = nullptr;
    RandomTargetAi* _aiPlayer = nullptr;
    std::vector<NodeController*> _nodes;
    int _hintProgress = 0;
    bool _initialized = false;
    engine::EventConnection _gameStateConnection;
    // The subscriptions Init made on nodes and on the match controller's node-owner event.
    std::vector<engine::EventConnection> _subscriptions;

private:
    void WarnMissing(const char* what) const;
};

} // namespace tarvelle
