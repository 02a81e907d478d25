// The look of a node as scene content: every drawn part of a node and of a disabled node.
#pragma once

#include "engine/EngineFwd.h"

namespace tarvelle {

// Adds the node's visualizer and all its drawn parts to a node object. The node's match
// components (controller, production, contacts) are added beside it by the scene.
void BuildNodeVisuals(engine::Engine& engine, engine::SceneObject& node);

// A place where a node could be but is not: a hole in the background with a dashed rim.
engine::SceneObject& MakeDisabledNodeObject(engine::Engine& engine);

} // namespace tarvelle
