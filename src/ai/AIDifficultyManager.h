// Lowers a level's computer difficulty after repeated restarts. This build keeps the recorded one.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class AIDifficultyManager final : public engine::Component {
public:
    void OnRestart() {}
};

} // namespace tarvelle
