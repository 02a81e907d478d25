// The only component of the preload scene: once before its first frame it loads the game scene.
#pragma once

#include "engine/Component.h"

namespace tarvelle {

class PreloadScript final : public engine::Component {
public:
    static constexpr int GameSceneBuildIndex = 1;

protected:
    void Start() override;
};

} // namespace tarvelle
