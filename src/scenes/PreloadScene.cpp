/*
 * Builds the scene as one object carrying the preload script, created between opening and closing
 * an Assembly.
 */
#include "scenes/PreloadScene.h"

#include "engine/Engine.h"
#include "menus/PreloadScript.h"

namespace tarvelle {

void BuildPreloadScene(engine::Engine& engine) {
    engine::Engine::Assembly assembly(engine);
    engine.CreateObject("Preload").AddComponent<PreloadScript>();
    assembly.Close();
}

} // namespace tarvelle
