// An object template: a function that builds one scene object (with its children and components)
// and returns its root. Instantiating one is calling it through Engine::Instantiate.
#pragma once

#include "engine/EngineFwd.h"

#include <functional>

namespace tarvelle::engine {

using ObjectTemplate = std::function<SceneObject&(Engine&)>;

} // namespace tarvelle::engine
