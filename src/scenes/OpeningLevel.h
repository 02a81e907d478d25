// Opens a chosen level instead of the highest unlocked one. It wakes after the game manager has
// loaded the profile and before the match controller reads the selected level.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace tarvelle {

class OpeningLevel final : public engine::Component {
public:
    std::int32_t Level = 1;

protected:
    void Awake() override;
};

} // namespace tarvelle
