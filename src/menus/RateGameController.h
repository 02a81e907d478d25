// Decides when to ask for a store rating: counts won levels and, after winning a level on the
// schedule (the first at 20, then every 30), shows the rate popup a moment later.
#pragma once

#include "engine/Component.h"
#include "engine/EventList.h"

#include <cstdint>

namespace tarvelle {

class LevelController;
class RateGamePopup;

class RateGameController final : public engine::Component {
public:
    // ----- set when the scene is built
    RateGamePopup* _rateGamePopup = nullptr;
    LevelController* _levelController = nullptr;
    std::int32_t _firstDisplayLevelNumber = 20;
    // A positive number of levels.
    std::int32_t _rateLaterPeriorLevelCount = 30;
    // Seconds of game time.
    float _popupDisplayDelaySeconds = 1.5f;

    void OnGameStateChange();
    [[nodiscard]] bool ShouldDisplayRateGamePanel() const;
    [[nodiscard]] std::int32_t LoadWinCount() const;
    void SaveWinCount();

    [[nodiscard]] std::int32_t WinCount() const { return _winCount; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void DisplayRateGamePanel();

    std::int32_t _winCount = 0;
    engine::EventConnection _gameStateConnection;
};

} // namespace tarvelle
