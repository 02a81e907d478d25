// The templates of the objects a match makes and recycles: nodes, disabled nodes, edges, units,
// their destruction effect, conquer animations and the tutorials.
#pragma once

#include "engine/Engine.h"

namespace tarvelle {

engine::SceneObject& MakeNode(engine::Engine& engine);
engine::SceneObject& MakeDisabledNode(engine::Engine& engine);
engine::SceneObject& MakeEdge(engine::Engine& engine);
engine::SceneObject& MakeUnit(engine::Engine& engine);
engine::SceneObject& MakeUnitDeadParticle(engine::Engine& engine);
engine::SceneObject& MakeConquerAnim(engine::Engine& engine);
// The tutorials of levels 1 to 3, in that order.
std::vector<engine::Engine::Template> TutorialTemplates();

} // namespace tarvelle
