// What the menus see of the game manager; DummyGameManager stands in where there is no profile.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace tarvelle {

class GameManagerBase : public engine::Component {
public:
    bool SoundMuted = false;

    [[nodiscard]] std::int32_t SelectedLevel() const { return _selectedLevel; }
    void SetSelectedLevel(std::int32_t level) { _selectedLevel = level; }

    virtual void MuteSounds() = 0;
    virtual void UnmuteSounds() = 0;
    [[nodiscard]] virtual std::int32_t UnlockedMaxLevel() const = 0;
    virtual void SetUnlockedMaxLevel(std::int32_t level) = 0;
    virtual void SetGameSpeed(float value) = 0;

private:
    std::int32_t _selectedLevel = 0;
};

} // namespace tarvelle
