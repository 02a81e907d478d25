// The templates of the match's own objects: nodes and units with their match components (their look
// comes from NodeTemplate and DressingTemplates). The tutorials' are in TutorialTemplates.
#pragma once

#include "engine/EngineFwd.h"

#include <memory>

namespace tarvelle::engine {
class AudioMixer;
} // namespace tarvelle::engine

namespace tarvelle {

// Its sounds play through the mixer's effects group.
engine::SceneObject& MakeNode(engine::Engine& engine, const std::shared_ptr<engine::AudioMixer>& mixer);
engine::SceneObject& MakeUnit(engine::Engine& engine);

} // namespace tarvelle
