// Stands in for the match controller in scenes that show the menus without a level.
#pragma once

#include "match/LevelControllerBase.h"

namespace tarvelle {

class DummyLevelController final : public LevelControllerBase {
public:
    void PauseGame() override;
    void ContinueGame() override;
    void PlayNextLevel() override;
    void PlayPreviousLevel() override;
    void RestartLevel() override;
    void PlayLevel() override;
    void PlayFirstLevel() override;
    void PlayLastLevel() override;
    [[nodiscard]] std::int32_t GetActualLevelId() const override { return 0; }

private:
    void Enter(GameState state);
};

} // namespace tarvelle
