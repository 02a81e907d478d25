// A game manager without profile, files or settings, for scenes that show menus on their own.
#pragma once

#include "profile/GameManagerBase.h"

namespace tarvelle {

class DummyGameManager final : public GameManagerBase {
public:
    void MuteSounds() override;
    void UnmuteSounds() override;
    [[nodiscard]] std::int32_t UnlockedMaxLevel() const override { return _unlockedMaxLevel; }
    void SetUnlockedMaxLevel(std::int32_t level) override { _unlockedMaxLevel = level; }
    void SetGameSpeed(float newSpeed) override;

private:
    std::int32_t _unlockedMaxLevel = 0;
};

} // namespace tarvelle
