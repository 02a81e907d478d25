#include "menus/SkipLevelPanel.h"

#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "profile/GameManager.h"
#include "services/AdServiceScript.h"

#include <algorithm>
#include <cstdio>

namespace tarvelle {

std::string SkipLevelPanel::TimeToMidnight(const engine::LocalDateTime& now) {
    constexpr std::int64_t msPerDay = 24LL * 60 * 60 * 1000;
    const std::int64_t msOfDay =
        ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond;
    // Counted on the clock face, so a day that the change to or from summer time makes longer or
    // shorter still counts down from 24 hours; a leap second reads as midnight.
    const std::int64_t secondsLeft = std::max<std::int64_t>(msPerDay - msOfDay, 0) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(secondsLeft / 3600 % 24),
                  static_cast<int>(secondsLeft / 60 % 60), static_cast<int>(secondsLeft % 60));
    return text;
}

void SkipLevelPanel::Activate(bool isActive) {
    _state = SkipPanelState::AllOk;
    Object().SetActive(isActive);
    if (!isActive) {
        return;
    }
    _remainingSkipCharges = RemainingToday();
    if (_remainingSkipCharges == 0) {
        _state = SkipPanelState::NoCharges;
        StopTimer();
        _timer = StartRoutine([this] { return DisplayCounter(); });
    }
    DisplayBtn();
}

void SkipLevelPanel::UseChargeClicked() {
    if (_state != SkipPanelState::AllOk) {
        return;
    }
    // Counted again now rather than trusted from when the panel opened: a panel opened before
    // midnight and used after it spends one of the new day's charges, not the old day's last.
    _remainingSkipCharges = RemainingToday();
    if (_remainingSkipCharges == 0) {
        DisplayBtn();
        return;
    }
    _remainingSkipCharges -= 1;
    engine::Settings& settings = GetEngine().GetSettings();
    settings.SetInt(_prefSkipUsed, _dailySkipCount - _remainingSkipCharges);
    settings.SetInt(_prefsDayOfYear, GetEngine().GetTime().LocalNow().dayOfYear);
    GameManager::Require().SkipLevel();
    CloseSkipLevelPanel();
}

void SkipLevelPanel::SkipLevel() {
    AdServiceScript* ads = AdServiceScript::Instance();
    if (ads == nullptr || !ads->IsSkipLevelAdReady()) {
        if (_skipLevelNotAvailablePanel != nullptr) {
            _skipLevelNotAvailablePanel->SetActive(true);
        }
        return;
    }
    if (!ads->ShowSkipLevelAd()) {
        engine::Log::Info("TODO ad not ready!");
    }
    CloseSkipLevelPanel();
}

void SkipLevelPanel::CloseSkipLevelPanel() {
    Object().SetActive(false);
}

void SkipLevelPanel::CloseSkipLevelNotAvailablePanel() {
    if (_skipLevelNotAvailablePanel != nullptr) {
        _skipLevelNotAvailablePanel->SetActive(false);
    }
}

engine::RoutineStep SkipLevelPanel::DisplayCounter() {
    if (!Object().ActiveInHierarchy()) {
        return engine::RoutineStep::Done();
    }
    _remainingSkipCharges = RemainingToday();
    if (_remainingSkipCharges > 0) {
        // Midnight passed while the panel was open: the charges are back.
        _state = SkipPanelState::AllOk;
        DisplayBtn();
    } else {
        _state = SkipPanelState::NoCharges;
        if (_noMoreChargesTxt != nullptr) {
            _noMoreChargesTxt->text = "More charges in: " + TimeToMidnight(GetEngine().GetTime().LocalNow());
        }
    }
    return engine::RoutineStep::WaitSeconds(1.0f);
}

std::int32_t SkipLevelPanel::GetTodaySkipsUsedCount() const {
    // Only the day of the year counts, so the same day of another year still holds its count.
    if (GetEngine().GetTime().LocalNow().dayOfYear != GetPrefsValue(_prefsDayOfYear)) {
        return 0;
    }
    return GetPrefsValue(_prefSkipUsed);
}

int SkipLevelPanel::GetPrefsValue(std::string_view key) const {
    const engine::Settings& settings = GetEngine().GetSettings();
    return settings.HasKey(key) ? settings.GetInt(key) : 0;
}

std::int32_t SkipLevelPanel::RemainingToday() const {
    return std::max(0, _dailySkipCount - GetTodaySkipsUsedCount());
}

void SkipLevelPanel::DisplayBtn() {
    if (_text != nullptr) {
        _text->SetActive(_remainingSkipCharges > 0);
    }
    if (_counterTxt != nullptr) {
        _counterTxt->text = std::to_string(_remainingSkipCharges);
    }
    if (_counterObj != nullptr) {
        _counterObj->SetActive(true);
    }
    if (_noMoreChargesObj != nullptr) {
        _noMoreChargesObj->SetActive(_remainingSkipCharges == 0);
    }
    if (_useChargeBtn != nullptr) {
        _useChargeBtn->interactable = _remainingSkipCharges > 0;
    }
}

void SkipLevelPanel::StopTimer() {
    if (_timer.IsSet()) {
        StopRoutine(_timer);
    }
}

} // namespace tarvelle
