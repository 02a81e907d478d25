// The guided hints of level 1. This build shows no hints yet; the level still makes the object.
#pragma once

#include "engine/Component.h"

#include <vector>

namespace tarvelle {

class InputController;
class LevelController;
class NodeController;
class RandomTargetAi;

class Tutorial1Controller final : public engine::Component {
public:
    void Init(LevelController* /*levelController*/, InputController* /*inputController*/,
              RandomTargetAi* /*ai*/, const std::vector<NodeController*>& /*nodes*/) {}
};

} // namespace tarvelle
