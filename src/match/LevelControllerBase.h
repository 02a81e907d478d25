// What the menus see of a match controller; scenes without a level use DummyLevelController.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"
#include "match/Enums.h"

#include <cstdint>

namespace tarvelle {

class LevelControllerBase : public engine::Component {
public:
    engine::EventList<> OnGameStateChange;
    // The match controller raises this once the new level is built; a restart of the same level
    // does not raise it.
    engine::EventList<> OnLevelChange;

    [[nodiscard]] GameState GetGameState() const { return _gameState; }
    [[nodiscard]] EndReason GetEndReason() const { return _endReason; }

    virtual void PauseGame() = 0;
    virtual void ContinueGame() = 0;
    virtual void PlayNextLevel() = 0;
    virtual void PlayPreviousLevel() = 0;
    virtual void RestartLevel() = 0;
    virtual void PlayLevel() = 0;
    virtual void PlayFirstLevel() = 0;
    virtual void PlayLastLevel() = 0;
    [[nodiscard]] virtual std::int32_t GetActualLevelId() const = 0;
    // The selected level is still being made, so there is nothing to play yet.
    [[nodiscard]] virtual bool IsPreparingLevel() const { return false; }

protected:
    GameState _gameState = GameState::Init;
    EndReason _endReason = EndReason::Fail;
};

} // namespace tarvelle
