// Explains a bonus kind on the level that introduces it. This build shows no panel yet.
#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace tarvelle {

class BonusNodeTutorialPanel final : public engine::Component {
public:
    void Display(std::int32_t /*levelId*/) {}
};

} // namespace tarvelle
