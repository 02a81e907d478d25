// The skip-level panel: three charges a day to skip the level at once, the time until they refill,
// and the rewarded video as the other way to skip.
#pragma once

#include "engine/Component.h"
#include "engine/Routines.h"
#include "engine/Time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvelle::engine {
class Button;
class SceneObject;
class Text;
} // namespace tarvelle::engine

namespace tarvelle {

class SkipLevelPanel final : public engine::Component {
public:
    enum class SkipPanelState { NoCharges, AllOk };

    // ----- set when the scene is built
    engine::Text* _counterTxt = nullptr;
    engine::SceneObject* _counterObj = nullptr;
    engine::SceneObject* _text = nullptr;
    engine::SceneObject* _noMoreChargesObj = nullptr;
    engine::Text* _noMoreChargesTxt = nullptr;
    engine::SceneObject* _skipLevelNotAvailablePanel = nullptr;
    // The use-a-charge button: interactable exactly while a charge remains, so it looks off when
    // pressing it would do nothing.
    engine::Button* _useChargeBtn = nullptr;

    std::string _prefsDayOfYear = "P_DAYOFYEAR";
    std::string _prefSkipUsed = "P_SKIPCOUNT";
    std::int32_t _dailySkipCount = 3;

    void Activate(bool isActive);
    void UseChargeClicked();
    // The watch-a-video button.
    void SkipLevel();
    void CloseSkipLevelPanel();
    void CloseSkipLevelNotAvailablePanel();

    [[nodiscard]] SkipPanelState State() const { return _state; }
    [[nodiscard]] std::int32_t RemainingSkipCharges() const { return _remainingSkipCharges; }

    // The wall-clock time from a local time to the next local midnight, as "hh:mm:ss".
    [[nodiscard]] static std::string TimeToMidnight(const engine::LocalDateTime& now);

private:
    engine::RoutineStep DisplayCounter();
    [[nodiscard]] std::int32_t GetTodaySkipsUsedCount() const;
    [[nodiscard]] int GetPrefsValue(std::string_view key) const;
    [[nodiscard]] std::int32_t RemainingToday() const;
    void DisplayBtn();
    void StopTimer();

    std::int32_t _remainingSkipCharges = 0;
    SkipPanelState _state = SkipPanelState::AllOk;
    engine::RoutineHandle _timer;
};

} // namespace tarvelle
